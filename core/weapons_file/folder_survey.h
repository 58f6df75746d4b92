#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/weapons_file/file_encoding.h"
#include "core/weapons_file/read_pass.h"

namespace varnick {

// What the other .yml files of the weapons file's folder, which the plugin loads too, tell about an addition.
struct FolderFacts {
    bool holdsUtf8Text = false;
    std::optional<std::string> fileWithName;      // the first other file that holds one of the names
    std::optional<std::string> fileWithHeldName;  // the first other file that holds one of the held names
    std::optional<std::string> heldNameOwner;     // the weapon of that file
};

// Reads every other .yml file of the weapons file's folder, in name order, as the server reads it (in its charset
// when known, else in the one each file is written in), and tells which first holds one of the names or held names.
FolderFacts surveyFolder(const std::filesystem::path& weaponsFile, const WeaponNames& wanted,
                         std::optional<FileEncoding> serverReads);

}  // namespace varnick
