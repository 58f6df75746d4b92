#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/plugin/server_version.h"

namespace varnick {

// One file the plugin loads, and whether it can: a file the plugin cannot read gives no weapon.
struct ListedFile {
    std::filesystem::path path;
    bool readable = true;
    std::string problem;                         // why not, in Chinese
    FileEncoding encoding = FileEncoding::Utf8;  // the charset the server reads it in
    std::optional<std::string> otherCharset;     // the adding advice when its text is in the charset the server
                                                 // does not read: it opens read-only
};

// One weapon of a loaded file, as the plugin has it.
struct ListedWeapon {
    std::filesystem::path file;
    std::string name;      // the top-level key as the plugin turns it into text
    std::string heldName;  // Item_Information.Item_Name as written (its colour codes not processed); empty if none
    bool inSeveralFiles = false;  // another loaded file defines a weapon of the same name: the plugin merges them
    std::optional<std::string> readOnly;  // why it opens read-only, if it does (see OpenedWeapon::readOnly)
};

// Every weapon of every file the plugin loads.
struct WeaponListing {
    std::vector<ListedFile> files;
    std::vector<ListedWeapon> weapons;  // file by file, each in file order; a name given twice in a file once, where
                                        // the plugin reads it
};

// Returns every weapon of every file the plugin loads from the weapons folder: its regular files whose names end in
// ".yml" exactly, one level deep, in the order the system lists them (the plugin loads them so), each read as the
// server reads it (see chooseEncoding). Only reads.
WeaponListing listWeapons(const std::filesystem::path& weaponsFolder, const ServerFacts& server);

// Returns why a weapon of a file opens read-only, or nothing: another file defines it too (files names the files
// that do, its own first), the file's text is in the charset the server does not read, a save could not change it
// one place at a time (editableInPlace, and positions that can be followed back to the bytes), or its name comes
// twice in the file.
std::optional<std::string> readOnlyReason(const ListedFile& file, bool editableInPlace, bool nameTwice,
                                          const std::vector<std::string>& files);

// Returns a file's name as a message shows it.
std::string shownFileName(const std::filesystem::path& path);

// Returns the file of the listing at a path, or nullptr.
const ListedFile* findListedFile(const WeaponListing& listing, const std::filesystem::path& path);

// Returns the whole file at the path, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

}  // namespace varnick
