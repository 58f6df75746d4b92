#include "core/plugin/server_version.h"

#include <string>
#include <system_error>
#include <vector>

#include "core/platform/file_system.h"

namespace varnick {

namespace {

constexpr std::string_view kStartPhrase = "Starting minecraft server version ";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads up to four digits at the offset and moves past them; nothing when there are none or more.
std::optional<int> number(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    int value = 0;
    while (at < text.size() && isDigit(text[at])) {
        if (at - start == 4) {
            return std::nullopt;
        }
        value = value * 10 + (text[at++] - '0');
    }
    return at == start ? std::nullopt : std::optional<int>(value);
}

// Reads "major.minor" or "major.minor.patch" at the start of the text, which must not go on with a digit or a dot;
// sets end to the offset after it.
std::optional<ServerVersion> leadingVersion(std::string_view text, std::size_t& end) {
    std::size_t& at = end;
    at = 0;
    ServerVersion version;
    const std::optional<int> major = number(text, at);
    if (!major || at == text.size() || text[at++] != '.') {
        return std::nullopt;
    }
    const std::optional<int> minor = number(text, at);
    if (!minor) {
        return std::nullopt;
    }
    version.major = *major;
    version.minor = *minor;
    if (at + 1 < text.size() && text[at] == '.' && isDigit(text[at + 1])) {
        ++at;
        const std::optional<int> patch = number(text, at);
        if (!patch) {
            return std::nullopt;
        }
        version.patch = *patch;
    }
    if (at < text.size() && (isDigit(text[at]) || text[at] == '.')) {
        return std::nullopt;
    }
    return version;
}

// Whether the text before the phrase is a log line's prefix: "[time] [thread/LEVEL]: " or "[time LEVEL]: ". What
// a player says comes after the first "]: " of its line, so it never passes.
bool isLogPrefix(std::string_view prefix) {
    return !prefix.empty() && prefix.front() == '[' && prefix.size() >= 3 && prefix.find("]: ") == prefix.size() - 3;
}

bool endsWithJar(std::string_view name) {
    if (name.size() < 4) {
        return false;
    }
    const std::string_view extension = name.substr(name.size() - 4);
    return extension[0] == '.' && (extension[1] | 0x20) == 'j' && (extension[2] | 0x20) == 'a' &&
           (extension[3] | 0x20) == 'r';
}

}  // namespace

std::optional<ServerVersion> versionFromLog(std::string_view text, bool beginsInsideLine) {
    if (beginsInsideLine) {
        const std::size_t firstBreak = text.find_first_of("\r\n");
        if (firstBreak == std::string_view::npos) {
            return std::nullopt;
        }
        text.remove_prefix(firstBreak + 1);
    }
    for (std::size_t at = text.rfind(kStartPhrase); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : text.rfind(kStartPhrase, at - 1)) {
        const std::size_t lastBreak = at == 0 ? std::string_view::npos : text.find_last_of("\r\n", at - 1);
        const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
        if (!isLogPrefix(text.substr(lineStart, at - lineStart))) {
            continue;
        }
        // The server's last start decides, even when its version cannot be read.
        std::string_view rest = text.substr(at + kStartPhrase.size());
        rest = rest.substr(0, rest.find_first_of("\r\n"));
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) {
            rest.remove_suffix(1);
        }
        std::size_t end = 0;
        const std::optional<ServerVersion> version = leadingVersion(rest, end);
        // Nothing or a suffix such as "-rc1" or " Pre-Release 5" may follow the number.
        if (!version || (end < rest.size() && rest[end] != ' ' && rest[end] != '-')) {
            return std::nullopt;
        }
        return version;
    }
    return std::nullopt;
}

std::optional<ServerVersion> versionFromJarName(std::string_view fileName) {
    if (!endsWithJar(fileName)) {
        return std::nullopt;
    }
    const std::string_view stem = fileName.substr(0, fileName.size() - 4);
    // The first "1.x" or "1.x.y" that is not part of a longer number: Minecraft's versions; the jar's own build
    // number and "R0.1" come after it.
    for (std::size_t at = 0; at + 2 < stem.size(); ++at) {
        const bool inLongerNumber =
            at > 0 && (isDigit(stem[at - 1]) || (stem[at - 1] == '.' && at > 1 && isDigit(stem[at - 2])));
        if (stem[at] != '1' || stem[at + 1] != '.' || inLongerNumber) {
            continue;
        }
        std::size_t end = 0;
        if (const std::optional<ServerVersion> version = leadingVersion(stem.substr(at), end)) {
            return version;
        }
    }
    return std::nullopt;
}

ServerFacts findServer(const std::filesystem::path& serverDirectory, Platform platform) {
    ServerFacts facts;
    facts.platform = platform;
    const std::filesystem::path log = serverDirectory / "logs" / "latest.log";
    if (const std::optional<FilePiece> tail = readFileEnd(log, kLogPieceSize, FileEnd::Tail)) {
        facts.version = versionFromLog(tail->bytes, tail->cut);
        // The log begins anew at every start, so a server that has run long enough to push its start line out of
        // the tail still has it near the head. The head's last line may be cut short: only whole lines count.
        if (!facts.version && tail->cut) {
            if (const std::optional<FilePiece> head = readFileEnd(log, kLogPieceSize, FileEnd::Head)) {
                const std::size_t lastBreak = head->bytes.find_last_of("\r\n");
                facts.version = versionFromLog(
                    std::string_view(head->bytes).substr(0, lastBreak == std::string::npos ? 0 : lastBreak + 1), false);
            }
        }
        if (facts.version) {
            return facts;
        }
    }
    // Jars of two versions (an old server left beside the new one) tell nothing.
    std::optional<ServerVersion> agreed;
    std::error_code error;
    for (std::filesystem::directory_iterator it(serverDirectory, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) {
            continue;
        }
        const std::u8string name = it->path().filename().u8string();
        const std::optional<ServerVersion> version =
            versionFromJarName(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
        if (!version) {
            continue;
        }
        if (agreed && *agreed != *version) {
            return facts;
        }
        agreed = version;
    }
    facts.version = agreed;
    return facts;
}

std::optional<FileEncoding> serverCharset(const ServerFacts& server) {
    constexpr ServerVersion kUtf8Everywhere{1, 9, 0};
    if (server.version && *server.version >= kUtf8Everywhere) {
        return FileEncoding::Utf8;
    }
    if (server.platform == Platform::Unix) {
        return FileEncoding::Utf8;
    }
    if (server.version) {
        return FileEncoding::CodePage936;
    }
    return std::nullopt;
}

}  // namespace varnick
