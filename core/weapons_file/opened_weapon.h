#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/messages.h"
#include "core/plugin/server_version.h"
#include "core/weapons_file/weapon_layout.h"
#include "core/weapons_file/weapon_listing.h"

namespace varnick {

// A weapon read from its file for the gun maker.
struct OpenedWeapon {
    std::filesystem::path file;
    std::string name;          // as the plugin has it
    std::string fileBytes;     // the whole file as read at opening, to refuse a save when it changed since
    GunValues values;          // each row as the file holds it (the form's text: a quoted value's content); a row the
                               // weapon lacks is empty, not the row's starting value
    std::vector<bool> locked;  // per row: a value the gun maker cannot edit in place (a list, a block text, an anchor
                               // or alias, a tag, a flow collection, a value over several lines); the form shows it
                               // read-only and it is kept

    // A node without a row, shown read-only and kept as it stands.
    struct Kept {
        std::string path;  // dotted below the weapon's name
        std::string text;  // its value as written
        std::string why;   // from messages: misspelt, not editable yet, given twice...

        friend bool operator==(const Kept&, const Kept&) = default;
    };
    std::vector<Kept> kept;

    // A value the plugin misreads today, as typed, and why: the sentence the add action would refuse it with.
    struct Mark {
        std::size_t row = 0;
        std::string reason;

        friend bool operator==(const Mark&, const Mark&) = default;
    };
    std::vector<Mark> marks;

    std::optional<std::string> readOnly;  // why it opens read-only, if it does

    // Where the weapon stands, for saving it.
    FileEncoding encoding = FileEncoding::Utf8;  // the charset the server reads the file in
    std::size_t weaponIndex = 0;                 // among the file's top-level keys
    LaidWeapon layout;                           // its nodes, with their places in fileBytes
    std::vector<std::size_t> rowNodes;           // per row, the index of its node in layout.nodes, or kNoParent
    std::string lineBreak;                       // the file's first line break
    // Every weapon of the file as it was read at opening (the opened one's nodes are in layout alone), and whether
    // the file began with a byte-order mark: a save tells by them that the others still read as before.
    std::vector<LaidWeapon> weaponsAtOpening;
    bool byteOrderMark = false;
};

// What a laid-out weapon holds for the gun maker: the parts of OpenedWeapon that its nodes give.
struct WeaponRecord {
    GunValues values;
    std::vector<bool> locked;
    std::vector<std::size_t> rowNodes;
    std::vector<OpenedWeapon::Kept> kept;
    bool editable = true;  // false when a section is no block mapping, a collection is shared through an anchor, or
                           // a merge key brings nodes in: a save could not change one place only
};

// Returns what a weapon whose nodes were laid out from the bytes, in the encoding, holds for the gun maker.
WeaponRecord readWeaponRecord(const LaidWeapon& weapon, std::string_view bytes, FileEncoding encoding);

// Returns whether the plugin reads a module's nodes as the values stand: a module with a switch while it is on, one
// without while the gun writes it.
bool moduleReadOn(const GunValues& values, std::string_view moduleKey);

// Reads a listed weapon from its file, as the listing's server reads it: the record the gun maker is filled from,
// or the message of why it cannot be opened (the file changed or cannot be read since it was listed).
std::variant<OpenedWeapon, OwnedMessage> openWeapon(const WeaponListing& listing, const ListedWeapon& weapon,
                                                    const ServerFacts& server);

}  // namespace varnick
