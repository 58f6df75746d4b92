// The gun maker's own design stays as it was drawn, whatever the window gains: each of its first sixty controls
// keeps its creation number (and so its Tab position), kind, name, group box, rectangle, text and states, and the
// window keeps its caption and size. Later controls only ever come after them.

#include <QFile>
#include <QTest>
#include <string>
#include <vector>

#include "ui/toolkit/text.h"
#include "ui/windows/gun_maker.h"

using namespace varnick::ui;

namespace {

// The first sixty controls were drawn with the window; later ones may only be added after them.
constexpr std::size_t kDrawnControls = 60;

const char* kindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::EditBox:
            return "edit";
        case ControlKind::GroupBox:
            return "group";
        case ControlKind::Button:
            return "button";
        case ControlKind::CheckBox:
            return "check";
        case ControlKind::ComboBox:
            return "combo";
        case ControlKind::TransLabel:
            return "label";
        case ControlKind::ListBox:
            return "list";
    }
    return "?";
}

// One line per control in creation order: number, kind, name, group box, rectangle, text, states and items.
std::vector<std::string> describe(const WindowDef& window, std::size_t count) {
    std::vector<std::string> lines;
    const auto controls = window.controls;
    for (std::size_t number = 1; number <= count && number <= controls.size(); ++number) {
        const ControlDef& c = controls[controls.size() - number];
        const Geometry& g = c.geometry;
        std::string line = std::to_string(number) + " " + kindName(c.kind) + " " + std::string(c.name) + " [" +
                           std::string(c.parent) + "] " + std::to_string(g.left) + "," + std::to_string(g.top) + "," +
                           std::to_string(g.width) + "," + std::to_string(g.height) + " [" + std::string(c.text) + "]";
        line += c.visible ? "" : " hidden";
        line += c.enabled ? "" : " disabled";
        line += c.tabStop ? " tab" : "";
        line += c.multiLine ? " multi" : "";
        line += c.inputMode == InputMode::ReadOnly ? " readonly" : "";
        line += c.wordWrap ? " wrap" : "";
        line +=
            c.font.face.empty() ? "" : " font=" + std::string(c.font.face) + "/" + std::to_string(c.font.pixelHeight);
        for (std::string_view item : c.items) line += " <" + std::string(item) + ">";
        line += c.currentIndex >= 0 ? " current=" + std::to_string(c.currentIndex) : "";
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

class GunMakerDesignTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawnControlsAndWindowStay() {
        QFile file(QStringLiteral(VARNICK_UI_FIXTURES "/gun_maker_design.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        std::vector<std::string> expected;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty() && !line.startsWith('#')) expected.push_back(line.toStdString());
        }
        const WindowDef& window = gunMakerWindow();
        QCOMPARE(std::string(window.caption), std::string("Varnick - 枪械制作"));
        QCOMPARE(window.width, 940);
        QCOMPARE(window.height, 561);
        QVERIFY(window.controls.size() >= kDrawnControls);
        const std::vector<std::string> drawn = describe(window, kDrawnControls);
        QCOMPARE(expected.size(), kDrawnControls);
        for (std::size_t i = 0; i < kDrawnControls; ++i) {
            QVERIFY2(drawn[i] == expected[i], ("is   " + drawn[i] + "\nwas  " + expected[i]).c_str());
        }
        // Every later control lies in the window's free space below 枪械射击设置 or beside the drawn ones, never on
        // them.
        for (std::size_t number = kDrawnControls + 1; number <= window.controls.size(); ++number) {
            const ControlDef& c = window.controls[window.controls.size() - number];
            QVERIFY2(!c.parent.empty() || c.geometry.top >= 312, std::string(c.name).c_str());
        }
    }
};

QTEST_MAIN(GunMakerDesignTest)
#include "gun_maker_design_test.moc"
