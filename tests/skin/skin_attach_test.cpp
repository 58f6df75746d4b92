// The carried skin engine as the program uses it: written out, bound, describing the skin's look, which the program
// applies, and released.
#include <sys/stat.h>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "skin/skin_engine.h"
#include "skin/skin_format.h"
#include "tests/test_files.h"
#include "ui/app/library_loader.h"
#include "ui/app/program_directory.h"
#include "ui/app/skin.h"
#include "ui/app/skin_style.h"

using namespace varnick;
using test::readBytes;
using test::writeBytes;
namespace fs = std::filesystem;

namespace {

std::string resourceBytes(const char* resource) {
    QFile file(QString::fromUtf8(resource));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

fs::path pathOf(const QTemporaryDir& dir) {
    return fs::path(dir.path().toStdString());
}

// QCOMPARE does not print function pointers; their addresses compare and print the same.
quintptr address(ui::LibraryFunction function) {
    return reinterpret_cast<quintptr>(function);
}

// Each call reads and parses the resource afresh and keeps only the parsed skin; whether that read
// succeeds is checked on its own in carriedBlocksAreTheBuiltFiles.
skin::Skin carriedSkin() {
    return skin::readSkin(resourceBytes(ui::kCarriedSkinFileResource)).skin;
}

// The carried skin's look value called name, as a colour; invalid when the skin does not carry it.
QColor carriedLookColour(const char* name) {
    // The first look value with a matching name wins, and its text is parsed by
    // QColor::fromString.
    for (const auto& value : carriedSkin().look) {
        if (value.name == name) return QColor::fromString(QString::fromStdString(value.value));
    }
    // An invalid colour never equals a pixel read from an image, so a look value the skin lacks
    // fails any comparison built on it.
    return {};
}

// init sets the plain Windows style, which is no proxy, so this turns true only once an attach
// within the current test has installed the skin's style.
bool skinStyleApplied() {
    return qobject_cast<QProxyStyle*>(qApp->style()) != nullptr;
}

// Binds SkinH_AttachEx from jedata.dll in the directory and casts it to the engine's typed entry;
// the result is nullptr when binding fails.
SkinH_AttachExFunction boundAttach(const fs::path& directory) {
    return reinterpret_cast<SkinH_AttachExFunction>(ui::bindLibraryFunction(directory, "jedata.dll", "SkinH_AttachEx"));
}

// A look that no engine would describe, to see whether a refusal touched it.
SkinH_Look scribbledLook() {
    // memset also fills the padding bytes, so sameBytes can compare two scribbled looks with
    // memcmp and catch a write to any byte.
    SkinH_Look look;
    std::memset(&look, 0xA5, sizeof look);
    // Only the size field holds a valid value; refusedArguments shows that any other size is
    // refused before anything else is read.
    look.size = sizeof look;
    return look;
}

bool sameBytes(const SkinH_Look& left, const SkinH_Look& right) {
    return std::memcmp(&left, &right, sizeof left) == 0;
}

QColor colourOf(const SkinH_Colour& colour) {
    // A colour the engine leaves unset (given is 0) becomes an invalid QColor, so it never equals
    // a real colour.
    return colour.given != 0 ? QColor(colour.red, colour.green, colour.blue, colour.alpha) : QColor();
}

std::string pictureBytes(const SkinH_Picture& picture) {
    // A picture with no PNG yields an empty string; otherwise exactly size bytes are copied from
    // png.
    return picture.png == nullptr ? std::string()
                                  : std::string(reinterpret_cast<const char*>(picture.png), picture.size);
}

}  // namespace

// Each slot runs after init, so no test sees a library binding or skin style left by the test
// before it.
class SkinAttachTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The library is released before the skin's style is replaced, as at the end of a program.
    void init() {
        // Releasing first also drops any stored binding, so bindLibraryFunction in this test
        // cannot answer from an earlier test's entry.
        ui::releaseLibraries();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    }
    // Releases the bindings after the last slot, since init runs only before each slot.
    void cleanupTestCase() { ui::releaseLibraries(); }

