#pragma once

#include <vector>

#include "core/weapons_file/weapon_listing.h"
#include "ui/toolkit/window.h"
#include "ui/toolkit/window_definition.h"

namespace varnick::ui {

// Returns the definition of the chooser of a gun to open: a filter box, every weapon of every file the plugin loads
// with its file and held name, and the open button.
const WindowDef& weaponChooserWindow();

// Returns the chooser's rows for a listing, in the order the plugin loads the weapons: one a weapon (its file, name,
// held name and, when it opens read-only, why), and one greyed row a file the plugin cannot read, saying why.
std::vector<ListRow> chooserRows(const WeaponListing& listing);

// Returns whether a chooser's row holds a filter's text, ignoring the case of ASCII letters: in its file's name, its
// weapon's name or its held name. Every row holds an empty filter.
bool rowMatches(const ListRow& row, std::string_view filter);

// Opens the chooser over the gun maker, modal, listing the weapons folder of the server in the current directory;
// the gun chosen there is shown in the gun maker. Without a weapons folder it only says so.
void openWeaponChooser(Window& gunMaker);

}  // namespace varnick::ui
