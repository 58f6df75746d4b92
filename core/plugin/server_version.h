#pragma once

#include <compare>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace varnick {

// A Minecraft server version such as 1.12.2 (patch 0 when the version has two parts).
struct ServerVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    friend auto operator<=>(const ServerVersion&, const ServerVersion&) = default;
};

// The system the plugin's server runs on: it decides the charset of servers before 1.9.
enum class Platform { Unix, Windows };

#ifdef _WIN32
inline constexpr Platform kBuildPlatform = Platform::Windows;
#else
inline constexpr Platform kBuildPlatform = Platform::Unix;
#endif

// The charsets a server reads weapons files in, which are the encodings a definition can be appended in.
enum class FileEncoding { Utf8, CodePage936 };

// What is known of the server that reads the weapons file.
struct ServerFacts {
    std::optional<ServerVersion> version;  // nothing when neither its log nor its jar tells
    Platform platform = kBuildPlatform;
};

// How much of the end, and if need be of the start, of the server's log is read in search of its version.
inline constexpr std::size_t kLogPieceSize = 1024 * 1024;

// Returns the version stated by the last "Starting minecraft server version X" line that the server itself logged
// (the text right after the log's time and thread prefix, so a chat line cannot forge it), or nothing. When the text
// begins inside a line, as a log's tail does, that first part of a line is skipped.
std::optional<ServerVersion> versionFromLog(std::string_view text, bool beginsInsideLine);

// Returns the version that a server jar's file name carries (spigot-1.12.2.jar, paper-1.16.5-794.jar), or nothing.
std::optional<ServerVersion> versionFromJarName(std::string_view fileName);

// Returns what the server in a directory is, reading only: the version in the tail of its logs/latest.log, else in
// the log's head, else the one version that the names of the jars in the directory agree on, else nothing.
ServerFacts findServer(const std::filesystem::path& serverDirectory, Platform platform = kBuildPlatform);

// Returns the charset the server reads every weapons file in, or nothing when only the files can tell: servers
// from 1.9 on read UTF-8; older ones read the system's default charset, code page 936 on Chinese Windows and UTF-8
// on Linux and macOS.
std::optional<FileEncoding> serverCharset(const ServerFacts& server);

}  // namespace varnick
