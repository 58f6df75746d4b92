// Judges a window of the running program by what a person sees: whether each control shows ink where its text
// goes. The pixels are read from the X server (DISPLAY) as the window shows them; the rectangles come from the
// window's table.
// Usage: varnick_window_ink WINDOW ID
//          prints "CONTROL EXPECTED SHOWN" for every visible control that holds a text (EXPECTED is "ink") and for
//          every visible edit box without one (EXPECTED is "blank"); SHOWN is what the window shows there.
//        varnick_window_ink WINDOW ID CONTROL
//          prints SHOWN for one control.
//        varnick_window_ink --save ID FILE
//          saves what the window shows as a PNG picture.
// WINDOW is main_menu, gun_maker, throwable_maker or a module's page (page:Sneak); ID is the X window's id (as
// xdotool prints it); CONTROL is a control's name in UTF-8.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/window_tables.h"

// Xlib's macros (None, Bool, Status...) would clash with Qt's names, so it comes after every Qt header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// What a window shows: an image of the window's size whose part on the screen holds its pixels.
struct WindowPixels {
    QImage image;
    QRect onScreen;
};

// The error code of the last X request that failed; Xlib's own handler would end the process instead.
int lastXError = 0;

int recordXError(Display* /*display*/, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

// Scales the bits of one channel, as a TrueColor visual's mask picks them, to 0..255.
int channel(unsigned long pixel, unsigned long mask) {
    const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
    const int bits = std::popcount(mask);
    return bits >= 8 ? static_cast<int>(value >> (bits - 8)) : static_cast<int>(value * 255 / ((1UL << bits) - 1));
}

// Reads what a window shows now, or says why it cannot. Only the part on the screen can be read: the server keeps
// no pixels for the rest.
std::optional<WindowPixels> readWindow(Display* display, Window id, std::string& error) {
    XSetErrorHandler(recordXError);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, id, &attributes) == 0) {
        error = "no window " + std::to_string(id);
        return std::nullopt;
    }
    if (attributes.map_state != IsViewable) {
        error = "window " + std::to_string(id) + " is not shown";
        return std::nullopt;
    }
    const Visual* visual = attributes.visual;
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
        error = "window " + std::to_string(id) + " has no true-colour visual";
        return std::nullopt;
    }
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, id, attributes.root, 0, 0, &rootX, &rootY, &child);
    const QRect screen(0, 0, WidthOfScreen(attributes.screen), HeightOfScreen(attributes.screen));
    const QRect onScreen =
        (QRect(rootX, rootY, attributes.width, attributes.height) & screen).translated(-rootX, -rootY);
    if (onScreen.isEmpty()) {
        error = "window " + std::to_string(id) + " lies off the screen";
        return std::nullopt;
    }
    XImage* pixels = XGetImage(display, id, onScreen.x(), onScreen.y(), static_cast<unsigned>(onScreen.width()),
                               static_cast<unsigned>(onScreen.height()), AllPlanes, ZPixmap);
    XSync(display, False);
    if (pixels == nullptr) {
        error = "the server gave no pixels of window " + std::to_string(id) + " (X error " +
                std::to_string(lastXError) + ")";
        return std::nullopt;
    }
    WindowPixels window{QImage(attributes.width, attributes.height, QImage::Format_RGB32), onScreen};
    window.image.fill(Qt::black);
    for (int y = 0; y < onScreen.height(); ++y) {
        for (int x = 0; x < onScreen.width(); ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            window.image.setPixel(onScreen.x() + x, onScreen.y() + y,
                                  qRgb(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                                       channel(pixel, visual->blue_mask)));
        }
    }
    XDestroyImage(pixels);
    return window;
}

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
        case ControlKind::ListBox:  // its rows come from handlers, not from the table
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

// Prints what the window shows in the text area of one control, or of every control that its table fills or
// leaves blank; returns the exit status.
int judge(const WindowDef& window, const WindowPixels& pixels, const char* controlName) {
    const auto areaOf = [&](const ControlDef& control) -> std::optional<QImage> {
        const std::optional<QRect> area = textArea(window, control);
        if (!area || area->isEmpty() || !pixels.onScreen.contains(*area)) return std::nullopt;
        return pixels.image.copy(*area);
    };

    if (controlName != nullptr) {
        const ControlDef* control = controlNamed(window, controlName);
        if (control == nullptr) {
            std::fprintf(stderr, "varnick_window_ink: no control %s in the window's table\n", controlName);
            return 2;
        }
        const std::optional<QImage> area = areaOf(*control);
        if (!area) {
            std::fprintf(stderr, "varnick_window_ink: no text area of %s on the screen\n", controlName);
            return 1;
        }
        std::printf("%s\n", shown(*area));
        return 0;
    }

    int unreadable = 0;
    for (const ControlDef& control : window.controls) {
        // A group box's caption sits where the style puts it, not in a rectangle of the table.
        if (!control.visible || control.kind == ControlKind::GroupBox) continue;
        const bool blankBox = control.kind == ControlKind::EditBox && control.text.empty();
        if (!holdsText(control) && !blankBox) continue;
        const std::optional<QImage> area = areaOf(control);
        if (!area) {
            std::fprintf(stderr, "varnick_window_ink: %s lies outside what the screen shows of the window\n",
                         std::string(control.name).c_str());
            ++unreadable;
            continue;
        }
        std::printf("%s %s %s\n", std::string(control.name).c_str(), blankBox ? "blank" : "ink", shown(*area));
    }
    return unreadable == 0 ? 0 : 1;
}

std::optional<Window> windowId(const char* text) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0' || id == 0) return std::nullopt;
    return static_cast<Window>(id);
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool save = argc == 4 && std::string_view(argv[1]) == "--save";
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: varnick_window_ink main_menu|gun_maker|throwable_maker|page:MODULE ID [CONTROL]\n"
                     "       varnick_window_ink --save ID FILE\n");
        return 2;
    }
    const WindowDef* window = save ? nullptr : windowNamed(argv[1]);
    if (!save && window == nullptr) {
        std::fprintf(stderr, "varnick_window_ink: no window %s\n", argv[1]);
        return 2;
    }
    const std::optional<Window> id = windowId(argv[2]);
    if (!id) {
        std::fprintf(stderr, "varnick_window_ink: %s is no window id\n", argv[2]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "varnick_window_ink: cannot open the X display [%s]\n", XDisplayName(nullptr));
        return 1;
    }
    std::string error;
    const std::optional<WindowPixels> pixels = readWindow(display, *id, error);
    XCloseDisplay(display);
    if (!pixels) {
        std::fprintf(stderr, "varnick_window_ink: %s\n", error.c_str());
        return 1;
    }

    if (save) {
        if (pixels->onScreen != pixels->image.rect()) {
            std::fprintf(stderr, "varnick_window_ink: window %s is not wholly on the screen\n", argv[2]);
            return 1;
        }
        if (!pixels->image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
            std::fprintf(stderr, "varnick_window_ink: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    return judge(*window, *pixels, argc == 4 ? argv[3] : nullptr);
}
