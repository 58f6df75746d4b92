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

// Returns the open gun maker's record: what its pages hold, with each of its own fields read over them.
GunValues readGunMaker(const Window& window);

}  // namespace varnick::ui
