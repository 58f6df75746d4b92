// Judges a screenshot of a window's client area by what a person sees: whether each control shows ink where its
// text goes. The rectangles come from the window's table.
// Usage: varnick_window_ink WINDOW SCREENSHOT
//          prints "CONTROL EXPECTED SHOWN" for every visible control that holds a text (EXPECTED is "ink") and for
//          every visible edit box without one (EXPECTED is "blank"); SHOWN is what the screenshot shows there.
//        varnick_window_ink WINDOW SCREENSHOT CONTROL
//          prints SHOWN for one control.
// WINDOW is main_menu, gun_maker or throwable_maker; CONTROL is a control's name in UTF-8.
#include <QColor>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/window_tables.h"

namespace {

using varnick::ui::ControlDef;
using varnick::ui::ControlKind;
using varnick::ui::Geometry;
using varnick::ui::WindowDef;
using varnick::ui::testing::clientGeometry;
using varnick::ui::testing::controlNamed;
using varnick::ui::testing::windowNamed;

// A pixel is ink when one channel differs this much from the area's most common colour: glyphs and the caret
// do, the faint edges of rounded corners and gradients do not.
constexpr int kInkContrast = 48;
// A caret alone is one column of ink; text is wider.
constexpr int kTextColumns = 2;

bool holdsText(const ControlDef& control) {
    return !control.text.empty() && control.picture.empty();
}

// Where a control draws its text, in the client area: inside the frame, clear of a check box's indicator and a
// combo box's arrow. A single-line edit box raised for a taller font grows about this same middle.
std::optional<QRect> textArea(const WindowDef& window, const ControlDef& control) {
    const Geometry geometry = clientGeometry(window, control);
    const QRect rect(geometry.left, geometry.top, geometry.width, geometry.height);
    switch (control.kind) {
        case ControlKind::EditBox:
            return control.multiLine ? rect.adjusted(3, 3, -3, -3) : rect.adjusted(3, 2, -3, -2);
        case ControlKind::Button:
            return rect.adjusted(3, 3, -3, -3);
        case ControlKind::CheckBox:
            return rect.adjusted(16, 0, 0, 0);
        case ControlKind::ComboBox:
            return rect.adjusted(2, 2, -19, -2);
        case ControlKind::TransLabel:
            return rect;
        case ControlKind::GroupBox:
            break;
    }
    return std::nullopt;
}

bool isInk(QRgb pixel, QRgb background) {
    return std::abs(qRed(pixel) - qRed(background)) >= kInkContrast ||
           std::abs(qGreen(pixel) - qGreen(background)) >= kInkContrast ||
           std::abs(qBlue(pixel) - qBlue(background)) >= kInkContrast;
}

// "ink" when at least kTextColumns columns of the area hold an ink pixel, otherwise "blank".
const char* shown(const QImage& area) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) ++counts[area.pixel(x, y)];
    }
    QRgb background = 0;
    int most = -1;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            background = colour;
            most = count;
        }
    }
    int columns = 0;
    for (int x = 0; x < area.width(); ++x) {
        for (int y = 0; y < area.height(); ++y) {
            if (isInk(area.pixel(x, y), background)) {
                ++columns;
                break;
            }
        }
    }
    return columns >= kTextColumns ? "ink" : "blank";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: varnick_window_ink main_menu|gun_maker|throwable_maker SCREENSHOT [CONTROL]\n");
        return 2;
    }
    const WindowDef* window = windowNamed(argv[1]);
    if (window == nullptr) {
        std::fprintf(stderr, "varnick_window_ink: no window %s\n", argv[1]);
        return 2;
    }
    const QImage screenshot = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (screenshot.isNull()) {
        std::fprintf(stderr, "varnick_window_ink: cannot read %s\n", argv[2]);
        return 1;
    }
    const auto areaOf = [&](const ControlDef& control) -> std::optional<QImage> {
        const std::optional<QRect> area = textArea(*window, control);
        if (!area || area->isEmpty() || !screenshot.rect().contains(*area)) return std::nullopt;
        return screenshot.copy(*area);
    };

    if (argc == 4) {
        const ControlDef* control = controlNamed(*window, argv[3]);
        const std::optional<QImage> area = control != nullptr ? areaOf(*control) : std::nullopt;
        if (!area) {
            std::fprintf(stderr, "varnick_window_ink: no text area of %s in %s\n", argv[3], argv[2]);
            return 1;
        }
        std::printf("%s\n", shown(*area));
        return 0;
    }

    int unreadable = 0;
    for (const ControlDef& control : window->controls) {
        // A group box's caption sits where the style puts it, not in a rectangle of the table.
        if (!control.visible || control.kind == ControlKind::GroupBox) continue;
        const bool blankBox = control.kind == ControlKind::EditBox && control.text.empty();
        if (!holdsText(control) && !blankBox) continue;
        const std::optional<QImage> area = areaOf(control);
        if (!area) {
            std::fprintf(stderr, "varnick_window_ink: %s lies outside the screenshot\n",
                         std::string(control.name).c_str());
            ++unreadable;
            continue;
        }
        std::printf("%s %s %s\n", std::string(control.name).c_str(), blankBox ? "blank" : "ink", shown(*area));
    }
    return unreadable == 0 ? 0 : 1;
}
