#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/desktop_services.h"
#include "core/platform/file_system.h"
#include "core/plugin/server_version.h"

namespace varnick {

// Returns the plugin's weapons file, relative to the current directory.
std::filesystem::path weaponsFilePath();

// Puts the result text on the clipboard, refusing an empty one, and reports the outcome in one message, which also
// names the first value the plugin would not hold as typed. The server is the one in the current directory, as for
// an addition, unless given.
void copyResult(std::string_view resultText, DesktopServices& desktop,
                const std::optional<ServerFacts>& server = std::nullopt);

// Appends the result text after the weapons file's last byte in the charset the server reads it in, under the
// file's lock and checked by reading it back, or refuses and leaves the file as it was; never creates a file or
// folder, and reports the outcome in exactly one message. The server is the one in the current directory (its log
// and jars, which are only read) unless given.
void addToWeaponsFile(std::string_view resultText, DesktopServices& desktop,
                      const std::filesystem::path& weaponsFile = weaponsFilePath(),
                      FileSystem& fileSystem = platformFileSystem(),
                      const std::optional<ServerFacts>& server = std::nullopt);

}  // namespace varnick
