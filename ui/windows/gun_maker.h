#pragma once

#include <span>

#include "core/definitions/gun_definition.h"
#include "ui/toolkit/window.h"
#include "ui/toolkit/window_definition.h"

namespace varnick::ui {

// Returns the definition of the gun maker: its fields, the generate button, the result box and its two actions.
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

// Shows the gun maker's record where it bears on more than one control: which modules the gun has (on the entries
// of 更多模块 and the open pages' switches), and which fields take input while their module is switched on a page.
void showModuleStates(Window& window);

}  // namespace varnick::ui
