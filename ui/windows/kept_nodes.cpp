/*
 * Shows, in a window over the gun maker, each node of the opened gun that has no field, with the
 * text written for it and why it is kept. The window's creation event fills the list, and
 * showKeptNodes refills it on later calls while the window is live; with no opened gun the list is
 * empty.
 */
#include "ui/windows/kept_nodes.h"

#include <vector>

#include "core/weapons_file/opened_weapon.h"
#include "ui/texts.h"
#include "ui/windows/gun_maker.h"

namespace varnick::ui {
namespace {

// clang-format off
constexpr ListColumn kColumns[] = {
    {"项",       240},
    {"写的值",   200},
    {"原因",       0},
};

constexpr ControlDef kControls[] = {
    //          name             parent  left  top  width height  content
    listBox    ("列表_其他项",   "",     { 12,  52, 696, 320}, kColumns),
    transLabel ("透明标签1",     "",     { 12,  10, 696,  36}, texts::kKeptNodesNote).wrapping(),
};
// clang-format on

bool onCreated(Window&, const Event&) {
    // Each opening lists the gun that is open at that moment, not the one from an earlier opening.
    showKeptNodes();
    return true;
}

constexpr Binding kBindings[] = {
    {"", kEventMain, onCreated},
};

constexpr WindowDef kKeptNodes{.caption = "Varnick - 枪械制作 - 其他项",
                               .width = 726,
                               .height = 413,
                               .background = kWhite,
                               .controls = kControls,
                               .bindings = kBindings};

}  // namespace

const WindowDef& keptNodesWindow() {
    return kKeptNodes;
}

void openKeptNodes(Window& gunMaker) {
    openWindow(kKeptNodes, &gunMaker, false);
}

void showKeptNodes() {
    Window* window = liveWindow(kKeptNodes);
    // While the list is closed there is nothing to refresh; its next opening fills it through
    // onCreated.
    if (window == nullptr) return;
    std::vector<ListRow> rows;
    if (const OpenedWeapon* gun = openedGun()) {
        for (const OpenedWeapon::Kept& kept : gun->kept) {
            // A value written over several lines shows whole while the mouse rests on its row.
            rows.push_back({{kept.path, kept.text, kept.why}, kept.path + "\n" + kept.text, false});
        }
    }
    // Every row is replaced at once, so a list shown for an earlier gun never keeps stale rows.
    window->setRows("列表_其他项", std::move(rows));
}

}  // namespace varnick::ui