    void carriedBlocksAreTheBuiltFiles() {
        // The build passes the built files' paths as macros; each resource must match its file
        // byte for byte.
        QCOMPARE(resourceBytes(ui::kCarriedSkinLibraryResource), readBytes(VARNICK_CARRIED_SKIN_LIBRARY));
        QCOMPARE(resourceBytes(ui::kCarriedSkinFileResource), readBytes(VARNICK_CARRIED_SKIN_FILE));
        QCOMPARE(skin::readSkin(readBytes(VARNICK_CARRIED_SKIN_FILE)).error, skin::ReadError::None);
    }

    void writesBothFilesAndAppliesTheSkin() {
        QTemporaryDir dir;
        // Stale files from an earlier run are replaced, not appended to.
        writeBytes(pathOf(dir) / "jedata.dll", std::string(4 << 20, 'x'));
        writeBytes(pathOf(dir) / u8"皮肤.she", "old skin");

        QVERIFY(ui::attachSkin(pathOf(dir)));

        QCOMPARE(readBytes(pathOf(dir) / "jedata.dll"), resourceBytes(ui::kCarriedSkinLibraryResource));
        QCOMPARE(readBytes(pathOf(dir) / u8"皮肤.she"), resourceBytes(ui::kCarriedSkinFileResource));
        const skin::Skin expected = carriedSkin();
        const auto* style = dynamic_cast<const ui::SkinStyle*>(qApp->style());
        QVERIFY(style != nullptr);
        // The base style's name is compared with the skin's style name in lower case.
        QCOMPARE(style->baseStyle()->name(), QString::fromStdString(expected.styleName).toLower());
        // Both arrows come with the skin and decode.
        QCOMPARE(expected.pictures.size(), std::size_t(2));
        QCOMPARE(style->look().comboArrow.size(), QSize(9, 5));
        QCOMPARE(style->look().comboArrowDisabled.size(), QSize(9, 5));
        // The whole palette comes from the skin, so every role of the engine's order meets Qt's role of that name.
        QVERIFY2(expected.palette.size() >= skin::kPaletteRoleCount, "the carried skin sets every role");
        for (const auto& entry : expected.palette) {
            // Only entries for every group are checked here, against the Active group;
            // engineDescribesTheCarriedSkin checks the disabled group's own entries.
            if (entry.group != skin::PaletteGroup::All) continue;
            // keyToValue turns a role name such as Button into Qt's enum value;
            // everyFormatRoleIsAQtPaletteRole makes sure every name resolves.
            const int role = QMetaEnum::fromType<QPalette::ColorRole>().keyToValue(entry.role.c_str());
            QCOMPARE(QApplication::palette().color(QPalette::Active, static_cast<QPalette::ColorRole>(role)),
                     QColor(entry.red, entry.green, entry.blue, entry.alpha));
        }
    }

