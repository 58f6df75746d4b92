#include "ui/app/skin.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QStyle>
#include <QStyleFactory>
#include <cstddef>
#include <memory>
#include <string_view>

#include "core/platform/file_system.h"
#include "ui/app/library_loader.h"
#include "ui/app/skin_style.h"

namespace varnick::ui {
namespace {

// Qt's palette roles and groups in the order of the engine's SKINH_ROLE_ and SKINH_GROUP_ values.
constexpr QPalette::ColorRole kRoles[SKINH_ROLE_COUNT] = {QPalette::WindowText,    QPalette::Button,
                                                          QPalette::Light,         QPalette::Midlight,
                                                          QPalette::Dark,          QPalette::Mid,
                                                          QPalette::Text,          QPalette::BrightText,
                                                          QPalette::ButtonText,    QPalette::Base,
                                                          QPalette::Window,        QPalette::Shadow,
                                                          QPalette::Highlight,     QPalette::HighlightedText,
                                                          QPalette::Link,          QPalette::LinkVisited,
                                                          QPalette::AlternateBase, QPalette::ToolTipBase,
                                                          QPalette::ToolTipText,   QPalette::PlaceholderText};
constexpr QPalette::ColorGroup kGroups[SKINH_GROUP_COUNT] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

QByteArray carriedBytes(const char* resource) {
    QFile carried(QString::fromUtf8(resource));
    if (!carried.open(QIODevice::ReadOnly)) return {};
    return carried.readAll();
}

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QColor colourOf(const SkinH_Colour& colour) {
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

void setIfGiven(QColor& target, const SkinH_Colour& colour) {
    if (colour.given != 0) target = colourOf(colour);
}

void setIfGiven(int& target, int32_t radius) {
    if (radius >= 0) target = radius;
}

QPixmap pictureOf(const SkinH_Picture& picture) {
    QPixmap pixmap;
    if (picture.png != nullptr) pixmap.loadFromData(picture.png, picture.size, "PNG");
    return pixmap;
}

}  // namespace

bool applyLook(const SkinH_Look& look) {
    const QString styleName = QString::fromLatin1(look.style, qstrnlen(look.style, sizeof look.style));
    std::unique_ptr<QStyle> base(QStyleFactory::create(styleName));
    if (!base) return false;

    QPalette palette = base->standardPalette();
    for (int group = 0; group < SKINH_GROUP_COUNT; ++group) {
        for (int role = 0; role < SKINH_ROLE_COUNT; ++role) {
            const SkinH_Colour& colour = look.palette[group][role];
            if (colour.given != 0) palette.setColor(kGroups[group], kRoles[role], colourOf(colour));
        }
    }
    SkinLook skinLook = SkinLook::fromPalette(palette);
    setIfGiven(skinLook.border, look.border);
    setIfGiven(skinLook.hoverBorder, look.hoverBorder);
    setIfGiven(skinLook.focusBorder, look.focusBorder);
    setIfGiven(skinLook.pressedBorder, look.pressedBorder);
    setIfGiven(skinLook.disabledBorder, look.disabledBorder);
    setIfGiven(skinLook.frameBorder, look.frameBorder);
    setIfGiven(skinLook.separator, look.comboSeparator);
    setIfGiven(skinLook.markBorder, look.markBorder);
    setIfGiven(skinLook.buttonRadius, look.buttonRadius);
    setIfGiven(skinLook.editRadius, look.editRadius);
    setIfGiven(skinLook.frameRadius, look.frameRadius);
    skinLook.comboArrow = pictureOf(look.comboArrow);
    skinLook.comboArrowDisabled = pictureOf(look.comboArrowDisabled);

    QApplication::setStyle(new SkinStyle(base.release(), skinLook));
    QApplication::setPalette(palette);
    return true;
}

bool attachSkin(const std::filesystem::path& directory) {
    const std::filesystem::path library = directory / kSkinLibraryFileName;
    const std::filesystem::path skinFile = directory / kSkinFileName;
    const QByteArray libraryBytes = carriedBytes(kCarriedSkinLibraryResource);
    const QByteArray skinBytes = carriedBytes(kCarriedSkinFileResource);
    if (libraryBytes.isEmpty()) return false;
    // A running copy of the program may have the library mapped, so the files are replaced, never rewritten.
    // Whatever stands at the library's name is what the loader maps: anything but the carried library (cut short by
    // a full disk, left from another version in a read-only directory) could crash the program when called.
    const bool libraryPlaced = placeFile(library, view(libraryBytes));
    const bool skinPlaced = !skinBytes.isEmpty() && placeFile(skinFile, view(skinBytes));
    if (!libraryPlaced) return false;
    const auto attach = reinterpret_cast<SkinH_AttachExFunction>(
        bindLibraryFunction(directory, kSkinLibraryFileName, kSkinAttachFunction));
    if (attach == nullptr) return false;
    // A skin file that could not be put in place is not handed over; the engine then refuses the empty path and
    // the windows keep the toolkit's look, as they do for a skin the engine or the toolkit cannot use.
    const std::u8string path = skinPlaced ? skinFile.u8string() : std::u8string();
    SkinH_Look look{};
    look.size = sizeof look;
    if (attach(reinterpret_cast<const char*>(path.c_str()), &look) == SKINH_OK) applyLook(look);
    return true;
}

}  // namespace varnick::ui
