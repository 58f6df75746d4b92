/*
 * Qt Test suite that drives the program's window definitions through live widgets. It checks the
 * static window tables and the makers' field lists for consistency, then types values into the gun
 * and throwable makers and compares both the record read back and the generated definition with
 * expected ones. It also checks which controls take input, Tab order, combo items, user messages
 * and writes to a weapons file. Each slot opens windows through open(), which waits until the
 * window is active before any key is sent. init gives each test a fresh RecordingPresenter, so
 * messages() holds only that test's messages, and cleanup closes the three windows and drops the
 * presenter.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/definitions/throwable_definition.h"
#include "core/messages.h"
#include "core/plugin/gun_nodes.h"
#include "core/text/encoding.h"
#include "tests/e2e/window_tables.h"
#include "tests/ui/toolkit_test_support.h"
#include "ui/texts.h"
#include "ui/toolkit/text.h"
#include "ui/toolkit/window.h"
#include "ui/windows/gun_maker.h"
#include "ui/windows/main_menu.h"
#include "ui/windows/module_page.h"
#include "ui/windows/throwable_maker.h"

using namespace varnick;
using namespace varnick::ui;
using varnick::ui::testing::controlWidget;

namespace {

// Checks a maker's field list against its window: each control exists once, is of a kind that can fill its field
// (a text from an edit box or combo box, a flag from a check box, a choice from a combo box), and no field is
// filled twice.
template <typename Record, typename Choice>
void checkFieldList(const WindowDef& definition, std::span<const FieldBinding<Record, Choice>> fields) {
    // Holds each control name seen so far; insert reports false on a repeat, so a control bound
    // twice fails with its own name as the message.
    std::set<std::string_view> controls;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldBinding<Record, Choice>& field = fields[i];
        const std::string name(field.control);
        QVERIFY2(controls.insert(field.control).second, name.c_str());
        const ControlDef* control = nullptr;
        // The loop does not stop at the first match, so if names repeat, the last control wins;
        // definitionsAreConsistent checks separately that names are unique.
        for (const ControlDef& candidate : definition.controls) {
            if (candidate.name == field.control) control = &candidate;
        }
        QVERIFY2(control != nullptr, ("no control named " + name).c_str());
        // Each bool counts as 0 or 1, so the sum is 1 only when exactly one of text, flag and
        // choice is set; a binding with both text and flag gives 2 and fails.
        QVERIFY2((field.text != nullptr) + (field.flag != nullptr) + (field.choice != nullptr) == 1, name.c_str());
        if (field.flag != nullptr) {
            QVERIFY2(control->kind == ControlKind::CheckBox, (name + " cannot fill a flag").c_str());
        } else if (field.choice != nullptr) {
            QVERIFY2(control->kind == ControlKind::ComboBox, (name + " cannot fill a choice").c_str());
        } else {
            QVERIFY2(control->kind == ControlKind::EditBox || control->kind == ControlKind::ComboBox,
                     (name + " cannot fill a text").c_str());
            // A read-only box takes no typing, so it cannot carry a value the user meant for the
            // field.
            QVERIFY2(control->inputMode != InputMode::ReadOnly, (name + " is read-only").c_str());
        }
        // Compares with every earlier binding, but only on the member pointer of this field's own
        // kind. This field's pointer is non-null, so an earlier binding of another kind has null
        // there and never matches.
        for (std::size_t j = 0; j < i; ++j) {
            const bool same = field.text != nullptr   ? field.text == fields[j].text
                              : field.flag != nullptr ? field.flag == fields[j].flag
                                                      : field.choice == fields[j].choice;
            QVERIFY2(!same, (name + " fills the same field as " + std::string(fields[j].control)).c_str());
        }
    }
}

// Checks the gun maker's field list against its window and the node table: each control exists once, is of a
// kind that can fill its node (a text from an edit box or combo box, a true/false node from a check box, switches
// from a combo box), and each node is filled once.
void checkGunFieldList(const WindowDef& definition, std::span<const GunField> fields) {
    // controls catches a control listed twice; filled catches a node reached from two fields,
    // whether through plain paths or switch lists.
    std::set<std::string_view> controls;
    std::set<std::string_view> filled;
    for (const GunField& field : fields) {
        const std::string name(field.control);
        QVERIFY2(controls.insert(field.control).second, name.c_str());
        const ControlDef* control = testing::controlNamed(definition, field.control);
        QVERIFY2(control != nullptr, ("no control named " + name).c_str());
        // A plain field fills its own path. A switching combo replaces that path with its switch
        // list, one node per item.
        std::vector<std::string_view> paths{field.path};
        if (!field.switches.empty()) {
            QVERIFY2(control->kind == ControlKind::ComboBox, (name + " cannot switch modules").c_str());
            // For example, a combo of three items needs exactly three switch paths, matched to
            // items by position.
            QVERIFY2(field.switches.size() == control->items.size(), (name + ": one switch per item").c_str());
            paths.assign(field.switches.begin(), field.switches.end());
        } else if (control->kind == ControlKind::CheckBox) {
            // The && keeps the second lookup from running on a null node; only a true/false node
            // can be filled by a check box.
            QVERIFY2(findGunNode(field.path) && findGunNode(field.path)->kind == NodeKind::TrueFalse, name.c_str());
        } else {
            QVERIFY2(control->kind == ControlKind::EditBox || control->kind == ControlKind::ComboBox,
                     (name + " cannot fill a text").c_str());
            QVERIFY2(control->inputMode != InputMode::ReadOnly, (name + " is read-only").c_str());
        }
        for (std::string_view path : paths) {
            // An empty entry in a switch list is skipped, so that item switches nothing. An empty
            // plain path is still looked up, because "" is a real node: gunEntered stores the name
            // under it.
            if (path.empty() && !field.switches.empty()) continue;
            QVERIFY2(findGunNode(path) != nullptr, (name + ": no node " + std::string(path)).c_str());
            QVERIFY2(filled.insert(path).second, (name + " fills a node filled before: " + std::string(path)).c_str());
        }
    }
}

// Compares two gun records node by node.
void compareGun(const GunValues& read, const GunValues& expected) {
    // GunValues is indexed by row of the node table; the failure message names the node's path and
    // shows both values in brackets.
    const auto nodes = gunNodes();
    for (std::size_t row = 0; row < nodes.size(); ++row) {
        QVERIFY2(read.at(row) == expected.at(row),
                 (std::string(nodes[row].path) + ": read [" + read.at(row) + "], expected [" + expected.at(row) + "]")
                     .c_str());
    }
}

// Makes a directory current for its lifetime, as the program's own directory is, then restores the former one.
class CurrentDirectory {
public:
    // The former path is captured in the initializer list before setCurrent runs, and the
    // destructor restores it. Copying is deleted so that the restore happens only once.
    explicit CurrentDirectory(const QString& directory) : m_former(QDir::currentPath()) { QDir::setCurrent(directory); }
    ~CurrentDirectory() { QDir::setCurrent(m_former); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    QString m_former;
};

// What a person enters into one control: an edit box's text, or the item chosen in a combo box.
struct Entry {
    std::string_view control;
    std::string_view value;
};

// A combo box is set by finding its item text; the test fails if the text is not among the items.
// Any other control gets its text through the window's setText.
void enter(Window& window, const Entry& entry) {
    if (auto* combo = qobject_cast<QComboBox*>(controlWidget(window, entry.control))) {
        const int index = combo->findText(toQString(entry.value));
        QVERIFY2(index >= 0, std::string(entry.value).c_str());
        combo->setCurrentIndex(index);
    } else {
        window.setText(entry.control, entry.value);
    }
}

// Compares every field the list names between the record read from the window and the one expected.
template <typename Record, typename Choice>
void compareFields(const Record& read, const Record& expected, std::span<const FieldBinding<Record, Choice>> fields) {
    // Only the members a binding names are compared, so record members with no control are left
    // unchecked.
    for (const FieldBinding<Record, Choice>& field : fields) {
        const std::string name(field.control);
        if (field.flag != nullptr) {
            QVERIFY2(read.*field.flag == expected.*field.flag, name.c_str());
        } else if (field.choice != nullptr) {
            QVERIFY2(read.*field.choice == expected.*field.choice, name.c_str());
        } else {
            QVERIFY2(read.*field.text == expected.*field.text,
                     (name + ": read [" + read.*field.text + "], expected [" + expected.*field.text + "]").c_str());
        }
    }
}

// Each text names the field it must reach, so that two controls read in each other's place show up.
constexpr Entry kGunEntries[] = {
    {"编辑框_名称", "名称"},  {"编辑框_手持名称", "手持名称"}, {"编辑框_枪械ID", "101"},   {"编辑框_介绍", "介绍"},
    {"编辑框_后坐力", "102"}, {"编辑框_射出数量", "103"},      {"组合框1", "egg"},         {"编辑框_威力", "104"},
    {"编辑框_射程", "105"},   {"编辑框_子弹精准", "106"},      {"编辑框4", "广播"},        {"编辑框5", "107"},
    {"编辑框_子弹ID", "108"}, {"编辑框_子弹数量", "109"},      {"编辑框_换弹时间", "110"}, {"编辑框_开火间隔", "111"},
    {"编辑框_射速", "112"},   {"编辑框_点射发数", "113"},      {"编辑框_点射间隔", "114"},
};

// The record of kGunEntries, with the pages' starting values and no option chosen.
GunValues gunEntered() {
    // Keys are node paths, and "" is the name node. The 107–110 and 112–114 entries are left out
    // because their controls take no input until an option or fire mode is chosen;
    // gunFormFillsItsRecord adds them row by row.
    GunValues values;
    values[""] = "名称";
    values["Item_Information.Item_Name"] = "手持名称";
    values["Item_Information.Item_Type"] = "101";
    values["Item_Information.Item_Lore"] = "介绍";
    values["Shooting.Recoil_Amount"] = "102";
    values["Shooting.Projectile_Amount"] = "103";
    values["Shooting.Projectile_Type"] = "egg";
    values["Shooting.Projectile_Damage"] = "104";
    values["Shooting.Projectile_Speed"] = "105";
    values["Shooting.Bullet_Spread"] = "106";
    values["Custom_Death_Message.Normal"] = "广播";
    // The 111 from 编辑框_开火间隔 lands here while the mode stays 单发; the fully automatic row clears it
    // again.
    values["Shooting.Delay_Between_Shots"] = "111";
    return values;
}

// Every throwable control is an edit box with no governing option, so all twelve entries reach the
// record set by throwableEntered.
constexpr Entry kThrowableEntries[] = {
    {"编辑框_名称", "名称"},        {"编辑框_手持名称", "手持名称"}, {"编辑框_物品ID", "物品"},
    {"编辑框_武器介绍", "介绍"},    {"编辑框_爆炸威力", "201"},      {"编辑框_爆炸范围", "202"},
    {"编辑框_爆炸延迟", "203"},     {"编辑框_发出去的数量", "204"},  {"编辑框_发出去的东西ID", "205"},
    {"编辑框_炸弹投掷力度", "206"}, {"编辑框_音效", "207"},          {"编辑框_杀人信息", "杀人信息"},
};

// The designated initializers must keep the members' declaration order, as C++ requires.
ThrowableValues throwableEntered() {
    return {.name = "名称",
            .heldName = "手持名称",
            .itemType = "物品",
            .lore = "介绍",
            .explosionPower = "201",
            .explosionRadius = "202",
            .explosionDelay = "203",
            .projectileAmount = "204",
            .projectileSubtype = "205",
            .projectileSpeed = "206",
            .shootSound = "207",
            .deathMessage = "杀人信息"};
}

}  // namespace

// Each private slot is run by QTest as a test, with init before it and cleanup after it; a slot
// ending in _data supplies rows for the slot of the same name.
class WindowsTest : public QObject {
    Q_OBJECT

private:
    // Recreated in init for each test; messages() and kinds() read what it recorded.
    std::unique_ptr<testing::RecordingPresenter> m_presenter;

    const std::vector<std::string>& messages() const { return m_presenter->messages(); }

    // qFatal stops the whole run, since a test cannot go on without its window. Waiting for
    // activation matters because key clicks and Tab walks need keyboard focus inside this window.
    Window& open(const WindowDef& definition) {
        if (!openWindow(definition, nullptr, false)) qFatal("window did not open");
        Window* window = liveWindow(definition);
        QWidget* top = window->topLevel();
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top)) qFatal("window not active");
        return *window;
    }

    // Casts the named control to the widget type the test needs; a missing control or one of
    // another type is fatal.
    template <typename W>
    W* control(Window& window, std::string_view name) {
        auto* widget = qobject_cast<W*>(controlWidget(window, name));
        if (widget == nullptr) qFatal("no control %s", std::string(name).c_str());
        return widget;
    }

    // QTest clicks at the widget's centre when no point is given.
    void click(Window& window, std::string_view name) {
        QTest::mouseClick(controlWidget(window, name), Qt::LeftButton);
    }

    // Returns an empty string when no widget has focus, so a walk that leaves the window shows up
    // as a blank entry.
    QString focusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }

    // The starting widget counts as a step, so steps names come from steps − 1 Tab presses; for
    // example, 3 gives the start and two Tabs.
    QStringList tabWalk(int steps) {
        QStringList visited{focusName()};
        for (int i = 1; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusName();
        }
        return visited;
    }

private Q_SLOTS:
    // Runs before each test, so no presenter or warning setup carries over from the test before.
    void init() {
        testing::failOnToolkitWarnings();
        m_presenter = std::make_unique<testing::RecordingPresenter>();
    }

    void cleanup() {
        // The makers are closed after each test, so a test that opens one does not find the
        // previous test's texts.
        testing::closeAll({&mainMenuWindow(), &gunMakerWindow(), &throwableMakerWindow()});
        m_presenter.reset();
    }

    // Every parent is a group box on the window, every name is unique, and every binding names a control.
    void definitionsAreConsistent_data() {
        // One row per fixed window plus one per module page; each row hands over a pointer to the
        // definition.
        QTest::addColumn<const WindowDef*>("definition");
        QTest::newRow("main menu") << &mainMenuWindow();
        QTest::newRow("gun maker") << &gunMakerWindow();
        QTest::newRow("throwable maker") << &throwableMakerWindow();
        for (std::string_view module : modulesWithPages()) {
            QTest::newRow(("page " + std::string(module)).c_str()) << modulePageWindow(module);
        }
    }
    void definitionsAreConsistent() {
        QFETCH(const WindowDef*, definition);
        std::set<std::string_view> seen;
        for (const ControlDef& c : definition->controls) {
            // A repeated name fails with that name as the message.
            QVERIFY2(seen.insert(c.name).second, std::string(c.name).c_str());
            // Top-level controls need no parent. Nested ones must sit in a top-level group box, so
            // group boxes nest only one deep.
            if (c.parent.empty()) continue;
            bool parentIsGroup = false;
            for (const ControlDef& p : definition->controls)
                if (p.name == c.parent && p.kind == ControlKind::GroupBox && p.parent.empty()) parentIsGroup = true;
            QVERIFY2(parentIsGroup, std::string(c.name).c_str());
        }
        for (const Binding& b : definition->bindings) {
            QVERIFY(b.handler != nullptr);
            // A binding with an empty control name is accepted; any other must name a control
            // counted once above.
            QVERIFY2(b.control.empty() || seen.count(b.control) == 1, std::string(b.control).c_str());
        }
    }

    // Every control a maker reads into its record exists once, fits its field, and fills a field of its own.
    void fieldListsFitTheirWindows() {
        // A failed QVERIFY returns only from the helper, so the slot checks currentTestFailed
        // itself and skips the second list.
        checkGunFieldList(gunMakerWindow(), gunMakerFields());
        if (QTest::currentTestFailed()) return;
        checkFieldList(throwableMakerWindow(), throwableMakerFields());
    }

    // Every node of the plugin's table that the gun maker shows itself names its control's place in the Tab order
    // and the label the window shows for it, so that a refusal names the field the user sees; every other node is on
    // its module's page.
    void gunNodesNameTheirControls() {
        const WindowDef& window = gunMakerWindow();
        // Counts from the end of the control list: with 40 controls, the first is 40 and the last
        // is 1. A name that is not found gives 0, which never equals a node's nonzero Tab order.
        const auto creationNumber = [&window](std::string_view name) {
            for (std::size_t i = 0; i < window.controls.size(); ++i) {
                if (window.controls[i].name == name) return static_cast<int>(window.controls.size() - i);
            }
            return 0;
        };
        // Whether a label with the node's label stands in the control's group box, beside it, or the control is a
        // check box captioned with it.
        const auto labelled = [&window](const GunNode& node, const ControlDef& control) {
            // Compares a prefix, so a caption may carry more text after the node's label.
            if (control.kind == ControlKind::CheckBox) return control.text.substr(0, node.label.size()) == node.label;
            for (const ControlDef& other : window.controls) {
                // Top-level controls have an empty parent, so for them any top-level label with
                // the right text counts.
                if (other.kind == ControlKind::TransLabel && other.parent == control.parent &&
                    other.text.substr(0, node.label.size()) == node.label)
                    return true;
            }
            return false;
        };
        // Returns the first field that fills the node, either by its plain path or as one of its
        // switches.
        const auto controlOf = [&window](const GunNode& node) -> const ControlDef* {
            for (const GunField& field : gunMakerFields()) {
                // A switching field's own path is not counted; only its switch list names the
                // nodes it fills.
                const bool fills =
                    (field.switches.empty() && field.path == node.path) ||
                    std::find(field.switches.begin(), field.switches.end(), node.path) != field.switches.end();
                if (fills) return testing::controlNamed(window, field.control);
            }
            return nullptr;
        };
        for (const GunNode& node : gunNodes()) {
            const std::string label(node.label);
            const ControlDef* control = controlOf(node);
            // A zero Tab order marks a node the gun maker does not show, so no control of this
            // window may fill it.
            if (node.tabOrder == 0) {
                QVERIFY2(control == nullptr, (std::string(node.path) + " has a control of the window").c_str());
                continue;
            }
            QVERIFY2(control != nullptr, (label + ": no control fills the node").c_str());
            QVERIFY2(labelled(node, *control),
                     (label + ": no such label beside " + std::string(control->name)).c_str());
            QVERIFY2(creationNumber(control->name) == node.tabOrder,
                     (label + ": Tab order " + std::to_string(node.tabOrder) + ", window " +
                      std::to_string(creationNumber(control->name)))
                         .c_str());
        }
    }

    // A distinct value in every field, one option ticked or one fire mode chosen at a time: the record read back and
    // the generated definition hold each value in its own node, and a field that takes no input gives nothing.
    void gunFormFillsItsRecord_data() {
        // ticked is the name of one check box to click, or empty; mode is the item text chosen in
        // 组合框_开火方式.
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("mode");
        QTest::newRow("no option") << QString() << u"单发"_qs;
        QTest::newRow("dual wielding") << u"选择框_双枪"_qs << u"单发"_qs;
        QTest::newRow("scope") << u"选择框2"_qs << u"单发"_qs;
        QTest::newRow("ammunition") << u"选择框1"_qs << u"单发"_qs;
        QTest::newRow("fully automatic") << QString() << u"全自动"_qs;
        QTest::newRow("bursts") << QString() << u"点射"_qs;
    }
    void gunFormFillsItsRecord() {
        QFETCH(QString, ticked);
        QFETCH(QString, mode);
        Window& gun = open(gunMakerWindow());
        // Every entry is typed first, including those in disabled boxes, so each option row shows
        // that ticking alone is what makes a value count.
        for (const Entry& entry : kGunEntries) enter(gun, entry);
        if (!ticked.isEmpty()) click(gun, ticked.toStdString());
        const std::string modeText = mode.toStdString();
        enter(gun, {"组合框_开火方式", modeText});
        // Starts from the unticked record and adds only what the row's option or mode brings in.
        GunValues expected = gunEntered();
        if (ticked == u"选择框_双枪"_qs) expected.setOn("Shooting.Dual_Wield", true);
        if (ticked == u"选择框2"_qs) {
            expected.setOn("Scope.Enable", true);
            // 107 is what kGunEntries put into 编辑框5, which only counts while 选择框2 is ticked.
            expected["Scope.Zoom_Amount"] = "107";
        }
        if (ticked == u"选择框1"_qs) {
            expected.setOn("Ammo.Enable", true);
            expected.setOn("Reload.Enable", true);
            expected["Ammo.Ammo_Item_ID"] = "108";
            expected["Reload.Reload_Amount"] = "109";
            expected["Reload.Reload_Duration"] = "110";
        }
        if (mode == u"全自动"_qs) {
            expected.setOn("Fully_Automatic.Enable", true);
            expected["Fully_Automatic.Fire_Rate"] = "112";
            // Fully automatic drops the shot delay even though 111 was typed into its box.
            expected["Shooting.Delay_Between_Shots"].clear();
        }
        if (mode == u"点射"_qs) {
            expected.setOn("Burstfire.Enable", true);
            expected["Burstfire.Shots_Per_Burst"] = "113";
            expected["Burstfire.Delay_Between_Shots_In_Burst"] = "114";
        }

        // Stops after a record mismatch so that the definition comparison does not add a second,
        // noisier failure.
        compareGun(readGunMaker(gun), expected);
        if (QTest::currentTestFailed()) return;
        click(gun, "按钮1");
        // 按钮1 must write the definition built from the same record into the result box.
        QCOMPARE(gun.text("编辑框_结果"), buildGunDefinition(expected));
    }

    void throwableFormFillsItsRecord() {
        Window& thrower = open(throwableMakerWindow());
        for (const Entry& entry : kThrowableEntries) enter(thrower, entry);
        const ThrowableValues expected = throwableEntered();

        // The generic readRecord and compareFields work from the same binding list that
        // fieldListsFitTheirWindows checks.
        compareFields(readRecord(thrower, throwableMakerFields()), expected, throwableMakerFields());
        if (QTest::currentTestFailed()) return;
        click(thrower, "按钮1");
        QCOMPARE(thrower.text("编辑框_结果"), buildThrowableDefinition(expected));
    }

    void mainMenuCaptionAndNotice() {
        Window& menu = open(mainMenuWindow());
        QCOMPARE(menu.topLevel()->windowTitle(), QStringLiteral("Varnick V1.4"));

        // The copy and its one success message come on press. The release and the right click that
        // follow must add nothing, so the count stays at 1.
        QTest::mousePress(controlWidget(menu, "透明标签1"), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(QGuiApplication::clipboard()->text(), toQString(texts::kContactAddress));
        QCOMPARE(messages(), std::vector<std::string>{"已复制!"});
        QCOMPARE(m_presenter->kinds(), std::vector<MessageKind>{MessageKind::Success});
        QTest::mouseRelease(controlWidget(menu, "透明标签1"), Qt::LeftButton, {}, QPoint(30, 30));
        QTest::mouseClick(controlWidget(menu, "透明标签1"), Qt::RightButton, {}, QPoint(30, 30));
        QCOMPARE(messages().size(), std::size_t{1});
    }

    void noticeFitsItsLabel() {
        // The notice must be encodable in code page 936, giving a value, and stay within 194 bytes
        // in that encoding.
        const auto bytes = codePage936Length(texts::kSponsorNotice);
        QVERIFY(bytes.has_value());
        QVERIFY(*bytes <= 194);
        Window& menu = open(mainMenuWindow());
        QWidget* label = controlWidget(menu, "透明标签1");
        // Measured at the label's width with word wrap. CRLF becomes LF so that each line break
        // counts once.
        const QRect needed = QFontMetrics(label->font())
                                 .boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap,
                                               toQString(texts::kSponsorNotice).replace(u"\r\n"_qs, u"\n"_qs));
        QVERIFY2(needed.height() <= label->height(), qPrintable(QString::number(needed.height())));
    }

    void otherMenuButtonsDoNothing() {
        Window& menu = open(mainMenuWindow());
        // Buttons 2 to 5 open no maker and show no message; only 按钮1 and 按钮6 open the two makers.
        for (const char* name : {"按钮2", "按钮3", "按钮4", "按钮5"}) click(menu, name);
        QVERIFY(liveWindow(gunMakerWindow()) == nullptr);
        QVERIFY(liveWindow(throwableMakerWindow()) == nullptr);
        QVERIFY(messages().empty());
        click(menu, "按钮1");
        click(menu, "按钮6");
        QVERIFY(liveWindow(gunMakerWindow()) != nullptr);
        QVERIFY(liveWindow(throwableMakerWindow()) != nullptr);
    }

    void gunGenerateGivesTheInitialRecord() {
        Window& gun = open(gunMakerWindow());
        click(gun, "按钮1");
        // The maker's starting texts; nodes not set here stay empty, so no option or fire mode is
        // in the record.
        GunValues expected;
        expected[""] = "M4A1";
        expected["Item_Information.Item_Name"] = "&eM4A1";
        expected["Item_Information.Item_Lore"] = "m4";
        expected["Item_Information.Item_Type"] = "418";
        expected["Shooting.Projectile_Speed"] = "20";
        expected["Shooting.Projectile_Damage"] = "4";
        expected["Shooting.Projectile_Type"] = "snowball";
        expected["Shooting.Projectile_Amount"] = "1";
        expected["Shooting.Recoil_Amount"] = "1";
        expected["Shooting.Bullet_Spread"] = "1";
        expected["Custom_Death_Message.Normal"] = "&b<shooter> 使用 xxx 把 <victim> 枪毙";
        compareGun(readGunMaker(gun), expected);
        QCOMPARE(gun.text("编辑框_结果"), buildGunDefinition(expected));

        // A further press replaces the result instead of adding to it.
        gun.setText("编辑框_名称", "AK47");
        // The second press rebuilds the result from the changed name alone.
        click(gun, "按钮1");
        expected[""] = "AK47";
        QCOMPARE(gun.text("编辑框_结果"), buildGunDefinition(expected));
    }

    void gunOptionsGovernTheirFields() {
        Window& gun = open(gunMakerWindow());
        // The ammunition boxes take input only while 选择框1 is ticked.
        const std::vector<std::string_view> ammo{"编辑框_子弹ID", "编辑框_子弹数量", "编辑框_换弹时间"};
        for (auto f : ammo) QVERIFY(!gun.isEnabled(f));
        QVERIFY(!gun.isEnabled("编辑框5"));
        // Text set into a disabled box is kept; the last check shows it survives ticking and
        // unticking.
        gun.setText("编辑框_子弹ID", "341");

        click(gun, "选择框1");
        for (auto f : ammo) QVERIFY(gun.isEnabled(f));
        QVERIFY(!gun.isEnabled("编辑框5"));
        // 编辑框5 follows 选择框2 alone, not 选择框1.
        click(gun, "选择框2");
        QVERIFY(gun.isEnabled("编辑框5"));
        click(gun, "选择框1");
        for (auto f : ammo) QVERIFY(!gun.isEnabled(f));
        QCOMPARE(gun.text("编辑框_子弹ID"), std::string("341"));
    }

    // Each fire mode's fields take input only while it is chosen, the shot delay never on a fully automatic gun;
    // every text stays, and going back to a single shot gives the definition it gave before.
    void gunFireModeGovernsItsFields() {
        Window& gun = open(gunMakerWindow());
        auto* mode = control<QComboBox>(gun, "组合框_开火方式");
        const std::vector<std::string_view> fields{"编辑框_开火间隔", "编辑框_射速", "编辑框_点射发数",
                                                   "编辑框_点射间隔"};
        // Returns the enabled state of each box in the order of fields.
        const auto enabled = [&] {
            std::vector<bool> states;
            for (auto f : fields) states.push_back(gun.isEnabled(f));
            return states;
        };
        // In single-shot mode only 开火间隔 takes input.
        QCOMPARE(enabled(), (std::vector<bool>{true, false, false, false}));
        click(gun, "按钮1");
        const std::string single = gun.text("编辑框_结果");
        // Typed while single-shot; it must survive the mode changes and is emptied again before
        // the last comparison.
        gun.setText("编辑框_开火间隔", "4");

        mode->setCurrentIndex(1);
        QCOMPARE(gun.text("组合框_开火方式"), std::string("全自动"));
        QCOMPARE(enabled(), (std::vector<bool>{false, true, false, false}));
        mode->setCurrentIndex(2);
        QCOMPARE(gun.text("组合框_开火方式"), std::string("点射"));
        QCOMPARE(enabled(), (std::vector<bool>{true, false, true, true}));
        QCOMPARE(gun.text("编辑框_开火间隔"), std::string("4"));
        // 射速 keeps its starting text of 10 even while disabled.
        QCOMPARE(gun.text("编辑框_射速"), std::string("10"));

        mode->setCurrentIndex(0);
        QCOMPARE(enabled(), (std::vector<bool>{true, false, false, false}));
        // The initial record has no shot delay, so emptying the box must bring back the first
        // result.
        gun.setText("编辑框_开火间隔", "");
        click(gun, "按钮1");
        QCOMPARE(gun.text("编辑框_结果"), single);
    }

    // Typed into the real gun maker and added: a fire mode's value the plugin would not use is refused, naming the
    // field, with the weapons file untouched; the values it uses go in.
    void gunFireModeValuesAreCheckedOnAdding_data() {
        QTest::addColumn<int>("downs");  // presses of the Down key in 开火方式
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusedLabel");  // empty where the gun is added
        // One Down press chooses 全自动 and two choose 点射, given the item order checked in
        // combosOfferTheirItems. Rows with a label expect a refusal; 射速 16 and the two 射程 rows
        // expect the gun to be added.
        QTest::newRow("射速 17") << 1 << u"编辑框_射速"_qs << u"17"_qs << u"射速"_qs;
        QTest::newRow("射速 0") << 1 << u"编辑框_射速"_qs << u"0"_qs << u"射速"_qs;
        QTest::newRow("射速 8.5") << 1 << u"编辑框_射速"_qs << u"8.5"_qs << u"射速"_qs;
        QTest::newRow("射速 empty") << 1 << u"编辑框_射速"_qs << QString() << u"射速"_qs;
        QTest::newRow("射速 16") << 1 << u"编辑框_射速"_qs << u"16"_qs << QString();
        QTest::newRow("每次点射发数 0") << 2 << u"编辑框_点射发数"_qs << u"0"_qs << u"每次点射发数"_qs;
        QTest::newRow("点射间隔 -1") << 2 << u"编辑框_点射间隔"_qs << u"-1"_qs << u"点射间隔"_qs;
        QTest::newRow("开火间隔 1.5") << 0 << u"编辑框_开火间隔"_qs << u"1.5"_qs << u"开火间隔"_qs;
        QTest::newRow("射程 0") << 0 << u"编辑框_射程"_qs << u"0"_qs << QString();
        QTest::newRow("射程 10000") << 0 << u"编辑框_射程"_qs << u"10000"_qs << QString();
    }
    void gunFireModeValuesAreCheckedOnAdding() {
        QFETCH(int, downs);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusedLabel);
        // The temporary directory stands as the server root, with a weapons file seeded with known
        // bytes, so an untouched file can be compared byte for byte.
        QTemporaryDir server;
        QVERIFY(server.isValid());
        QVERIFY(QDir(server.path()).mkpath(u"plugins/CrackShot/weapons"_qs));
        const QString weapons = server.filePath(u"plugins/CrackShot/weapons/defaultWeapons.yml"_qs);
        const QByteArray former("A: 1\r\n");
        {
            QFile file(weapons);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(former) == former.size());
        }
        // Made current before the window opens and kept for the whole test, so adding writes to
        // the file under this directory.
        const CurrentDirectory inServer(server.path());
        Window& gun = open(gunMakerWindow());
        QWidget* mode = controlWidget(gun, "组合框_开火方式");
        mode->setFocus();
        // Changes the mode with keys, as a user would, instead of setting the index.
        for (int i = 0; i < downs; ++i) QTest::keyClick(mode, Qt::Key_Down);
        auto* box = control<QLineEdit>(gun, field.toStdString());
        box->setFocus();
        // Ctrl+A then Backspace clears the box's starting text; an empty typed value leaves it
        // empty.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, typed);
        // Generates first, then adds with 按钮3.
        click(gun, "按钮1");
        click(gun, "按钮3");

        QFile file(weapons);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        // Both outcomes must show exactly one message.
        QCOMPARE(messages().size(), std::size_t{1});
        const QString shown = toQString(messages()[0]);
        if (refusedLabel.isEmpty()) {
            QCOMPARE(shown, toQString(messages::kAddDone.text));
            // In whichever charset the server reads: the plugin's reader judges the bytes in the core tests.
            QVERIFY(after.startsWith(QByteArray(former + "\r\nM4A1:\r\n")));
        } else {
            // A refusal starts with the field's label and a space and ends with the not-written
            // text, and the file must still hold exactly the seeded bytes.
            QVERIFY2(shown.startsWith(refusedLabel + u' ') && shown.endsWith(toQString(messages::kNotWritten)),
                     qPrintable(shown));
            QCOMPARE(after, former);
        }
    }

    void secondDualWieldBoxChangesNothing() {
        Window& gun = open(gunMakerWindow());
        click(gun, "按钮1");
        const std::string before = gun.text("编辑框_结果");
        // 选择框_双枪1 can be ticked but changes nothing in the definition; only 选择框_双枪 adds
        // Dual_Wield.
        click(gun, "选择框_双枪1");
        QVERIFY(gun.isChecked("选择框_双枪1"));
        click(gun, "按钮1");
        QCOMPARE(gun.text("编辑框_结果"), before);
        click(gun, "选择框_双枪");
        click(gun, "按钮1");
        QVERIFY(gun.text("编辑框_结果").find("Dual_Wield: true") != std::string::npos);
    }

    void combosOfferTheirItems_data() {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("current");
        // Order matters: QCOMPARE checks the exact list, and the current item is checked
        // separately.
        QTest::newRow("the four projectiles, then the plugin's others")
            << u"组合框1"_qs << QStringList{u"arrow"_qs, u"snowball"_qs,    u"fireball"_qs, u"egg"_qs,   u"grenade"_qs,
                                            u"flare"_qs, u"witherskull"_qs, u"energy"_qs,   u"splash"_qs}
            << u"snowball"_qs;
        QTest::newRow("the three fire modes")
            << u"组合框_开火方式"_qs << QStringList{u"单发"_qs, u"全自动"_qs, u"点射"_qs} << u"单发"_qs;
    }
    void combosOfferTheirItems() {
        QFETCH(QString, combo);
        QFETCH(QStringList, items);
        QFETCH(QString, current);
        Window& gun = open(gunMakerWindow());
        auto* box = control<QComboBox>(gun, combo.toStdString());
        QStringList offered;
        for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
        QCOMPARE(offered, items);
        QCOMPARE(gun.text(combo.toStdString()), current.toStdString());
        // A non-editable combo offers only these items, so no other text can be chosen.
        QVERIFY(!box->isEditable());
    }

    void buttonsBeforeGenerating() {
        Window& gun = open(gunMakerWindow());
        // Without a generated result, copy and add each fail with their own message, and 按钮4 fails
        // with 未完成; all three are failures.
        click(gun, "按钮2");
        click(gun, "按钮3");
        click(gun, "按钮4");
        QCOMPARE(messages(), (std::vector<std::string>{std::string(messages::kCopyNothingGenerated.text),
                                                       std::string(messages::kAddNothingGenerated.text), "未完成"}));
        QCOMPARE(m_presenter->kinds(), std::vector<MessageKind>(3, MessageKind::Failure));
    }

    void gunFocusOrder_data() {
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("order");
        // The Tab order in the starting state. Tab skips disabled boxes, so those tied to options
        // or other fire modes are absent.
        const QStringList base{u"编辑框_结果"_qs,     u"按钮2"_qs,           u"按钮3"_qs,           u"编辑框_名称"_qs,
                               u"编辑框_手持名称"_qs, u"编辑框_介绍"_qs,     u"选择框1"_qs,         u"编辑框_射程"_qs,
                               u"编辑框_威力"_qs,     u"编辑框_枪械ID"_qs,   u"按钮1"_qs,           u"编辑框4"_qs,
                               u"选择框2"_qs,         u"组合框1"_qs,         u"编辑框_射出数量"_qs, u"选择框_双枪"_qs,
                               u"编辑框_后坐力"_qs,   u"编辑框_子弹精准"_qs, u"按钮4"_qs,           u"选择框_双枪1"_qs,
                               u"组合框_开火方式"_qs, u"编辑框_开火间隔"_qs};
        QTest::addColumn<int>("mode");
        // The entries of 更多模块 come last, in reading order, then its button that opens a gun (保存修改 takes
        // input only while an opened gun is shown, 其他项 shows only then).
        QStringList entries;
        // The 更多模块 entries are named after each module with a page.
        for (std::string_view module : modulesWithPages()) entries << toQString(module);
        entries << u"按钮_打开"_qs;
        QTest::newRow("as opened, wrapping round")
            << QStringList{} << (base + entries + QStringList{base.first()}) << 0;
        QStringList ammo = base;
        // Each insert goes before the named entry, so the order becomes 编辑框_子弹ID, 编辑框_子弹数量,
        // 编辑框_射程.
        ammo.insert(ammo.indexOf(u"编辑框_射程"_qs), u"编辑框_子弹数量"_qs);
        ammo.insert(ammo.indexOf(u"编辑框_子弹数量"_qs), u"编辑框_子弹ID"_qs);
        ammo.insert(ammo.indexOf(u"按钮4"_qs), u"编辑框_换弹时间"_qs);
        QTest::newRow("ammunition on") << QStringList{u"选择框1"_qs} << ammo << 0;
        QStringList scope = base;
        scope.insert(scope.indexOf(u"组合框1"_qs), u"编辑框5"_qs);
        QTest::newRow("scope on") << QStringList{u"选择框2"_qs} << scope << 0;
        QStringList automatic = base;
        // Fully automatic disables 开火间隔 and enables 射速, so 射速 takes its place.
        automatic.replace(automatic.indexOf(u"编辑框_开火间隔"_qs), u"编辑框_射速"_qs);
        QTest::newRow("fully automatic") << QStringList{} << automatic << 1;
        QStringList bursts = base;
        // Without the module entries, this walk covers only base and the two burst boxes.
        bursts << u"编辑框_点射发数"_qs << u"编辑框_点射间隔"_qs;
        QTest::newRow("bursts") << QStringList{} << bursts << 2;
    }
    void gunFocusOrder() {
        QFETCH(QStringList, checks);
        QFETCH(QStringList, order);
        QFETCH(int, mode);
        Window& gun = open(gunMakerWindow());
        for (const QString& box : checks) click(gun, box.toStdString());
        // Index 0 is 单发, so the rows with no mode set it explicitly too.
        control<QComboBox>(gun, "组合框_开火方式")->setCurrentIndex(mode);
        // Every walk starts from the result box, the first name in each order.
        controlWidget(gun, "编辑框_结果")->setFocus();
        QCOMPARE(tabWalk(int(order.size())), order);
    }

    void gunOpensWithFocusInTheResultBox() {
        open(gunMakerWindow());
        QCOMPARE(focusName(), u"编辑框_结果"_qs);
    }

    void escCloseAndReopenShowsInitialTexts() {
        Window& gun = open(gunMakerWindow());
        gun.setText("编辑框_名称", "AK47");
        click(gun, "选择框1");
        QTest::keyClick(controlWidget(gun, "编辑框_名称"), Qt::Key_Escape);
        // Delivers pending deferred-delete events, so a window scheduled for deletion is destroyed
        // before liveWindow is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(liveWindow(gunMakerWindow()) == nullptr);
        Window& again = open(gunMakerWindow());
        QCOMPARE(again.text("编辑框_名称"), std::string("M4A1"));
        // The reopened window is built afresh: the name, the tick and the ammunition box's state
        // are back at their starting values.
        QVERIFY(!again.isChecked("选择框1"));
        QVERIFY(!again.isEnabled("编辑框_子弹ID"));
    }

    void throwableGenerateGivesTheInitialRecord() {
        Window& thrower = open(throwableMakerWindow());
        click(thrower, "按钮1");
        // The starting throwable record is the default ThrowableValues with only the death message
        // set.
        ThrowableValues expected;
        expected.deathMessage = "&b<shooter> 使用 xxx 把 <victim> 给炸死了";
        QCOMPARE(thrower.text("编辑框_结果"), buildThrowableDefinition(expected));
    }

    void throwableTabOrder() {
        open(throwableMakerWindow());
        // Ends with the first name again, showing that Tab wraps round.
        const QStringList order{u"编辑框_名称"_qs,
                                u"编辑框_手持名称"_qs,
                                u"编辑框_武器介绍"_qs,
                                u"编辑框_结果"_qs,
                                u"编辑框_爆炸威力"_qs,
                                u"编辑框_爆炸范围"_qs,
                                u"按钮1"_qs,
                                u"编辑框_物品ID"_qs,
                                u"编辑框_爆炸延迟"_qs,
                                u"编辑框_发出去的数量"_qs,
                                u"编辑框_发出去的东西ID"_qs,
                                u"编辑框_炸弹投掷力度"_qs,
                                u"编辑框_音效"_qs,
                                u"编辑框_杀人信息"_qs,
                                u"编辑框_名称"_qs};
        QCOMPARE(tabWalk(int(order.size())), order);
    }

    void throwableIntegerFields() {
        Window& thrower = open(throwableMakerWindow());
        auto* speed = control<QLineEdit>(thrower, "编辑框_炸弹投掷力度");
        // The dot is refused and the digits are kept, so "1.5" becomes 15.
        QTest::keyClicks(speed, u"1.5"_qs);
        QCOMPARE(thrower.text("编辑框_炸弹投掷力度"), std::string("15"));

        auto* radius = control<QLineEdit>(thrower, "编辑框_爆炸范围");
        // The box takes at most four characters, both when typed and when pasted: 123456 gives
        // 1234 and 98765 gives 9876.
        QTest::keyClicks(radius, u"123456"_qs);
        QCOMPARE(thrower.text("编辑框_爆炸范围"), std::string("1234"));
        radius->clear();
        QGuiApplication::clipboard()->setText(u"98765"_qs);
        QTest::keyClick(radius, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(thrower.text("编辑框_爆炸范围"), std::string("9876"));
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