    // Button faces keep the Button colour in every state, so that picture buttons blend; only the border follows
    // the state, the later of hover, focus, press and disabled winning. Edit boxes and combo boxes likewise.
    void bordersFollowTheStateOverAFixedFace_data() {
        // Each row gives a control, its state bits, the look value expected on its border and the
        // palette role expected in its face.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("state");
        QTest::addColumn<QByteArray>("border");
        QTest::addColumn<int>("face");
        const int enabled = QStyle::State_Enabled;
        const int hover = enabled | QStyle::State_MouseOver;
        const int focus = enabled | QStyle::State_HasFocus;
        // The pressed state also carries focus and hover, so this row shows that press wins over
        // both.
        const int pressed = focus | hover | QStyle::State_Sunken;
        const int button = QPalette::Button;
        const int base = QPalette::Base;
        QTest::newRow("button at rest") << u"button"_qs << enabled << QByteArray("Border") << button;
        QTest::newRow("button hovered") << u"button"_qs << hover << QByteArray("HoverBorder") << button;
        QTest::newRow("button focused and hovered")
            << u"button"_qs << (focus | hover) << QByteArray("FocusBorder") << button;
        QTest::newRow("button pressed") << u"button"_qs << pressed << QByteArray("PressedBorder") << button;
        // Hover without State_Enabled must still give the disabled border, so disabled wins over
        // hover.
        QTest::newRow("button disabled") << u"button"_qs << int(QStyle::State_MouseOver) << QByteArray("DisabledBorder")
                                         << button;
        // An edit box that is only hovered keeps the resting border; edits have no hover border.
        QTest::newRow("edit at rest") << u"edit"_qs << hover << QByteArray("Border") << base;
        QTest::newRow("edit focused") << u"edit"_qs << focus << QByteArray("FocusBorder") << base;
        QTest::newRow("edit disabled stays white") << u"edit"_qs << 0 << QByteArray("DisabledBorder") << base;
        QTest::newRow("combo at rest") << u"combo"_qs << enabled << QByteArray("Border") << base;
        QTest::newRow("combo hovered") << u"combo"_qs << hover << QByteArray("HoverBorder") << base;
        QTest::newRow("combo focused") << u"combo"_qs << (focus | hover) << QByteArray("FocusBorder") << base;
    }
    void bordersFollowTheStateOverAFixedFace() {
        QFETCH(QString, control);
        QFETCH(int, state);
        QFETCH(QByteArray, border);
        QFETCH(int, face);
        QTemporaryDir dir;
        QVERIFY(ui::attachSkin(pathOf(dir)));
        QStyle* style = qApp->style();
        QPalette palette = QApplication::palette();
        // The Enabled bit picks the colour group, so the disabled rows draw with the Disabled
        // colours.
        palette.setCurrentColorGroup((state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled);
        QImage image(80, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // initFrom fills the option from the widget, then the row's state, the image's rectangle
        // and the chosen palette override it.
        const auto prepare = [&](QStyleOption& option, QWidget& widget) {
            option.initFrom(&widget);
            option.state = QStyle::State(state);
            option.rect = image.rect();
            option.palette = palette;
        };
        if (control == u"button"_qs) {
            QPushButton widget;
            QStyleOptionButton option;
            prepare(option, widget);
            style->drawControl(QStyle::CE_PushButton, &option, &painter, &widget);
        } else if (control == u"edit"_qs) {
            QLineEdit widget;
            QStyleOptionFrame option;
            prepare(option, widget);
            // Sets the frame width from the style's own metric, as a line edit would pass it.
            option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &widget);
            style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &widget);
        } else {
            QComboBox widget;
            QStyleOptionComboBox option;
            prepare(option, widget);
            style->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, &widget);
        }
        painter.end();
        // The pixels at (20, 0) and (0, 12) lie on the top and left edges, clear of the rounded
        // corners; (20, 12) lies inside the face.
        QCOMPARE(image.pixelColor(20, 0), carriedLookColour(border.constData()));
        QCOMPARE(image.pixelColor(0, 12), carriedLookColour(border.constData()));
        // The face is compared with the Active colour even in the disabled rows, because the face
        // keeps the same colour in every state.
        QCOMPARE(image.pixelColor(20, 12),
                 QApplication::palette().color(QPalette::Active, static_cast<QPalette::ColorRole>(face)));
    }

    void skinStyleMetricsAndHints() {
        QTemporaryDir dir;
        QVERIFY(ui::attachSkin(pathOf(dir)));
        QStyle* style = qApp->style();
        // Combo box lists open below the box.
        QComboBox combo;
        QStyleOptionComboBox comboOption;
        comboOption.initFrom(&combo);
        // A hint of 0 opens the list below the box rather than over the current item.
        QCOMPARE(style->styleHint(QStyle::SH_ComboBox_Popup, &comboOption, &combo), 0);
        // Edit boxes: a 1-px border and 1 px of padding around the text.
        QLineEdit edit;
        QCOMPARE(style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit), 2);
        // A pressed button moves its content one pixel right and down, and only once.
        QPushButton button;
        QStyleOptionButton buttonOption;
        buttonOption.initFrom(&button);
        buttonOption.rect = QRect(0, 0, 80, 24);
        // The contents rectangle is taken at rest and then pressed, on the same 80 by 24 button.
        const QRect resting = style->subElementRect(QStyle::SE_PushButtonContents, &buttonOption, &button);
        buttonOption.state |= QStyle::State_Sunken;
        const QRect pressed = style->subElementRect(QStyle::SE_PushButtonContents, &buttonOption, &button);
        QCOMPARE(pressed.topLeft(), resting.topLeft() + QPoint(1, 1));
        QCOMPARE(pressed.bottomRight(), resting.bottomRight());
        // Both shift metrics are zero, so Qt's own press shift does not add a second pixel to the
        // one the contents rectangle already moved.
        QCOMPARE(style->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &buttonOption, &button), 0);
        QCOMPARE(style->pixelMetric(QStyle::PM_ButtonShiftVertical, &buttonOption, &button), 0);
        // A group box caption sits on its frame line.
        QStyleOptionGroupBox box;
        box.rect = QRect(0, 0, 200, 100);
        box.text = u"枪械基本设置"_qs;
        box.fontMetrics = QFontMetrics(QApplication::font());
        box.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect frame = style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame);
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel);
        // The frame's top edge runs between the label's top and bottom, so the frame line crosses
        // the caption.
        QVERIFY(label.top() < frame.top() && frame.top() < label.bottom());
        QVERIFY(label.left() > frame.left());
        // The contents lie one pixel inside the frame on every side.
        QCOMPARE(style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxContents),
                 frame.adjusted(1, 1, -1, -1));
    }

    void everyFormatRoleIsAQtPaletteRole() {
        const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
        // The name itself is the failure message, so a failing run shows which engine role Qt does
        // not have.
        for (const std::string_view name : skin::paletteRoleNames()) {
            QVERIFY2(roles.keyToValue(std::string(name).c_str()) >= 0, std::string(name).c_str());
        }
    }

    void laterBindingsReturnTheStoredEntry() {
        QTemporaryDir dir;
        QVERIFY(ui::attachSkin(pathOf(dir)));
        // This first binding comes after attachSkin wrote the library into the directory.
        const ui::LibraryFunction first = ui::bindLibraryFunction(pathOf(dir), "jedata.dll", "SkinH_AttachEx");
        QVERIFY(first != nullptr);
        // With the file gone and another directory asked, only a stored entry can answer.
        fs::remove(pathOf(dir) / "jedata.dll");
        QTemporaryDir empty;
        // The file is gone and the other directory is empty, so returning the same address shows
        // the entry was stored.
        QCOMPARE(address(ui::bindLibraryFunction(pathOf(empty), "jedata.dll", "SkinH_AttachEx")), address(first));
        ui::releaseLibraries();
        // After the release nothing is stored and the empty directory holds no library, so binding
        // yields null.
        QCOMPARE(address(ui::bindLibraryFunction(pathOf(empty), "jedata.dll", "SkinH_AttachEx")), quintptr(0));
    }

    void bindingFailures_data() {
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<QByteArray>("function");
        // Each row is a kind of jedata.dll that must bind to nothing: absent, a directory, a file
        // that is no library, or the carried library asked for a function it does not export.
        QTest::newRow("no library anywhere") << QByteArray("none") << QByteArray("SkinH_AttachEx");
        QTest::newRow("directory named jedata.dll") << QByteArray("directory") << QByteArray("SkinH_AttachEx");
        QTest::newRow("file that is no library") << QByteArray("garbage") << QByteArray("SkinH_AttachEx");
        QTest::newRow("library without the function") << QByteArray("carried") << QByteArray("SkinH_Detach");
    }
    void bindingFailures() {
        QFETCH(QByteArray, library);
        QFETCH(QByteArray, function);
        QTemporaryDir dir;
        const fs::path file = pathOf(dir) / "jedata.dll";
        // none creates nothing; the other three kinds put a directory or a file at the library's
        // path.
        if (library == "directory") fs::create_directory(file);
        if (library == "garbage") writeBytes(file, "not a library");
        if (library == "carried") writeBytes(file, resourceBytes(ui::kCarriedSkinLibraryResource));
        QCOMPARE(address(ui::bindLibraryFunction(pathOf(dir), "jedata.dll", function.toStdString())), quintptr(0));
    }

    void directoryInPlaceOfTheLibraryFailsTheAttach() {
        QTemporaryDir dir;
        fs::create_directory(pathOf(dir) / "jedata.dll");
        // A directory where the library goes makes the attach fail, and no skin style is
        // installed.
        QVERIFY(!ui::attachSkin(pathOf(dir)));
        QVERIFY(!skinStyleApplied());
        // Even so, the skin file is written in full next to it.
        QCOMPARE(readBytes(pathOf(dir) / u8"皮肤.she"), resourceBytes(ui::kCarriedSkinFileResource));
    }

    // attachSkin still reports success when only the skin file cannot be written; the library is
    // written, yet the skin's style is not installed.
    void unwritableSkinFileLeavesTheBindingToDecide() {
        QTemporaryDir dir;
        fs::create_directory(pathOf(dir) / u8"皮肤.she");
        QVERIFY(ui::attachSkin(pathOf(dir)));
        QCOMPARE(readBytes(pathOf(dir) / "jedata.dll"), resourceBytes(ui::kCarriedSkinLibraryResource));
        QVERIFY(!skinStyleApplied());
    }

    // The engine's description of the carried skin holds what the skin file says, by a reader of its own.
    void engineDescribesTheCarriedSkin() {
        QTemporaryDir dir;
        QVERIFY(ui::attachSkin(pathOf(dir)));
        const auto attach = boundAttach(pathOf(dir));
        QVERIFY(attach != nullptr);
        SkinH_Look look = scribbledLook();
        // The skin file's path is passed as the UTF-8 bytes of its Chinese name.
        QCOMPARE(attach(reinterpret_cast<const char*>((pathOf(dir) / u8"皮肤.she").u8string().c_str()), &look),
                 int(SKINH_OK));

        const skin::Skin expected = carriedSkin();
        // The engine's style field is read as a NUL-terminated string.
        QCOMPARE(QByteArray(look.style), QByteArray::fromStdString(expected.styleName));
        // Gives the index of a role name in the engine's role order, or the number of names when
        // the name is not among them.
        const auto roleOf = [](const std::string& name) {
            const auto names = skin::paletteRoleNames();
            return std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
        };
        for (const auto& entry : expected.palette) {
            // Only disabled-group entries are compared one by one; the text colours below show how
            // groups combine.
            if (entry.group == skin::PaletteGroup::Disabled) {
                QCOMPARE(colourOf(look.palette[SKINH_GROUP_DISABLED][roleOf(entry.role)]),
                         QColor(entry.red, entry.green, entry.blue, entry.alpha));
            }
        }
        // Entries for every group apply first; the disabled group's own entries then override them.
        QCOMPARE(colourOf(look.palette[SKINH_GROUP_ACTIVE][SKINH_ROLE_TEXT]), QColor(0x1f, 0x23, 0x29));
        // The inactive text matches the active text, since both come from entries for every group;
        // only the disabled group differs.
        QCOMPARE(colourOf(look.palette[SKINH_GROUP_INACTIVE][SKINH_ROLE_TEXT]), QColor(0x1f, 0x23, 0x29));
        QCOMPARE(colourOf(look.palette[SKINH_GROUP_DISABLED][SKINH_ROLE_TEXT]), QColor(0x9a, 0xa0, 0xa8));
        QCOMPARE(colourOf(look.border), carriedLookColour("Border"));
        QCOMPARE(colourOf(look.comboSeparator), carriedLookColour("ComboSeparator"));
        QCOMPARE(colourOf(look.markBorder), carriedLookColour("MarkBorder"));
        // The radii the engine reports for the carried skin: 3 for buttons and 4 for frames.
        QCOMPARE(look.buttonRadius, 3);
        QCOMPARE(look.frameRadius, 4);
        // The arrows come through as the source PNG bytes, unchanged.
        QCOMPARE(pictureBytes(look.comboArrow), readBytes(fs::path(VARNICK_SKIN_SOURCE_DIR) / "images/arrow-down.png"));
        QCOMPARE(pictureBytes(look.comboArrowDisabled),
                 readBytes(fs::path(VARNICK_SKIN_SOURCE_DIR) / "images/arrow-down-disabled.png"));
    }

    // A skin without look values leaves their colours and radii to the program, which takes them from the palette.
    void lookValuesTheSkinLeavesOut() {
        QTemporaryDir dir;
        QVERIFY(ui::attachSkin(pathOf(dir)));
        skin::Skin bare = carriedSkin();
        // Removing every look value and picture, then repacking, gives a skin that still passes
        // the engine's checks.
        bare.look.clear();
        bare.pictures.clear();
        const fs::path file = pathOf(dir) / "bare.she";
        writeBytes(file, skin::packSkin(bare));
        SkinH_Look look = scribbledLook();
        QCOMPARE(boundAttach(pathOf(dir))(file.string().c_str(), &look), int(SKINH_OK));
        // The engine marks what the skin leaves out: given is 0 for a colour, -1 for a radius, a
        // null pointer for a picture.
        QCOMPARE(look.border.given, uint8_t(0));
        QCOMPARE(look.editRadius, -1);
        QVERIFY(look.comboArrow.png == nullptr);
        // applyLook fills the gaps: the border takes the palette's Active Dark colour, the edit
        // radius becomes 2, and the arrow stays a null image.
        QVERIFY(ui::applyLook(look));
        const auto* style = dynamic_cast<const ui::SkinStyle*>(qApp->style());
        QVERIFY(style != nullptr);
        QCOMPARE(style->look().border, QApplication::palette().color(QPalette::Active, QPalette::Dark));
        QCOMPARE(style->look().editRadius, 2);
        QVERIFY(style->look().comboArrow.isNull());
    }

    void refusedSkinFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("expected");
        const std::string good = resourceBytes(ui::kCarriedSkinFileResource);
        // Builds a packed skin from the carried one after a row's edit; added look values come
        // after the skin's own.
        const auto changed = [](auto change) {
            skin::Skin skin = carriedSkin();
            change(skin);
            return QByteArray::fromStdString(skin::packSkin(skin));
        };
        std::string older = good;
        // A copy with byte 4 set to 1 must be refused with SKINH_ERROR_VERSION, as its row
        // expects.
        older[4] = 1;
        std::string damaged = good;
        // Flipping the lowest bit of the last byte must be caught as corruption.
        damaged.back() ^= 1;

        // Empty content means no file is written at all (see the writeBytes guard below), so the
        // engine finds nothing to open.
        QTest::newRow("missing file") << QByteArray() << int(SKINH_ERROR_FILE);
        QTest::newRow("bad magic") << QByteArray("SHE.\x02\x00") << int(SKINH_ERROR_NOT_A_SKIN);
        QTest::newRow("older version") << QByteArray::fromStdString(older) << int(SKINH_ERROR_VERSION);
        QTest::newRow("damaged") << QByteArray::fromStdString(damaged) << int(SKINH_ERROR_CORRUPT);
        QTest::newRow("malformed look colour") << changed([](skin::Skin& skin) {
            // A colour of five hex digits is refused as malformed.
            skin.look.push_back({"Border", "#b4bac"});
        }) << int(SKINH_ERROR_CORRUPT);
        QTest::newRow("colour with alpha in the look") << changed([](skin::Skin& skin) {
            // A look colour given with an alpha channel (eight digits) is refused.
            skin.look.push_back({"FocusBorder", "#b4bac6ff"});
        }) << int(SKINH_ERROR_CORRUPT);
        QTest::newRow("radius over 16") << changed([](skin::Skin& skin) {
            // An EditRadius of 17 is refused because it is over 16.
            skin.look.push_back({"EditRadius", "17"});
        }) << int(SKINH_ERROR_CORRUPT);
        QTest::newRow("radius not a number") << changed([](skin::Skin& skin) {
            skin.look.push_back({"EditRadius", "2px"});
        }) << int(SKINH_ERROR_CORRUPT);
        // A style name of exactly 32 bytes is refused.
        QTest::newRow("style name of 32 bytes")
            << changed([](skin::Skin& skin) { skin.styleName = std::string(32, 'F'); }) << int(SKINH_ERROR_CORRUPT);
    }
    void refusedSkinFilesChangeNothing() {
        QFETCH(QByteArray, content);
        QFETCH(int, expected);
        QTemporaryDir dir;
        QVERIFY(ui::attachSkin(pathOf(dir)));
        const QStyle* style = qApp->style();
        // The style and the Window colour are recorded before the refused attach so they can be
        // compared afterwards.
        const QColor window = QApplication::palette().color(QPalette::Window);

        const fs::path file = pathOf(dir) / "other.she";
        if (!content.isEmpty()) writeBytes(file, content.toStdString());
        const auto attach = boundAttach(pathOf(dir));
        QVERIFY(attach != nullptr);
        SkinH_Look look = scribbledLook();
        QCOMPARE(attach(file.string().c_str(), &look), expected);
        // A refused file must leave every byte of the look as it was scribbled.
        QVERIFY(sameBytes(look, scribbledLook()));
        // The engine call alone does not change the application's style or palette; only applyLook
        // would.
        QCOMPARE(qApp->style(), style);
        QCOMPARE(QApplication::palette().color(QPalette::Window), window);
    }

    void refusedArguments() {
        QTemporaryDir dir;
        QVERIFY(ui::attachSkin(pathOf(dir)));
        const auto attach = boundAttach(pathOf(dir));
        // A copy of the carried skin is written to check that the same file is accepted once the
        // arguments are right.
        const std::string skinFile = (pathOf(dir) / "carried.she").string();
        writeBytes(skinFile, resourceBytes(ui::kCarriedSkinFileResource));
        // Neither a directory nor a FIFO, whose opening would wait for a writer, is read.
        const fs::path directory = pathOf(dir) / "directory.she";
        fs::create_directory(directory);
        const fs::path fifo = pathOf(dir) / "fifo.she";
        // mkfifo returns 0 on success; opening the FIFO for reading would block until a writer
        // came, so the engine must refuse it without waiting.
        QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
        SkinH_Look look = scribbledLook();
        // A null or empty path, or a null look, is refused as an argument error before any file is
        // read.
        QCOMPARE(attach(nullptr, &look), int(SKINH_ERROR_ARGUMENT));
        QCOMPARE(attach("", &look), int(SKINH_ERROR_ARGUMENT));
        QCOMPARE(attach(skinFile.c_str(), nullptr), int(SKINH_ERROR_ARGUMENT));
        QCOMPARE(attach(directory.c_str(), &look), int(SKINH_ERROR_FILE));
        QCOMPARE(attach(fifo.c_str(), &look), int(SKINH_ERROR_FILE));
        // A size of zero or one byte too small or too large is refused; only the exact size of the
        // structure passes.
        for (const uint32_t size : {uint32_t(0), uint32_t(sizeof look - 1), uint32_t(sizeof look + 1)}) {
            look.size = size;
            QCOMPARE(attach(skinFile.c_str(), &look), int(SKINH_ERROR_ARGUMENT));
        }
        // The loop overwrote the size field, so the look is scribbled afresh before the accepted
        // call.
        look = scribbledLook();
        QVERIFY(sameBytes(look, scribbledLook()));
        QCOMPARE(attach(skinFile.c_str(), &look), int(SKINH_OK));
    }

    // A style the toolkit does not have leaves the toolkit's look, whatever the engine described.
    void unknownStyleKeepsTheToolkitLook() {
        QTemporaryDir dir;
        QVERIFY(ui::attachSkin(pathOf(dir)));
        const QStyle* style = qApp->style();
        skin::Skin unknown = carriedSkin();
        unknown.styleName = "NoSuchStyle";
        const fs::path file = pathOf(dir) / "unknown.she";
        writeBytes(file, skin::packSkin(unknown));
        SkinH_Look look = scribbledLook();
        // The engine accepts a style name the toolkit lacks; only applyLook refuses it, returning
        // false and keeping the current style.
        QCOMPARE(boundAttach(pathOf(dir))(file.string().c_str(), &look), int(SKINH_OK));
        QVERIFY(!ui::applyLook(look));
        QCOMPARE(qApp->style(), style);
    }

    void programDirectoryIsTheExecutablesDirectory() {
        const fs::path directory = ui::programDirectory();
        // The program directory must equal Qt's application directory path, with no trailing
        // slash.
        QCOMPARE(QString::fromStdString(directory.string()), QCoreApplication::applicationDirPath());
        QVERIFY(!directory.string().ends_with('/'));
    }

    void setCurrentDirectoryMovesTheProcess() {
        const fs::path before = fs::current_path();
        QTemporaryDir dir;
        QVERIFY(ui::setCurrentDirectory(pathOf(dir)));
        QCOMPARE(QString::fromStdString(fs::current_path().string()), dir.path());
        // Changing to a missing directory fails and leaves the current directory where it was.
        QVERIFY(!ui::setCurrentDirectory(pathOf(dir) / "missing"));
        QCOMPARE(QString::fromStdString(fs::current_path().string()), dir.path());
        // The starting directory is restored so later tests and the temporary directory's removal
        // do not run inside it.
        fs::current_path(before);
    }
};

// QTEST_MAIN creates the QApplication that the style and palette checks use, then runs the private
// slots in declaration order.
QTEST_MAIN(SkinAttachTest)
#include "skin_attach_test.moc"
