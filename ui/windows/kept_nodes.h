#pragma once

#include "ui/toolkit/window.h"
#include "ui/toolkit/window_definition.h"

namespace varnick::ui {

// Returns the definition of the list of the opened gun's nodes that the gun maker has no field for.
const WindowDef& keptNodesWindow();

// Opens that list over the gun maker, not modal, or brings the open one to the front.
void openKeptNodes(Window& gunMaker);

// Shows the opened gun's nodes without a field in the list, if it is open.
void showKeptNodes();

}  // namespace varnick::ui
