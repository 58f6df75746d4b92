/*
 * Tests the toolkit's Window as a user and a handler would meet it: Tab order, focus, creation and
 * mouse events, check boxes, combo boxes, list boxes, picture buttons, read-only controls, marks,
 * modal windows, the event loop and message boxes. Most tests open a constant definition with
 * openWindow(definition, nullptr, false) and then fetch the live window with
 * liveWindow(definition). Handlers are plain functions that append to the global g_log, which
 * init() resets before each test. cleanup() closes the windows of the shared definitions and then
 * checks that the class-wide RecordingPresenter caught no message, so an unexpected box fails the
 * test instead of blocking it.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/toolkit_test_support.h"
#include "ui/toolkit/owned_window_def.h"
#include "ui/toolkit/picture.h"
#include "ui/toolkit/window.h"

using namespace varnick::ui;
using namespace varnick::ui::testing;

namespace {

// What the test handlers saw, in order.
struct Log {
    // Texts pushed by handlers: "clicked" from onClicked, and a combo box's text from
    // recordControlAndText.
    std::vector<std::string> entries;
    // Counts runs of the creation handler, so a test can tell a reused window from one made again.
    int creations = 0;
    // Starts true, so a false value can only come from onCreatedSetCaption seeing a hidden window.
    bool visibleAtCreation = true;
    // The check box state read inside each of its own events, in firing order.
    std::vector<bool> checkedInClick;
    // A combo box index from onChosen, or a list box's current row from recordChosenRow.
    std::vector<int> chosenItems;
    // Whole events are copied, so tests can read the index, the x and y position and the keys of
    // each one.
    std::vector<Event> mouse;
    // Only the event index of each focus event (kEventFocusIn or kEventFocusOut) is kept.
    std::vector<int> focus;
    std::vector<std::string> firedOn;  // the control each event named, "window" for the window's own
};
// Global because a handler receives only the Window and the Event, with no slot for user data;
// init() assigns a fresh Log before each test, so no test sees another's entries.
Log g_log;

// clang-format off
// Records in stacking order; created e1, 组, g1, label, c2, b3, e4, which is the Tab order.
constexpr ControlDef kTabControls[] = {
    //         name       parent  left top width height  content
    editBox   ("e4",      "",     {  8, 120, 100, 20}),
    button    ("b3",      "",     {  8,  96, 100, 20}, "按钮"),
    checkBox  ("c2",      "",     {  8,  72, 100, 20}, "选择框"),
    transLabel("label",   "",     {  8,  48, 100, 20}, "透明标签"),
    editBox   ("g1",      "组",   {  8,  20,  80, 20}),
    groupBox  ("组",              {120,   0, 100, 60}, "分组"),
    editBox   ("e1",      "",     {  8,   8, 100, 20}, "一"),
};
// clang-format on
constexpr WindowDef kTabWindow{.caption = "Tab", .width = 260, .height = 200, .controls = kTabControls};

// Bound with an empty control name to kEventMain, so it runs as the window's creation event. It
// records whether the top level was already visible and sets a caption that
// creationEventRunsOnceBeforeFirstShow expects at the first Show.
bool onCreatedSetCaption(Window& window, const Event&) {
    ++g_log.creations;
    g_log.visibleAtCreation = window.topLevel()->isVisible();
    window.setCaption("创建时的标题");
    return true;
}

// Reads the state inside the check box's own event, so checkBoxEventSeesNewState can show that a
// handler sees the state after the toggle, not before it.
bool onChecked(Window& window, const Event&) {
    g_log.checkedInClick.push_back(window.isChecked("勾"));
    return true;
}

// Reads the index inside the combo box's event, so a handler is shown to see the newly chosen
// item, not the previous one.
bool onChosen(Window& window, const Event&) {
    g_log.chosenItems.push_back(window.comboIndex("组合"));
    return true;
}

// Returns true, which lets the toolkit go on with the event; compare refuseMouse.
bool recordMouse(Window&, const Event& event) {
    g_log.mouse.push_back(event);
    return true;
}

// Returning false from a left-down handler refuses the press: refusedPressNeverClicks shows that
// the button's kEventMain handler, onClicked, then never runs.
bool refuseMouse(Window&, const Event& event) {
    g_log.mouse.push_back(event);
    return false;
}

// Bound to both focus events of 输入, so their interleaving shows up in g_log.focus.
bool recordFocus(Window&, const Event& event) {
    g_log.focus.push_back(event.index);
    return true;
}

// The click handler of 拒绝; an entry here means a refused press still produced a click.
bool onClicked(Window&, const Event&) {
    g_log.entries.emplace_back("clicked");
    return true;
}

// An empty control name marks the window's own event, stored as "window". In generatedWindow that
// is the creation event, so "window" comes first in every firedOn list of those tests.
bool recordControl(Window&, const Event& event) {
    g_log.firedOn.emplace_back(event.control.empty() ? std::string_view("window") : event.control);
    return true;
}

// A window made at run time from texts that are gone once it is made: a button that shows a state, a combo box with
// a none item, a tooltip, and one handler for every event. Added in creation order: 组, 甲, 乙, 列表, 框.
std::unique_ptr<OwnedWindowDef> generatedWindow() {
    // Every text is built at run time and passed as a temporary, so the tests can show that the
    // definition keeps its own copies and never points at the caller's strings.
    auto definition = std::make_unique<OwnedWindowDef>(std::string("生成") + "的窗口", 300, 200, kDefaultColour);
    // The names vector dies when this function returns, so each use of a name goes through keep().
    std::vector<std::string> names{"甲", "乙", "列表", "框"};
    // Added first, so the group box is created before the controls that name it as their parent.
    definition->add(groupBox("组", {0, 0, 290, 160}, definition->keep(std::string("分") + "组")));
    // showingState gives a button a checked state that clicks leave alone (see
    // stateButtonKeepsItsStateOnClick).
    definition->add(button(definition->keep(names[0]), "组", {8, 20, 80, 24}, "开关").showingState());
    // The tooltip holds tags, an entity and a newline; generatedWindowOwnsItsTexts expects these
    // shown literally, with the newline as a line break.
    definition->add(button(definition->keep(names[1]), "组", {96, 20, 80, 24}, "按钮")
                        .withToolTip(definition->keep(std::string("提示 <b>\"文字\"</b>\n") + "&amp; 第二行")));
    // Local item strings; both each item and the vector of their views are kept, because the combo
    // box stores views only.
    const std::vector<std::string> items{"arrow", "snowball", "fireball"};
    std::vector<std::string_view> kept;
    for (const std::string& item : items) kept.push_back(definition->keep(item));
    // Stored index -1 with a none item: the none item is shown first, "(不写)", and stands for index
    // -1.
    definition->add(comboBox(definition->keep(names[2]), "组", {8, 52, 120, 20}, definition->keep(kept), -1)
                        .withNoneItem(definition->keep(std::string("(不") + "写)")));
    definition->add(editBox(definition->keep(names[3]), "组", {8, 80, 120, 20}));
    // The name passed to bind is kept again, since the names vector is gone once the function
    // returns.
    for (const std::string& name : names) definition->bind({definition->keep(name), kEventMain, recordControl});
    // An empty control name binds the window's own kEventMain, the creation event.
    definition->bind({{}, kEventMain, recordControl});
    return definition;
}

// Four items, so the last index is 3: the stored index 9 of 越界 is clamped to 3, "egg".
constexpr std::string_view kItems[] = {"arrow", "snowball", "fireball", "egg"};

// clang-format off
constexpr ControlDef kEventControls[] = {
    //          name        parent  left top width height  content
    transLabel ("标签",     "",     {  8,   8, 120, 16}, "双击这里"),
    checkBox   ("勾",       "",     {  8,  32, 120, 16}, "是否双枪"),
    comboBox   ("组合",     "",     {  8,  56, 120, 20}, kItems, 1),
    comboBox   ("越界",     "",     {  8,  80, 120, 20}, kItems, 9),
    comboBox   ("未选",     "",     {  8, 104, 120, 20}, kItems, -1),
    button     ("拒绝",     "",     {  8, 128, 120, 24}, "按下被拒绝"),
    editBox    ("输入",     "",     {  8, 160, 120, 16}),
};

// The row with an empty control name is the creation event. 拒绝 has two bindings: the left-down
// refuser and the click handler, so one test can check that a refused press blocks the click.
constexpr Binding kEventBindings[] = {
    //  control   event              handler
    {"",       kEventMain,        onCreatedSetCaption},
    {"勾",     kEventMain,        onChecked},
    {"组合",   kEventMain,        onChosen},
    {"标签",   kEventLeftDown,    recordMouse},
    {"标签",   kEventLeftUp,      recordMouse},
    {"标签",   kEventDoubleClick, recordMouse},
    {"标签",   kEventRightDown,   recordMouse},
    {"拒绝",   kEventLeftDown,    refuseMouse},
    {"拒绝",   kEventMain,        onClicked},
    {"输入",   kEventFocusIn,     recordFocus},
    {"输入",   kEventFocusOut,    recordFocus},
};
// clang-format on
constexpr WindowDef kEventWindow{
    .caption = "事件", .width = 300, .height = 240, .controls = kEventControls, .bindings = kEventBindings};

// Reads the control's text inside the event, so a test can tell whether the new item is already
// current when the handler runs.
bool recordControlAndText(Window& window, const Event& event) {
    g_log.firedOn.emplace_back(event.control);
    g_log.entries.push_back(window.text(event.control));
    return true;
}

// The row passed to the handler is the list's current row at the time of the event.
bool recordChosenRow(Window& window, const Event& event) {
    g_log.firedOn.emplace_back(event.control);
    g_log.chosenItems.push_back(window.currentRow(event.control));
    return true;
}

// clang-format off
constexpr ListColumn kColumns[] = {{"文件", 90}, {"名称", 80}, {"说明", 0}};
// Holds one control of each kind that takes input, plus a list box; used by the list box,
// read-only, mark and combo text tests.
constexpr ControlDef kFormControls[] = {
    //          name        parent  left top width height  content
    editBox    ("值",       "",     {  8,   8, 120, 20}, "4.5"),
    comboBox   ("类型",     "",     {  8,  32, 120, 20}, kItems, 1),
    checkBox   ("开关",     "",     {  8,  56, 120, 20}, "是否开启"),
    listBox    ("清单",     "",     {  8,  80, 280, 120}, kColumns),
    button     ("按钮",     "",     {  8, 204, 120, 24}, "打开"),
};
// 按钮 has no binding, so only the four controls bound here can add to g_log.firedOn.
constexpr Binding kFormBindings[] = {
    //  control   event              handler
    {"值",     kEventMain,        recordControl},
    {"类型",   kEventMain,        recordControlAndText},
    {"开关",   kEventMain,        recordControl},
    {"清单",   kEventMain,        recordChosenRow},
};
// clang-format on
constexpr WindowDef kFormWindow{
    .caption = "表单", .width = 300, .height = 270, .controls = kFormControls, .bindings = kFormBindings};

// Each row holds its cells, a tooltip and a greyed flag. Row 0 has a tooltip; row 1 has an empty
// one, which the model reports as no tooltip at all; row 2 is greyed.
std::vector<ListRow> threeRows() {
    return {{{"a.yml", "AK-47", "能打开"}, "第一行的提示", false},
            {{"a.yml", "M4A1", ""}, "", false},
            {{"broken.yml", "", "第3行有格式错误"}, "", true}};
}

// clang-format off
constexpr ControlDef kGrowControls[] = {
    groupBox("右下", {0, 0, 140, 90}, "超出"),
};
// clang-format on
constexpr WindowDef kGrowWindow{.caption = "大", .width = 100, .height = 80, .controls = kGrowControls};
// Neither window has controls, so their sizes come from the stored width and height alone.
constexpr WindowDef kModalWindow{.caption = "模态", .width = 200, .height = 100};
// The stored 200 x 100 comes out as a 194 x 71 client area, so the stored frame takes 6 pixels
// across and 29 down.
constexpr WindowDef kEmptyWindow{.caption = "空", .width = 200, .height = 100};

// Records the title that each top-level widget carries when it is first shown.
class ShowTitleRecorder : public QObject {
public:
    // One entry for each Show of a top-level widget, so a second Show would show up as a second
    // title.
    QStringList titles;

protected:
    // Installed on qApp, it sees events of every object; it returns false, so nothing is consumed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only Show events of windows count; child widgets also get Show, and counting them would
        // add their titles.
        if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow()) {
            titles << widget->windowTitle();
        }
        return false;
    }
};

// A control's widget carries its name as objectName, so this returns the control's name, or an
// empty string when nothing has the focus.
QString focusName(const Window& window) {
    QWidget* focus = window.topLevel()->focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

}  // namespace

// QtTest runs each private slot as a test, calling init() before and cleanup() after each one, and
// calls a slot's _data function first to supply its rows.
class ToolkitWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sets the program's default font, and keeps the application running when a test closes its
    // last window.
    void initTestCase() { prepareApplication(); }

    // Warnings are made failures for each test as it starts, as the helper requires, then the
    // shared log is cleared.
    void init() {
        failOnToolkitWarnings();
        g_log = Log{};
    }

    // closeAll skips definitions that are not open and flushes deferred deletes, so the next
    // openWindow makes a new window. Tests with a local definition close their own window, since
    // this list holds only the shared ones.
    void cleanup() {
        closeAll({&kTabWindow, &kEventWindow, &kGrowWindow, &kModalWindow, &kEmptyWindow, &kFormWindow});
        QVERIFY(m_presenter.messages().empty());
    }

    // Each row lists controls to disable and to hide, the Tab direction, and the names expected
    // after each press; the number of presses is the length of that list.
    void tabOrder_data() {
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QStringList>("visited");

        // From e1: g1, c2, b3, e4, then back to e1 and on to g1. The label and the group box
        // itself are no tab stops.
        QTest::newRow("forward in creation order, wrapping")
            << QStringList() << QStringList() << false
            << QStringList{u"g1"_qs, u"c2"_qs, u"b3"_qs, u"e4"_qs, u"e1"_qs, u"g1"_qs};
        // Shift+Tab from e1 goes straight to e4, the last stop, and works back to e1.
        QTest::newRow("backward, wrapping")
            << QStringList() << QStringList() << true << QStringList{u"e4"_qs, u"b3"_qs, u"c2"_qs, u"g1"_qs, u"e1"_qs};
        // c2 is disabled after opening, so the order must follow enabled state at run time.
        QTest::newRow("disabled control skipped")
            << QStringList{u"c2"_qs} << QStringList() << false << QStringList{u"g1"_qs, u"b3"_qs, u"e4"_qs, u"e1"_qs};
        QTest::newRow("hidden control skipped")
            << QStringList() << QStringList{u"b3"_qs} << false << QStringList{u"g1"_qs, u"c2"_qs, u"e4"_qs, u"e1"_qs};
        // Hiding 组 hides g1 within it, so the first press from e1 lands on c2.
        QTest::newRow("controls of a hidden group box skipped")
            << QStringList() << QStringList{u"组"_qs} << false << QStringList{u"c2"_qs, u"b3"_qs, u"e4"_qs, u"e1"_qs};
        // Run backward so that g1 would have been reached just before e1; the expected list has no
        // g1.
        QTest::newRow("controls of a disabled group box skipped")
            << QStringList{u"组"_qs} << QStringList() << true << QStringList{u"e4"_qs, u"b3"_qs, u"c2"_qs, u"e1"_qs};
    }

    void tabOrder() {
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, hidden);
        QFETCH(bool, backward);
        QFETCH(QStringList, visited);

        // The window is opened without a parent and not modal, as in most tests here.
        QVERIFY(openWindow(kTabWindow, nullptr, false));
        Window* window = liveWindow(kTabWindow);
        QVERIFY(window != nullptr);
        QCOMPARE(focusName(*window), u"e1"_qs);  // the first tab stop in creation order takes the focus
        // The changes are made on the live window after the focus has settled on e1.
        for (const QString& name : disabled) {
            window->setEnabled(name.toStdString(), false);
        }
        for (const QString& name : hidden) {
            window->setVisible(name.toStdString(), false);
        }
        QStringList seen;
        // Each press goes to the widget that holds the focus right now, as a real key press would.
        for (qsizetype press = 0; press < visited.size(); ++press) {
            QTest::keyClick(window->topLevel()->focusWidget(), Qt::Key_Tab,
                            backward ? Qt::ShiftModifier : Qt::NoModifier);
            seen << focusName(*window);
        }
        QCOMPARE(seen, visited);
    }

    // e1 → Tab → g1 → Tab → b3 (c2 skipped while disabled); once c2 is enabled again, Shift+Tab
    // from b3 must reach c2, not g1.
    void tabReachesControlEnabledAgain() {
        QVERIFY(openWindow(kTabWindow, nullptr, false));
        Window* window = liveWindow(kTabWindow);
        window->setEnabled("c2", false);
        QTest::keyClick(window->topLevel()->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(window->topLevel()->focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(*window), u"b3"_qs);
        window->setEnabled("c2", true);
        QTest::keyClick(window->topLevel()->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(*window), u"c2"_qs);
    }

    void firstFocusSkipsDisabledAndLabels() {
        // The label sits first in creation order but is no tab stop; nothing else can take the focus here.
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        QCOMPARE(focusName(*liveWindow(kEventWindow)), u"输入"_qs);
    }

    // One row per kind of focused control, including one inside a group box, since each widget
    // gets the key first.
    void escapeClosesWithoutAsking_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("from an edit box") << u"e1"_qs;
        QTest::newRow("from an edit box in a group box") << u"g1"_qs;
        QTest::newRow("from a button") << u"b3"_qs;
        QTest::newRow("from a check box") << u"c2"_qs;
    }

    // The QPointer turns null only when the top level is destroyed, so the test checks
    // destruction, not only hiding.
    void escapeClosesWithoutAsking() {
        QFETCH(QString, control);
        QVERIFY(openWindow(kTabWindow, nullptr, false));
        Window* window = liveWindow(kTabWindow);
        QPointer<QWidget> top = window->topLevel();
        QWidget* target = controlWidget(*window, control.toStdString());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        // Escape has already taken the window out of liveWindow, before any deferred delete runs.
        QVERIFY(liveWindow(kTabWindow) == nullptr);
        // Runs the pending deleteLater so the QPointer can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(top.isNull());
        // Closing with Escape shows no message box, so the presenter has recorded none.
        QVERIFY(m_presenter.messages().empty());
    }

    // The filter is installed before openWindow, so the first Show is seen; the single recorded
    // title shows that the handler's caption was set before the window first appeared.
    void creationEventRunsOnceBeforeFirstShow() {
        ShowTitleRecorder recorder;
        qApp->installEventFilter(&recorder);
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        qApp->removeEventFilter(&recorder);
        QCOMPARE(g_log.creations, 1);
        QCOMPARE(g_log.visibleAtCreation, false);
        QCOMPARE(recorder.titles, QStringList{u"创建时的标题"_qs});
        QCOMPARE(liveWindow(kEventWindow)->caption(), std::string("创建时的标题"));
    }

    // The text typed and the check set before the second openWindow are still there: the same
    // Window is returned and no creation event runs.
    void openingAnOpenDefinitionKeepsItsWindow() {
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        Window* first = liveWindow(kEventWindow);
        typeText(controlWidget(*first, "输入"), u"typed"_qs);
        first->setChecked("勾", true);
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        QCOMPARE(liveWindow(kEventWindow), first);
        QCOMPARE(g_log.creations, 1);
        QCOMPARE(first->text("输入"), std::string("typed"));
        QVERIFY(first->isChecked("勾"));
    }

    // closeAll destroys the window, so opening again runs the creation event a second time and
    // shows the stored, empty state.
    void reopeningAfterCloseStartsFresh() {
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        typeText(controlWidget(*liveWindow(kEventWindow), "输入"), u"typed"_qs);
        liveWindow(kEventWindow)->setChecked("勾", true);
        closeAll({&kEventWindow});
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        QCOMPARE(g_log.creations, 2);
        QCOMPARE(liveWindow(kEventWindow)->text("输入"), std::string());
        QVERIFY(!liveWindow(kEventWindow)->isChecked("勾"));
    }

    // Two clicks and a Space give true, false, true; the last setChecked adds no entry, since a
    // change made in code fires no event.
    void checkBoxEventSeesNewState() {
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        QWidget* box = controlWidget(*liveWindow(kEventWindow), "勾");
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(box, Qt::LeftButton);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        liveWindow(kEventWindow)->setChecked("勾", false);  // a handler's change is no click
        QCOMPARE(g_log.checkedInClick, (std::vector<bool>{true, false, true}));
    }

    // Choosing another item fires the combo box's event 0 once, with the new item current; the stored one does not.
    void comboBoxEventSeesNewItem() {
        // 组合 starts at stored index 1.
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        auto* combo = qobject_cast<QComboBox*>(controlWidget(*liveWindow(kEventWindow), "组合"));
        combo->setFocus();
        // 1 → 2 → 3; the third Down is already at the last item and fires nothing; Up gives 2. So
        // the log is {2, 3, 2}.
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);  // already the last item
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(g_log.chosenItems, (std::vector<int>{2, 3, 2}));
    }

    // QTest::mouseDClick sends press, release, press, release; the toolkit reports the second
    // press as a double click, so four events arrive.
    void doubleClickReportsSecondPressAsDoubleClick() {
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        Window* window = liveWindow(kEventWindow);
        // The window must be exposed so that an event sent to its window handle reaches the widget
        // under the point.
        QVERIFY(QTest::qWaitForWindowExposed(window->topLevel()));
        QWidget* label = controlWidget(*window, "标签");
        const QPoint inLabel(5, 6);
        // The point is mapped into the top level, but the recorded x and y must come back relative
        // to the label, as the first event's (5, 6) shows.
        QTest::mouseDClick(window->topLevel()->windowHandle(), Qt::LeftButton, Qt::ShiftModifier,
                           label->mapTo(window->topLevel(), inLabel));
        std::vector<int> indices;
        for (const Event& event : g_log.mouse) {
            indices.push_back(event.index);
        }
        QCOMPARE(indices, (std::vector<int>{kEventLeftDown, kEventLeftUp, kEventDoubleClick, kEventLeftUp}));
        QCOMPARE(g_log.mouse.front().x, inLabel.x());
        QCOMPARE(g_log.mouse.front().y, inLabel.y());
        QCOMPARE(g_log.mouse.front().keys, kKeyShift);
    }

    // Ctrl and Alt held together give kKeyCtrl | kKeyAlt in one event; a press alone adds only a
    // right-down.
    void mouseKeyStateSumsModifiers() {
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        QWidget* label = controlWidget(*liveWindow(kEventWindow), "标签");
        QTest::mousePress(label, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, QPoint(3, 4));
        QCOMPARE(g_log.mouse.size(), std::size_t{1});
        QCOMPARE(g_log.mouse[0].index, kEventRightDown);
        QCOMPARE(g_log.mouse[0].keys, kKeyCtrl | kKeyAlt);
    }

    // Waiting for activation lets the initial focus on 输入 produce the first FocusIn; moving to 勾
    // gives FocusOut, and returning gives FocusIn again.
    void focusEventsFollowTheFocus() {
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        Window* window = liveWindow(kEventWindow);
        QVERIFY(QTest::qWaitForWindowActive(window->topLevel()));
        QCOMPARE(QApplication::focusWidget(), controlWidget(*window, "输入"));
        controlWidget(*window, "勾")->setFocus(Qt::MouseFocusReason);
        controlWidget(*window, "输入")->setFocus(Qt::TabFocusReason);
        QCOMPARE(g_log.focus, (std::vector<int>{kEventFocusIn, kEventFocusOut, kEventFocusIn}));
    }

    // The one recorded event is the refused press; since onClicked never ran, entries stays empty.
    void refusedPressNeverClicks() {
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        QTest::mouseClick(controlWidget(*liveWindow(kEventWindow), "拒绝"), Qt::LeftButton);
        QCOMPARE(g_log.mouse.size(), std::size_t{1});
        QVERIFY(g_log.entries.empty());
    }

    // Each row is a control, the index the window reports, and the text it shows.
    void comboBoxShowsStoredItemAndRefusesTyping_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("stored index 1 shows the second item") << u"组合"_qs << 1 << u"snowball"_qs;
        // Nine is beyond the four items, so the box shows index 3, "egg".
        QTest::newRow("an index beyond the list is clamped to the last") << u"越界"_qs << 3 << u"egg"_qs;
        QTest::newRow("-1 shows none") << u"未选"_qs << -1 << QString();
    }

    // The combo box is not editable, so typed letters neither enter text nor change the reported
    // text.
    void comboBoxShowsStoredItemAndRefusesTyping() {
        QFETCH(QString, control);
        QFETCH(int, index);
        QFETCH(QString, text);
        QVERIFY(openWindow(kEventWindow, nullptr, false));
        Window* window = liveWindow(kEventWindow);
        const std::string name = control.toStdString();
        QCOMPARE(window->comboIndex(name), index);
        QCOMPARE(toQString(window->text(name)), text);
        auto* combo = qobject_cast<QComboBox*>(controlWidget(*window, name));
        QVERIFY(!combo->isEditable());
        combo->setFocus();
        QTest::keyClicks(combo, u"xyz"_qs);
        QCOMPARE(toQString(window->text(name)), text);
    }

    // The open list's rows are taller than a plain list's by the stored extra height, and the list shows as many
    // rows as fit between the box's top and the list's reach.
    void comboBoxListHasStoredRowsAndReach() {
        // Twelve items, enough to need more rows than the list can show at once.
        constexpr std::string_view kManyItems[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
        ControlDef controls[] = {comboBox("长列表", "", {8, 8, 120, 20}, kManyItems, 0)};
        // The extra height is set on the record after the factory call, which this ControlDef
        // field permits.
        controls[0].extraRowHeight = 3;
        const WindowDef definition{.caption = "列表", .width = 200, .height = 300, .controls = controls};
        QVERIFY(openWindow(definition, nullptr, false));
        Window* window = liveWindow(definition);
        auto* combo = qobject_cast<QComboBox*>(controlWidget(*window, "长列表"));

        combo->showPopup();
        // The popup can open asynchronously, so QTRY_VERIFY polls until the view is visible.
        QTRY_VERIFY(combo->view()->isVisible());
        const int rowHeight = combo->view()->sizeHintForRow(0);
        const QStyleOptionViewItem option;
        // A plain row height comes from a default delegate with a default option; the box's rows
        // must be this plus the stored 3.
        const int plainRowHeight = QStyledItemDelegate().sizeHint(option, combo->model()->index(0, 0)).height();
        QCOMPARE(rowHeight, plainRowHeight + 3);
        // The visible count is the whole rows that fit in 160 less the box's own height; for
        // example, a box 20 high with rows 17 high gives 140 / 17 = 8.
        QCOMPARE(combo->maxVisibleItems(), (160 - combo->height()) / rowHeight);
        combo->hidePopup();
        // The definition is local and not in cleanup's list, so this test closes and destroys its
        // window itself.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void pictureButtonShowsNoCaption() {
        QTemporaryDir directory;
        const QString path = directory.filePath(u"picture.png"_qs);
        // A solid red 20 x 10 picture with one transparent pixel at (0, 0), to check blending over
        // the button face.
        QImage picture(20, 10, QImage::Format_ARGB32);
        picture.fill(qRgba(200, 10, 10, 255));
        picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
        QVERIFY(picture.save(path));
        const std::string file = path.toStdString();
        ControlDef controls[] = {pictureButton("图", "", {4, 4, 60, 30}, file)};
        // A caption set on the record after the factory call; the button must still show no text.
        controls[0].text = "存着的标题";
        const WindowDef definition{.caption = "图", .width = 100, .height = 80, .controls = controls};

        QVERIFY(openWindow(definition, nullptr, false));
        Window* window = liveWindow(definition);
        auto* button = qobject_cast<QPushButton*>(controlWidget(*window, "图"));
        QCOMPARE(button->text(), QString());
        QCOMPARE(button->iconSize(), QSize(20, 10));
        // setText keeps the text for reading back through window->text, but the button stays
        // without a caption.
        window->setText("图", "新标题");
        QCOMPARE(button->text(), QString());
        QCOMPARE(window->text("图"), std::string("新标题"));
        const QImage shown = button->icon().pixmap(QSize(20, 10)).toImage();
        // The transparent pixel shows as the button face colour, and the opaque ones keep their
        // red.
        QCOMPARE(QColor(shown.pixel(0, 0)), button->palette().color(QPalette::Button));
        QCOMPARE(QColor(shown.pixel(5, 5)), QColor(200, 10, 10));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each row is a pixel, a face colour and the expected opaque result, each channel being alpha
    // times the pixel plus (255 - alpha) times the face, over 255, rounded.
    void blendOverFace_data() {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<QRgb>("face");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("transparent shows the face")
            << qRgba(66, 29, 226, 0) << qRgb(240, 240, 240) << qRgb(240, 240, 240);
        QTest::newRow("opaque keeps its colour") << qRgba(66, 29, 226, 255) << qRgb(240, 240, 240) << qRgb(66, 29, 226);
        // 128/255 of 255 plus 127/255 of 0 is 128.0; of 0 over 240 it is 119.53, rounded to 120.
        QTest::newRow("half over black") << qRgba(255, 255, 255, 128) << qRgb(0, 0, 0) << qRgb(128, 128, 128);
        // Green: 128/255 of 100 is 50.20 plus 119.53 from the face, 169.73, rounded to 170; blue:
        // 128 plus 119.53 is 247.53, rounded to 248.
        QTest::newRow("half over the face") << qRgba(0, 100, 255, 128) << qRgb(240, 240, 240) << qRgb(120, 170, 248);
        // Alpha 1 over white: 254/255 of 255 is 254, and the black pixel adds 0.
        QTest::newRow("nearly transparent") << qRgba(0, 0, 0, 1) << qRgb(255, 255, 255) << qRgb(254, 254, 254);
    }

    void blendOverFace() {
        QFETCH(QRgb, pixel);
        QFETCH(QRgb, face);
        QFETCH(QRgb, expected);
        // A 1 x 1 picture with one pixel, so the blend of that pixel alone is read back.
        QImage picture(1, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, pixel);
        const QImage blended = varnick::ui::blendOverFace(picture, QColor(face));
        QCOMPARE(QColor(blended.pixel(0, 0)), QColor(expected));
        // The result is opaque, with no alpha channel left.
        QVERIFY(!blended.hasAlphaChannel());
    }

    void clientAreaGrowsToItsControls() {
        QVERIFY(openWindow(kGrowWindow, nullptr, false));
        QWidget* top = liveWindow(kGrowWindow)->topLevel();
        // The stored frame leaves 94 x 51; the group box reaches 140 x 90.
        QCOMPARE(top->size(), QSize(140, 90));
        // With no controls to reach beyond it, the stored 200 x 100 less the frame gives 194 x 71.
        QVERIFY(openWindow(kEmptyWindow, nullptr, false));
        QCOMPARE(liveWindow(kEmptyWindow)->topLevel()->size(), QSize(194, 71));
    }

    // Integer division rounds the centring down: a screen 1023 wide puts the left edge at (1023 -
    // 200) / 2 = 411.
    void windowIsCentredByIntegerHalves() {
        QVERIFY(openWindow(kEmptyWindow, nullptr, false));
        QWidget* top = liveWindow(kEmptyWindow)->topLevel();
        const QRect screen = top->screen()->geometry();
        // Outer 200 x 100 with the stored frame; the offscreen platform draws none of its own.
        QCOMPARE(top->pos(), QPoint(screen.x() + (screen.width() - 200) / 2, screen.y() + (screen.height() - 100) / 2));
    }

    // g1's position is relative to its group box, and its widget is a child of the box's widget.
    void controlsSitInTheirParents() {
        QVERIFY(openWindow(kTabWindow, nullptr, false));
        Window* window = liveWindow(kTabWindow);
        QWidget* inGroup = controlWidget(*window, "g1");
        QCOMPARE(inGroup->parentWidget(), controlWidget(*window, "组"));
        QCOMPARE(inGroup->pos(), QPoint(8, 20));
        QCOMPARE(inGroup->objectName(), u"g1"_qs);
        // controlWidget goes straight to findChild, so an unknown name gives nullptr here without
        // the toolkit's warning.
        QVERIFY(controlWidget(*window, "没有") == nullptr);
    }

    void stackingPutsTheFirstRecordOnTop() {
        // Two overlapping labels: the earlier record must receive the press.
        constexpr static ControlDef controls[] = {
            transLabel("上", "", {0, 0, 50, 20}, "上"),
            transLabel("下", "", {0, 0, 50, 20}, "下"),
        };
        // Two labels cover the same rectangle; childAt returns the topmost widget at a point.
        constexpr static WindowDef definition{.caption = "叠", .width = 100, .height = 80, .controls = controls};
        QVERIFY(openWindow(definition, nullptr, false));
        QWidget* top = liveWindow(definition)->topLevel();
        QCOMPARE(top->childAt(10, 10)->objectName(), u"上"_qs);
        // The definition is local, so the test closes its own window; cleanup does not list it.
        closeAll({&definition});
    }

    // openWindow with true does not return until the modal window closes, so the checks run in a
    // zero timer that fires inside the modal window's loop.
    void modalWindowBlocksUntilClosed() {
        QVERIFY(openWindow(kEmptyWindow, nullptr, false));
        Window* owner = liveWindow(kEmptyWindow);
        bool blockedWhileOpen = false;
        QTimer::singleShot(0, [&] {
            Window* modal = liveWindow(kModalWindow);
            // Blocked means the modal is Qt's active modal widget and its top level is parented to
            // the owner's.
            blockedWhileOpen = modal != nullptr && QApplication::activeModalWidget() == modal->topLevel() &&
                               modal->topLevel()->parentWidget() == owner->topLevel();
            if (modal != nullptr) {
                modal->close();
            }
        });
        // The timer closes the modal window, which lets this call return; the lambda's references
        // point at locals that are still alive until then.
        QVERIFY(openWindow(kModalWindow, owner, true));
        QVERIFY(blockedWhileOpen);
        QVERIFY(liveWindow(kModalWindow) == nullptr);
        QVERIFY(liveWindow(kEmptyWindow) == owner);
    }

    // Qt reads & in a button caption as a mnemonic marker, so the toolkit shows it doubled;
    // window->text still returns the stored "A&B".
    void captionsShowAmpersandsAsTheyAre() {
        constexpr static ControlDef controls[] = {
            button("按钮", "", {0, 0, 80, 24}, "A&B"),
            transLabel("标签", "", {0, 30, 80, 16}, "C&D"),
        };
        constexpr static WindowDef definition{.caption = "&", .width = 100, .height = 80, .controls = controls};
        QVERIFY(openWindow(definition, nullptr, false));
        Window* window = liveWindow(definition);
        QCOMPARE(qobject_cast<QPushButton*>(controlWidget(*window, "按钮"))->text(), u"A&&B"_qs);
        QCOMPARE(window->text("按钮"), std::string("A&B"));
        // A label keeps its ampersand and its CRLF line break when read back.
        window->setText("标签", "E&F\r\nG");
        QCOMPARE(window->text("标签"), std::string("E&F\r\nG"));
        closeAll({&definition});
    }

    // prepareApplication turned quitting on the last window off; this test turns it on, then back
    // off after the loop returns, so later tests are unaffected.
    void eventLoopEndsWhenTheLastWindowCloses() {
        QGuiApplication::setQuitOnLastWindowClosed(true);
        bool firstClosedLoopStillRunning = false;
        // Both windows are opened inside the loop. Closing the first must not end the loop: the
        // nested timer still runs, notes that, and closes the second, which ends the loop.
        QTimer::singleShot(0, [&] {
            QVERIFY(openWindow(kTabWindow, nullptr, false));
            QVERIFY(openWindow(kEmptyWindow, nullptr, false));
            liveWindow(kTabWindow)->close();
            QTimer::singleShot(0, [&] {
                firstClosedLoopStillRunning = true;
                liveWindow(kEmptyWindow)->close();
            });
        });
        bool timedOut = false;
        // If the loop never ended, this quits it after 30 seconds and the test fails on timedOut.
        QTimer safety;  // a safety net, not a measurement
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::quit();
        });
        safety.start(30000);
        // exec returns 0 when the loop is ended by the last window closing.
        QCOMPARE(QCoreApplication::exec(), 0);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(!timedOut);
        QVERIFY(firstClosedLoopStillRunning);
    }

    // A nested recorder replaces m_presenter's for its lifetime and restores it on destruction, so
    // these two messages do not reach the class-wide check in cleanup.
    void messagesGoThroughThePresenter() {
        RecordingPresenter recorder;
        QtDesktopServices services;
        // The free showMessage and QtDesktopServices::showMessage both reach the presenter, in the
        // order they were called, with their kinds.
        showMessage({varnick::MessageKind::Success, "一"});
        services.showMessage({varnick::MessageKind::Failure, "二\r\n三"});
        QCOMPARE(recorder.messages(), (std::vector<std::string>{"一", "二\r\n三"}));
        QCOMPARE(recorder.kinds(), (std::vector{varnick::MessageKind::Success, varnick::MessageKind::Failure}));
    }

    // The real box, read while it waits for the user: the kind's icon, the text with plain line breaks, and one
    // button "确定" that dismisses it.
    void messageBoxShowsTheKindsIconAndOneChineseButton_data() {
        // Each row pairs a message kind with the icon its box must show.
        QTest::addColumn<varnick::MessageKind>("kind");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("success: information") << varnick::MessageKind::Success << QMessageBox::Information;
        QTest::newRow("refusal or failure: warning") << varnick::MessageKind::Failure << QMessageBox::Warning;
    }
    // The recording presenter is swapped out for an empty one so the real box is shown, then put
    // back at the end.
    void messageBoxShowsTheKindsIconAndOneChineseButton() {
        QFETCH(varnick::MessageKind, kind);
        QFETCH(QMessageBox::Icon, icon);
        const MessagePresenter recording = setMessagePresenter({});
        QPointer<QMessageBox> seen;
        QStringList buttons;
        QString title;
        QString text;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        // The timer fires inside the box's own modal loop; it reads what is shown, then clicks OK
        // so showMessage returns.
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no modal box there is nothing to read, buttons stays empty, and QVERIFY2 fails
            // the test.
            if (seen.isNull()) return;
            for (QAbstractButton* button : seen->buttons()) buttons << button->text();
            title = seen->windowTitle();
            text = seen->text();
            shownIcon = seen->icon();
            seen->button(QMessageBox::Ok)->click();
        });
        showMessage({kind, "第一行\r\n第二行"});
        setMessagePresenter(recording);
        QVERIFY2(!buttons.isEmpty(), "no message box was shown");
        QCOMPARE(title, u"Varnick"_qs);
        // The CRLF in the message comes out as a single LF in the box.
        QCOMPARE(text, u"第一行\n第二行"_qs);
        QCOMPARE(shownIcon, icon);
        QCOMPARE(buttons, QStringList{u"确定"_qs});
    }

    // A name the window does not hold is reported as the toolkit's warning, with an empty result.
    // A definition made at run time holds its own copies of every text, and its records are created in the order
    // they were added, which is the Tab order.
    void generatedWindowOwnsItsTexts() {
        // Every text read below was built as a temporary in generatedWindow and must come from the
        // definition's own copies.
        const std::unique_ptr<OwnedWindowDef> definition = generatedWindow();
        QVERIFY(openWindow(definition->definition(), nullptr, false));
        Window* window = liveWindow(definition->definition());
        QCOMPARE(window->caption(), std::string("生成的窗口"));
        QCOMPARE(window->text("组"), std::string("分组"));
        QCOMPARE(shownText(controlWidget(*window, "乙")->toolTip()), u"提示 <b>\"文字\"</b>\n&amp; 第二行"_qs);
        auto* combo = qobject_cast<QComboBox*>(controlWidget(*window, "列表"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        // The none item comes first, before the three kept items, in the order they were kept.
        QCOMPARE(items, (QStringList{u"(不写)"_qs, u"arrow"_qs, u"snowball"_qs, u"fireball"_qs}));
        window->setToolTip("甲", "另一个提示");
        QCOMPARE(shownText(controlWidget(*window, "甲")->toolTip()), u"另一个提示"_qs);
        // An empty tooltip clears it completely instead of leaving an empty one.
        window->setToolTip("甲", "");
        QCOMPARE(controlWidget(*window, "甲")->toolTip(), QString());

        // The first focus is 甲, since the group box takes none; four Tabs pass 乙, 列表 and 框 and
        // wrap to 甲.
        QStringList order{focusName(*window)};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(window->topLevel()->focusWidget(), Qt::Key_Tab);
            order << focusName(*window);
        }
        QCOMPARE(order, (QStringList{u"甲"_qs, u"乙"_qs, u"列表"_qs, u"框"_qs, u"甲"_qs}));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // One handler bound to several controls learns which one fired; the window's own event names none.
    void oneHandlerServesManyControls() {
        // firedOn starts with "window" from the creation event, then 乙 and 甲 from the clicks.
        const std::unique_ptr<OwnedWindowDef> definition = generatedWindow();
        QVERIFY(openWindow(definition->definition(), nullptr, false));
        Window* window = liveWindow(definition->definition());
        QTest::mouseClick(controlWidget(*window, "乙"), Qt::LeftButton);
        QTest::mouseClick(controlWidget(*window, "甲"), Qt::LeftButton);
        // setText on an edit box fires its event from code, unlike setChecked on a check box (see
        // checkBoxEventSeesNewState).
        window->setText("框", "x");
        window->setComboIndex("列表", 1);
        QCOMPARE(g_log.firedOn, (std::vector<std::string>{"window", "乙", "甲", "框", "列表"}));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A none item stands for no current item: it is shown first, gives index -1 and no text, and the user can choose
    // it again. A handler's change of the current item fires event 0 once, and only when the item changes.
    void noneItemStandsForNoCurrentItem() {
        // The combo box opens with its stored index -1, so the none item is current.
        const std::unique_ptr<OwnedWindowDef> definition = generatedWindow();
        QVERIFY(openWindow(definition->definition(), nullptr, false));
        Window* window = liveWindow(definition->definition());
        auto* combo = qobject_cast<QComboBox*>(controlWidget(*window, "列表"));
        QCOMPARE(combo->currentText(), u"(不写)"_qs);
        QCOMPARE(window->comboIndex("列表"), -1);
        QCOMPARE(window->text("列表"), std::string());
        combo->setFocus();
        // Down from the none item reaches index 0, "arrow"; Up from it goes back to the none item,
        // index -1.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(window->comboIndex("列表"), 0);
        QCOMPARE(window->text("列表"), std::string("arrow"));
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(window->comboIndex("列表"), -1);
        QCOMPARE(window->text("列表"), std::string());

        // Cleared so that only the handler-driven changes below are counted.
        g_log.firedOn.clear();
        // Set to 2 twice: only the first call changes the item and fires.
        window->setComboIndex("列表", 2);
        window->setComboIndex("列表", 2);
        QCOMPARE(window->text("列表"), std::string("fireball"));
        // Seven clamps to the last index, 2, which is already current, so nothing fires; -1 then
        // fires once. Two entries in all.
        window->setComboIndex("列表", 7);  // beyond the list: its last item, already current
        window->setComboIndex("列表", -1);
        QCOMPARE(combo->currentText(), u"(不写)"_qs);
        QCOMPARE(g_log.firedOn, (std::vector<std::string>{"列表", "列表"}));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A button that shows a state fires its click like any button, and only handlers change the state.
    void stateButtonKeepsItsStateOnClick() {
        // A click fires the event but leaves the state false; setChecked sets it, and a later
        // click and Space keep it true.
        const std::unique_ptr<OwnedWindowDef> definition = generatedWindow();
        QVERIFY(openWindow(definition->definition(), nullptr, false));
        Window* window = liveWindow(definition->definition());
        QWidget* button = controlWidget(*window, "甲");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!window->isChecked("甲"));
        window->setChecked("甲", true);
        QTest::mouseClick(button, Qt::LeftButton);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(window->isChecked("甲"));
        // "window" is the creation event; the two clicks and the Space give three entries for 甲.
        QCOMPARE(g_log.firedOn, (std::vector<std::string>{"window", "甲", "甲", "甲"}));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A list box shows its columns' titles and the rows a handler gives it, the first one current; the arrow keys move
    // the current row, and a double click or Enter chooses it (event 0); greyed rows show in the disabled text colour
    // and each row shows its own tooltip. New rows replace the old ones, and no rows leave none current.
    void listBoxShowsRowsAndChoosesOne() {
        // Exposure is waited for so that visualRect and the clicks below reach real rows.
        QVERIFY(openWindow(kFormWindow, nullptr, false));
        Window* window = liveWindow(kFormWindow);
        QVERIFY(QTest::qWaitForWindowExposed(window->topLevel()));
        auto* list = qobject_cast<QAbstractItemView*>(controlWidget(*window, "清单"));
        // Windows gives item views a dialog font of their own; a list box shows the program's.
        QCOMPARE(list->font(), QApplication::font());
        QAbstractItemModel* model = list->model();
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"文件"_qs);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), u"说明"_qs);
        // With no rows, no row is current.
        QCOMPARE(window->currentRow("清单"), -1);

        // New rows make the first one current without firing the list's event, and the list's text
        // is the first cell of that row.
        window->setRows("清单", threeRows());
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(window->rows("清单").size(), std::size_t{3});
        QCOMPARE(window->currentRow("清单"), 0);
        QCOMPARE(window->text("清单"), std::string("a.yml"));
        QCOMPARE(model->index(0, 1).data().toString(), u"AK-47"_qs);
        QCOMPARE(shownText(model->index(0, 2).data(Qt::ToolTipRole).toString()), u"第一行的提示"_qs);
        // Row 1's empty tooltip gives no ToolTipRole data at all.
        QVERIFY(!model->index(1, 0).data(Qt::ToolTipRole).isValid());
        // Only greyed rows carry a foreground colour; row 0 has none.
        QVERIFY(!model->index(0, 0).data(Qt::ForegroundRole).isValid());
        QCOMPARE(model->index(2, 0).data(Qt::ForegroundRole).value<QColor>(),
                 QApplication::palette().color(QPalette::Disabled, QPalette::Text));
        QVERIFY(g_log.chosenItems.empty());

        list->setFocus();
        // Down moves to row 1 without firing; Return fires with row 1.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(window->currentRow("清单"), 1);
        QVERIFY(g_log.chosenItems.empty());
        QTest::keyClick(list, Qt::Key_Return);
        const QRect third = list->visualRect(model->index(2, 1));
        // A single click makes the third row current without firing; the double click fires with
        // row 2. So chosenItems is {1, 2}.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
        QCOMPARE(g_log.chosenItems, (std::vector<int>{1, 2}));
        QCOMPARE(g_log.firedOn, (std::vector<std::string>{"清单", "清单"}));

        window->setCurrentRow("清单", 0);
        QCOMPARE(window->currentRow("清单"), 0);
        // Unlike a combo box, which clamps, a row beyond the list leaves no row current.
        window->setCurrentRow("清单", 7);
        QCOMPARE(window->currentRow("清单"), -1);
        // Rows given again replace the old ones, and the first new row becomes current.
        window->setRows("清单", {{{"b.yml", "Type95", ""}, "", false}});
        QCOMPARE(window->currentRow("清单"), 0);
        QCOMPARE(model->index(0, 1).data().toString(), u"Type95"_qs);
        window->setRows("清单", {});
        QCOMPARE(window->currentRow("清单"), -1);
        QCOMPARE(window->text("清单"), std::string());
        // With no rows, Return fires nothing, so chosenItems keeps its two entries; Escape still
        // closes the window from the list.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(g_log.chosenItems.size(), std::size_t{2});
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(liveWindow(kFormWindow) == nullptr);
    }

    // Each row: the control, the key input, and whether a click and a wheel turn follow.
    void readOnlyControlKeepsItsValue_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QTestEventList>("input");
        QTest::addColumn<bool>("click");
        QTest::addColumn<bool>("wheel");
        // Types "12", deletes one character, then pastes, with the clipboard set to "99" by the
        // test.
        QTestEventList typed = typing(u"12"_qs);
        typed.addKeyClick(Qt::Key_Backspace);
        typed.addKeyClick(Qt::Key_V, Qt::ControlModifier);
        QTestEventList keys;
        // Keys that move or open a combo box: Down, Up, End, F4, Space, and Alt+Down.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_F4, Qt::Key_Space}) keys.addKeyClick(key);
        keys.addKeyClick(Qt::Key_Down, Qt::AltModifier);
        QTest::newRow("edit box: typing, deleting, pasting") << u"值"_qs << typed << true << false;
        QTest::newRow("combo box: keys, a click and the wheel") << u"类型"_qs << keys << true << true;
        QTestEventList space;
        space.addKeyClick(Qt::Key_Space);
        QTest::newRow("check box: space") << u"开关"_qs << space << false << false;
        // An empty event list, so only the click acts on the check box.
        QTest::newRow("check box: a click") << u"开关"_qs << QTestEventList() << true << false;
    }

    // A read-only control keeps the value it shows whatever the user does, fires no event, still takes the focus and
    // passes it on with Tab; made editable again, it takes input as before.
    void readOnlyControlKeepsItsValue() {
        QFETCH(QString, control);
        QFETCH(QTestEventList, input);
        QFETCH(bool, click);
        QFETCH(bool, wheel);
        // Set before input so that Ctrl+V has something to paste.
        QApplication::clipboard()->setText(u"99"_qs);
        QVERIFY(openWindow(kFormWindow, nullptr, false));
        Window* window = liveWindow(kFormWindow);
        QVERIFY(QTest::qWaitForWindowActive(window->topLevel()));
        const std::string name = control.toStdString();
        QWidget* widget = controlWidget(*window, name);
        // One string joins the control's text with the state of 开关, so a single comparison covers
        // edit, combo and check boxes.
        const auto state = [&] { return window->text(name) + "/" + (window->isChecked("开关") ? "on" : "off"); };
        const std::string before = state();
        QVERIFY(!window->isReadOnly(name));
        window->setReadOnly(name, true);
        QVERIFY(window->isReadOnly(name));
        // The property is how the style can draw a read-only control, and it must follow
        // setReadOnly both ways.
        QVERIFY(widget->property("varnickReadOnly").toBool());

        widget->setFocus();
        input.simulate(widget);
        if (click) QTest::mouseClick(widget, Qt::LeftButton);
        if (wheel) {
            // A wheel turn of one notch, -120, down, sent straight to the widget, since QTest has
            // no wheel helper.
            QWheelEvent turn(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(widget, &turn);
        }
        QCOMPARE(state(), before);
        QVERIFY(g_log.firedOn.empty());
        QCOMPARE(focusName(*window), control);
        // A read-only control still passes the focus on with Tab.
        QTest::keyClick(widget, Qt::Key_Tab);
        QVERIFY(focusName(*window) != control);

        // The same input, made again on an editable control, must now change its state and fire
        // its event.
        window->setReadOnly(name, false);
        QVERIFY(!widget->property("varnickReadOnly").toBool());
        widget->setFocus();
        input.simulate(widget);
        if (click) QTest::mouseClick(widget, Qt::LeftButton);
        QVERIFY(state() != before);
        QVERIFY(!g_log.firedOn.empty());
    }

    // A mark sets the property the style draws it by, and its reason comes before the control's own tooltip, which
    // a later setToolTip replaces under the mark; taking the mark away leaves the tooltip alone.
    void markShowsItsReasonBeforeTheToolTip() {
        // The mark's reason comes first in the tooltip, a blank line separates it from the
        // control's own tooltip, and the mark's removal leaves that tooltip alone.
        QVERIFY(openWindow(kFormWindow, nullptr, false));
        Window* window = liveWindow(kFormWindow);
        QWidget* box = controlWidget(*window, "值");
        QVERIFY(!box->property("varnickMarked").toBool());
        window->setMark("值", "枪械威力 只能填整数");
        QCOMPARE(window->mark("值"), std::string("枪械威力 只能填整数"));
        QVERIFY(box->property("varnickMarked").toBool());
        QCOMPARE(shownText(box->toolTip()), u"枪械威力 只能填整数"_qs);
        window->setToolTip("值", "Shooting.Projectile_Damage\n伤害 <4>");
        QCOMPARE(shownText(box->toolTip()), u"枪械威力 只能填整数\n\nShooting.Projectile_Damage\n伤害 <4>"_qs);
        window->setMark("值", "");
        QCOMPARE(window->mark("值"), std::string());
        QVERIFY(!box->property("varnickMarked").toBool());
        QCOMPARE(shownText(box->toolTip()), u"Shooting.Projectile_Damage\n伤害 <4>"_qs);
    }

    // A combo box shows a text that is none of its items, with no item current and without an event, until the user
    // picks an item or a handler makes one current.
    void comboBoxShowsATextOutsideItsItems() {
        QVERIFY(openWindow(kFormWindow, nullptr, false));
        Window* window = liveWindow(kFormWindow);
        auto* combo = qobject_cast<QComboBox*>(controlWidget(*window, "类型"));
        // Text outside the items: no item is current (-1) and no event fires.
        window->setComboText("类型", "Bolt");
        QCOMPARE(window->text("类型"), std::string("Bolt"));
        QCOMPARE(window->comboIndex("类型"), -1);
        QVERIFY(g_log.firedOn.empty());
        // The box can be drawn while showing a text that is none of its items.
        QVERIFY(!combo->grab().isNull());
        combo->setFocus();
        // Down from no current item reaches index 0 and fires once.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(window->comboIndex("类型"), 0);
        QCOMPARE(window->text("类型"), std::string("arrow"));
        QCOMPARE(g_log.firedOn, std::vector<std::string>{"类型"});
        QCOMPARE(g_log.entries, std::vector<std::string>{"arrow"});  // the handler already sees the item

        window->setComboText("类型", "bolt-action");
        QCOMPARE(window->text("类型"), std::string("bolt-action"));
        window->setComboIndex("类型", 2);
        QCOMPARE(window->text("类型"), std::string("fireball"));
        // Clearing the text and setting -1 leaves the combo box with no text.
        window->setComboText("类型", "");
        window->setComboIndex("类型", -1);
        QCOMPARE(window->text("类型"), std::string());
    }

    // ignoreMessage expects each exact warning, which keeps failOnWarning's "^no control named "
    // pattern from failing the test; the results are empty and false.
    void unknownControlNameWarns() {
        QVERIFY(openWindow(kTabWindow, nullptr, false));
        Window* window = liveWindow(kTabWindow);
        QTest::ignoreMessage(QtWarningMsg, "no control named e9");
        QCOMPARE(window->text("e9"), std::string());
        QTest::ignoreMessage(QtWarningMsg, "no control named c9");
        QVERIFY(!window->isChecked("c9"));
    }

private:
    // Installed for the whole run, so that no test can block on a modal box.
    RecordingPresenter m_presenter;
};

// QTEST_MAIN creates the application object and runs the slots; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ToolkitWindowTest)
#include "toolkit_window_test.moc"
