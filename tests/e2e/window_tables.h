#pragma once

#include <string_view>

#include "ui/toolkit/window_definition.h"
#include "ui/windows/gun_maker.h"
#include "ui/windows/kept_nodes.h"
#include "ui/windows/main_menu.h"
#include "ui/windows/module_page.h"
#include "ui/windows/throwable_maker.h"
#include "ui/windows/weapon_chooser.h"

namespace varnick::ui::testing {

// The prefix of a module page's name for the test tools: page:Sneak names the page of the module Sneak.
inline constexpr std::string_view kPagePrefix = "page:";

// Returns the table of a window by the name the test tools take (main_menu, gun_maker, throwable_maker,
// weapon_chooser, kept_nodes, or page: and a module's key for the page that the gun maker's entry of that name
// opens), or nullptr. A page's table is generated from the node table, the same as in the program.
inline const WindowDef* windowNamed(std::string_view name) {
    if (name == "main_menu") return &mainMenuWindow();
    if (name == "gun_maker") return &gunMakerWindow();
    if (name == "throwable_maker") return &throwableMakerWindow();
    if (name == "weapon_chooser") return &weaponChooserWindow();
    if (name == "kept_nodes") return &keptNodesWindow();
    if (name.starts_with(kPagePrefix)) return modulePageWindow(name.substr(kPagePrefix.size()));
    return nullptr;
}

// Returns the record of a control by its name, or nullptr.
inline const ControlDef* controlNamed(const WindowDef& window, std::string_view name) {
    for (const ControlDef& control : window.controls) {
        if (control.name == name) return &control;
    }
    return nullptr;
}

// Returns a control's stored rectangle in its window's client area as left, top, width, height: a group box's
// children are placed relative to it, and group boxes sit on the window itself.
inline Geometry clientGeometry(const WindowDef& window, const ControlDef& control) {
    Geometry geometry = control.geometry;
    if (const ControlDef* group = control.parent.empty() ? nullptr : controlNamed(window, control.parent)) {
        geometry.left += group->geometry.left;
        geometry.top += group->geometry.top;
    }
    return geometry;
}

}  // namespace varnick::ui::testing
