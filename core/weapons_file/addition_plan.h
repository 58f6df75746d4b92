#pragma once

#include <filesystem>
#include <string_view>

#include "core/plugin/server_version.h"
#include "core/weapons_file/file_encoding.h"
#include "core/weapons_file/locked_append.h"

namespace varnick {

// Decides whether a definition can be appended to the weapons file so that the plugin reads every former weapon
// and the new one with the typed text intact, and in which encoding: the definition must be plain YAML, the file
// readable and of a shape that a definition can follow, and the name new to the file and to the other .yml files
// of its folder (which are only read). The encoding is the charset the server reads the file in (see
// chooseEncoding). Reads the weapons file through the reader, never writes anything.
AppendPlan planAddition(const FileReader& readWeaponsFile, std::string_view definitionUtf8,
                        const std::filesystem::path& weaponsFile, const ServerFacts& server = {});

}  // namespace varnick
