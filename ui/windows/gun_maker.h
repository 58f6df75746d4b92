#pragma once

#include <span>

#include "core/definitions/gun_definition.h"
#include "core/weapons_file/opened_weapon.h"
#include "ui/toolkit/window.h"
#include "ui/toolkit/window_definition.h"

namespace varnick::ui {

// Returns the definition of the gun maker: its fields, the generate button, the result box and its two actions, the
// 更多模块 group, opening a gun of the weapons files and saving it back.
const WindowDef& gunMakerWindow();

// One control of the gun maker and the node of its record it fills: an edit box's text, a combo box's current text,
// a check box's state ("true" or empty); a control that takes no input fills the node with nothing. A combo box
// with switches instead switches on the node its current item names, and the others off.
struct GunField {
    std::string_view control;
    std::string_view path;
    std::span<const std::string_view> switches = {};
};

// Returns which control of the gun maker fills which node of the record it builds from.
std::span<const GunField> gunMakerFields();

// One of the gun maker's options that also switches a module whose switch is on that module's page: checking or
// clearing the option turns the node on or off.
struct GunOptionTie {
    std::string_view option;
    std::string_view path;
};

// Returns the gun maker's options that also switch a module of a page.
std::span<const GunOptionTie> gunMakerTies();

// Returns the nodes of the gun maker's record that no control of its own holds, which its modules' pages show and
// change. Each opening of the gun maker starts them from the rows' starting values.
GunValues& gunMakerPageValues();

// Returns the open gun maker's record: what its pages hold, with each of its own fields read over them.
GunValues readGunMaker(const Window& window);

// Returns whether a true/false row's check box shows a text as on: a row that only needs to be there when it is
// filled, another when YAML reads the text as true.
bool checkRowOn(const GunNode& node, std::string_view text);

// Returns the text a check box in a state gives its row: while an opened gun is shown, the text the row opened with
// if that shows the same state, else "true" or empty.
std::string checkRowText(const GunNode& node, bool on);

// Returns the gun opened into the gun maker from its weapons file, or nullptr while it makes a new gun.
const OpenedWeapon* openedGun();

// Returns the reason an opened gun's row is marked with (a value the plugin misreads), as long as the text is the
// one it opened with; empty otherwise, and while no opened gun is shown.
std::string openedMark(const GunNode& node, std::string_view text);

// Returns whether an opened gun's row is locked: the file writes it in a way the gun maker cannot change in place,
// so its field is read-only and the save keeps it as it stands.
bool openedLocked(const GunNode& node);

// Shows a weapon opened from its file in the open gun maker: every field of the window and of its pages holds the
// weapon's value (a row it lacks empty), marked where the plugin misreads it and read-only where it is locked; the
// caption names the gun and its file, 保存修改 takes input and 其他项 lists the nodes without a row; the result box
// is emptied.
void showOpenedGun(Window& window, OpenedWeapon opened);

// Returns the record a save of the opened gun compares with the weapon: the gun maker's record, except that a field
// of the window that took no input when the gun was shown and takes none now, and a locked row, give the text they
// opened with, and so does a check box in the state it opened in. Without an opened gun, the gun maker's record.
GunValues savedGunRecord(const Window& window);

// Shows the gun maker's record where it bears on more than one control: which modules the gun has (on the entries
// of 更多模块 and the open pages' switches), and which fields take input while their module is switched on a page.
void showModuleStates(Window& window);

}  // namespace varnick::ui
