#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/plugin/gun_nodes.h"
#include "ui/toolkit/window.h"
#include "ui/toolkit/window_definition.h"

namespace varnick::ui {

// Returns the rows a module's page shows, in document order: the module's nodes that the gun maker's own window
// lacks.
std::vector<const GunNode*> pageRows(std::string_view moduleKey);

// Returns the modules that have a page (a row for one), in the order of gunModules().
std::vector<std::string_view> modulesWithPages();

// Returns the definition of a module's page, generated from its rows on first use (its entry's first click, in the
// program) and kept until the program ends, or nullptr for a module without a page. A control's name is its node's
// path; its place depends on the rows alone.
const WindowDef* modulePageWindow(std::string_view moduleKey);

// Returns the name of the label beside a page field, by the field's node path.
std::string pageLabelName(std::string_view path);

// Opens a module's page, owned by the gun maker and not modal, or brings the open one to the front; returns whether
// it is open.
bool openModulePage(std::string_view moduleKey, Window& gunMaker);

// Shows on an open page what a gun record says of its module: the state of its switch, and whether its other fields
// take input (only while the module is on; their text stays either way).
void followModuleSwitch(Window& page, const GunValues& record);

// Shows on every open page what the gun maker's record holds, with an opened gun's marks and locked rows, as a page
// shows it when it opens.
void showRecordOnPages();

// Shows a gun record on every open page, as followModuleSwitch does.
void followModuleSwitches(const GunValues& record);

}  // namespace varnick::ui
