#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/definitions/gun_definition.h"
#include "core/messages.h"
#include "core/platform/file_system.h"
#include "core/plugin/server_version.h"
#include "core/weapons_file/opened_weapon.h"
#include "core/weapons_file/replace_file.h"
#include "core/weapons_file/weapon_listing.h"

namespace varnick {

// Returns the bytes of the opened weapon's file with the weapon changed to the form's values, row by row, and no
// other byte changed: a row whose text is as it was at opening stays as it stands, and so does every row of a module
// the form switches off (only its switch goes) and every locked row; a changed value is replaced where it stands,
// written as the gun maker writes its row; an emptied row's line goes; a new row goes beside its neighbours in the
// node table's order, in a new section at its module's place if need be, indented and ending its lines as the file
// does. The result is read back with the plugin's reader and must give the weapon the form's values and every other
// weapon its former ones; otherwise, or when the file's charset cannot hold a new text, returns the refusal. Does
// not judge the values themselves (planWeaponSave does).
std::variant<std::string, OwnedMessage> editedFileBytes(const OpenedWeapon& opened, const GunValues& values);

// Decides a save of the form's values over the opened weapon from the file's bytes read under the lock and the
// weapons of every loaded file: the new bytes, or the refusal when the file changed since opening, the weapon opened
// read-only, nothing changed, a value the plugin would misread (a changed one, or one marked at opening while its
// module is on), choices the plugin refuses, a name or held name another weapon has, or a character the file's
// charset cannot hold. Refusals say what adding says, naming the field.
ReplacePlan planWeaponSave(const OpenedWeapon& opened, const GunValues& values, std::string_view currentBytes,
                           const WeaponListing& listing, const ServerFacts& server);

// Saves the form's values over the opened weapon in its own file: under the file's lock the save is planned from
// the file's bytes and the other loaded files, the new file replaces the old one whole, and it is read back and
// compared. Returns the one message of the outcome: success (with the first setting that does nothing, as adding
// warns), nothing to save, a refusal with the file untouched, or a failure that says what the file holds.
OwnedMessage saveWeapon(const OpenedWeapon& opened, const GunValues& values, FileSystem& fileSystem,
                        const ServerFacts& server);

}  // namespace varnick
