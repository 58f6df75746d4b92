#include "ui/toolkit/fonts.h"
#include "ui/toolkit/text.h"

#include <QApplication>
#include <QFontDatabase>
#include <QString>
#include <string>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#else
#include <functional>
#include <map>
#endif

namespace varnick::ui {
namespace {

#if defined(_WIN32)

// The face GDI draws a font with: the installed face that stands for a logical one ("MS Shell Dlg") or for a
// missing one.
QString drawnFace(HFONT font) {
    QString face;
    if (HDC screen = GetDC(nullptr)) {
        const HGDIOBJ previous = SelectObject(screen, font);
        wchar_t name[LF_FACESIZE] = {};
        if (previous != nullptr && GetTextFaceW(screen, LF_FACESIZE, name) > 0) {
            face = QString::fromWCharArray(name);
        }
        if (previous != nullptr) {
            SelectObject(screen, previous);
        }
        ReleaseDC(nullptr, screen);
    }
    return face;
}

// The face to ask Qt for: the one GDI draws the font with, or the font's own face when GDI names none. Qt's font
// database does not follow GDI's substitutions: it may list a logical face without a usable font behind it, and
// it takes a name it cannot match for the first face that covers the script, whatever its metrics (under wine a
// math font whose glyph boxes are three lines tall, which pushes a single-line box's text out of sight).
QString systemFace(const LOGFONTW& logFont) {
    QString drawn;
    if (HFONT font = CreateFontIndirectW(&logFont)) {
        drawn = drawnFace(font);
        DeleteObject(font);
    }
    return drawn.isEmpty() ? QString::fromWCharArray(logFont.lfFaceName) : drawn;
}

QString resolvedFamily(std::string_view face) {
    const QString family = toQString(face);
    LOGFONTW logFont{};
    logFont.lfHeight = -kDefaultFontPixelSize;
    logFont.lfCharSet = GB2312_CHARSET;
    const std::wstring name = family.left(LF_FACESIZE - 1).toStdWString();
    std::copy(name.begin(), name.end(), logFont.lfFaceName);
    return systemFace(logFont);
}

// The stock DEFAULT_GUI_FONT: the face it is drawn with, its character height (a negative height in the LOGFONT)
// and weight.
QFont systemGuiFont() {
    LOGFONTW logFont{};
    const HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    if (stock == nullptr || GetObjectW(stock, sizeof logFont, &logFont) == 0 || logFont.lfFaceName[0] == L'\0') {
        QFont font;
        font.setPixelSize(kDefaultFontPixelSize);
        return font;
    }
    QFont font(systemFace(logFont));
    font.setPixelSize(logFont.lfHeight != 0 ? std::abs(static_cast<int>(logFont.lfHeight)) : kDefaultFontPixelSize);
    if (logFont.lfWeight != 0) {
        font.setWeight(static_cast<QFont::Weight>(logFont.lfWeight));
    }
    return font;
}

#else

struct Substitute {
    std::string_view face;
    std::string_view replacement;
};

// The two faces the definitions name are Windows fonts; Noto CJK comes with the program's set-up.
constexpr Substitute kSubstitutes[] = {
    {"微软雅黑", "Noto Sans CJK SC"},
    {"Microsoft YaHei", "Noto Sans CJK SC"},
    {"宋体", "Noto Serif CJK SC"},
    {"SimSun", "Noto Serif CJK SC"},
};

QString lookUpFamily(std::string_view face) {
    const QString family = toQString(face);
    if (QFontDatabase::hasFamily(family)) {
        return family;
    }
    for (const Substitute& substitute : kSubstitutes) {
        if (substitute.face == face) {
            return toQString(substitute.replacement);
        }
    }
    return family;
}

// The installed fonts do not change while the program runs, and asking fontconfig about a face costs more than
// creating a window's edit boxes, so each face is looked up once.
QString resolvedFamily(std::string_view face) {
    static std::map<std::string, QString, std::less<> > resolved;
    auto found = resolved.find(face);
    if (found == resolved.end()) {
        found = resolved.emplace(std::string(face), lookUpFamily(face)).first;
    }
    return found->second;
}

#endif

}  // namespace

QFont defaultGuiFont() {
#if defined(_WIN32)
    return systemGuiFont();
#else
    QFont font(toQString(kDefaultFontFamily));
    font.setPixelSize(kDefaultFontPixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
#endif
}

void applyDefaultFont(QApplication& application) {
#if !defined(_WIN32)
    for (const Substitute& substitute : kSubstitutes) {
        const QString face = toQString(substitute.face);
        if (resolvedFamily(substitute.face) != face) {
            QFont::insertSubstitution(face, toQString(substitute.replacement));
        }
    }
#endif
    application.setFont(defaultGuiFont());
}

QFont fontFor(const FontSpec& spec) {
    if (spec.face.empty()) {
        return defaultGuiFont();
    }
    QFont font(resolvedFamily(spec.face));
    // A pixel size is the em height, which is the character height without internal leading.
    font.setPixelSize(spec.pixelHeight > 0 ? spec.pixelHeight : kDefaultFontPixelSize);
    font.setWeight(static_cast<QFont::Weight>(spec.weight));
    return font;
}

}  // namespace varnick::ui
