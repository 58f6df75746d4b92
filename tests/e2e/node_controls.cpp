// Prints, for every node of a gun, the control of the gun maker or of a module's page that a person sets it with, and
// what that control shows when the gun maker opens, from the window tables and the node table.
// Usage: varnick_node_controls
// One line a control that sets a node, tab-separated: PATH WINDOW TITLE CONTROL KIND ITEMS START, where PATH is the
// node's path (empty for the weapon's name), WINDOW the window's name for the other test tools (gun_maker,
// page:Sneak), TITLE its caption, and by KIND:
//   edit   an edit box; ITEMS is "-", START its text
//   check  a check box; ITEMS is "-", START "on" or "off"
//   combo  a drop-down list; ITEMS its items, comma-separated, its none item (which writes nothing) as an empty one
//          first, START the shown item's index from 0
//   mode   a drop-down list whose items switch nodes on; ITEMS the index of the item that switches this node on and
//          every other item off, START the shown item's index
//   tie    a check box of the gun maker that also switches this node, which its own line names, to its own state;
//          ITEMS is "-", START the node's state, "on" or "off"
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/definitions/gun_definition.h"
#include "tests/e2e/window_tables.h"

namespace {

using varnick::GunNode;
using varnick::GunValues;
using varnick::isYamlTrue;
using varnick::ui::ControlDef;
using varnick::ui::ControlKind;
using varnick::ui::GunField;
using varnick::ui::GunOptionTie;
using varnick::ui::WindowDef;
using varnick::ui::testing::controlNamed;
using varnick::ui::testing::kPagePrefix;
using varnick::ui::testing::windowNamed;

void printLine(std::string_view path, std::string_view window, const WindowDef& table, std::string_view control,
               std::string_view kind, std::string_view items, std::string_view start) {
    std::string line;
    for (std::string_view field : {path, window, table.caption, control, kind, items}) {
        line.append(field).append("\t");
    }
    line.append(start).append("\n");
    std::fputs(line.c_str(), stdout);
}

std::string onOff(bool on) {
    return on ? "on" : "off";
}

// The items of a drop-down list in the order it shows them, an empty one first for its none item.
std::string shownItems(const ControlDef& control) {
    std::string items;
    for (std::string_view item : control.items) {
        if (!items.empty() || !control.noneItem.empty()) items += ",";
        items += item;
    }
    return items;
}

int shownIndex(const ControlDef& control) {
    if (control.noneItem.empty()) return control.currentIndex;
    return control.currentIndex < 0 ? 0 : control.currentIndex + 1;
}

// Prints the line of a node set by a control of a window; a check box on a page shows the record's starting value,
// one of the gun maker starts cleared.
bool printControl(const GunNode& node, std::string_view window, std::string_view name, const GunValues& start) {
    const WindowDef* table = windowNamed(window);
    const ControlDef* control = table != nullptr ? controlNamed(*table, name) : nullptr;
    if (control == nullptr) return false;
    switch (control->kind) {
        case ControlKind::EditBox:
            printLine(node.path, window, *table, name, "edit", "-", std::string(control->text));
            return true;
        case ControlKind::CheckBox:
            printLine(node.path, window, *table, name, "check", "-",
                      onOff(node.tabOrder == 0 && isYamlTrue(start.of(node))));
            return true;
        case ControlKind::ComboBox:
            printLine(node.path, window, *table, name, "combo", shownItems(*control),
                      std::to_string(shownIndex(*control)));
            return true;
        default:
            return false;
    }
}

}  // namespace

int main() {
    const GunValues start;
    const WindowDef& gunMaker = varnick::ui::gunMakerWindow();
    for (const GunNode& node : varnick::gunNodes()) {
        bool found = false;
        if (node.tabOrder == 0 && !node.path.empty()) {
            found =
                printControl(node, std::string(kPagePrefix) + std::string(varnick::moduleKey(node)), node.path, start);
        }
        for (const GunField& field : varnick::ui::gunMakerFields()) {
            if (field.switches.empty() && field.path == node.path) {
                found = printControl(node, "gun_maker", field.control, start);
            }
            for (std::size_t item = 0; item < field.switches.size(); ++item) {
                if (field.switches[item].empty() || field.switches[item] != node.path) continue;
                const ControlDef* control = controlNamed(gunMaker, field.control);
                printLine(node.path, "gun_maker", gunMaker, field.control, "mode", std::to_string(item),
                          std::to_string(control != nullptr ? shownIndex(*control) : -1));
                found = true;
            }
        }
        for (const GunOptionTie& tie : varnick::ui::gunMakerTies()) {
            if (tie.path == node.path) {
                printLine(node.path, "gun_maker", gunMaker, tie.option, "tie", "-", onOff(isYamlTrue(start.of(node))));
            }
        }
        if (!found) {
            std::fprintf(stderr, "varnick_node_controls: no control sets the node [%.*s]\n",
                         static_cast<int>(node.path.size()), node.path.data());
            return 1;
        }
    }
    return 0;
}
