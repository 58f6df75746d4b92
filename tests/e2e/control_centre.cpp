// Prints where an end-to-end test clicks a control: the centre of its rectangle in its window's client area, as
// "x y", computed from the window's table. Usage: varnick_control_centre WINDOW CONTROL, where WINDOW is
// main_menu, gun_maker, throwable_maker, weapon_chooser, kept_nodes or a module's page (page:Sneak) and CONTROL is a
// control's name in UTF-8 (a node's path on a page, a module's key for an entry of the gun maker's 更多模块).
#include <cstdio>

#include "tests/e2e/window_tables.h"

using varnick::ui::ControlDef;
using varnick::ui::Geometry;
using varnick::ui::WindowDef;
using varnick::ui::testing::clientGeometry;
using varnick::ui::testing::controlNamed;
using varnick::ui::testing::windowNamed;

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(
            stderr,
            "usage: varnick_control_centre main_menu|gun_maker|throwable_maker|weapon_chooser|kept_nodes|page:MODULE "
            "CONTROL\n");
        return 2;
    }
    const WindowDef* window = windowNamed(argv[1]);
    const ControlDef* control = window != nullptr ? controlNamed(*window, argv[2]) : nullptr;
    if (control == nullptr) {
        std::fprintf(stderr, "varnick_control_centre: no control %s in window %s\n", argv[2], argv[1]);
        return 1;
    }
    const Geometry geometry = clientGeometry(*window, *control);
    std::printf("%d %d\n", geometry.left + geometry.width / 2, geometry.top + geometry.height / 2);
    return 0;
}
