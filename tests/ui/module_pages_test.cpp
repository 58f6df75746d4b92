// The gun maker's 更多模块 group and the modules' pages generated from the node table: which entries there are, what
// a page holds, how its switch governs it, where its values go, and whether every text fits.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/plugin/gun_nodes.h"
#include "tests/e2e/window_tables.h"
#include "tests/ui/toolkit_test_support.h"
#include "ui/app/library_loader.h"
#include "ui/app/skin.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/text.h"
#include "ui/toolkit/window.h"
#include "ui/windows/gun_maker.h"
#include "ui/windows/module_page.h"

using namespace varnick;
using namespace varnick::ui;
using varnick::ui::testing::controlWidget;
using varnick::ui::testing::shownText;

namespace {

constexpr std::string_view kEntriesGroupCaption = "更多模块";

bool isCheckRow(const GunNode& node) {
    return node.kind == NodeKind::TrueFalse || node.kind == NodeKind::Presence;
}

// The modules that have a node the gun maker's own window lacks, in the order the definition writes them, found
// from the node table alone.
std::vector<std::string_view> modulesWithPageNodes() {
    std::vector<std::string_view> modules;
    for (const GunModule& module : gunModules()) {
        for (const GunNode& node : gunNodes()) {
            if (!node.path.empty() && node.tabOrder == 0 && moduleKey(node) == module.key) {
                modules.push_back(module.key);
                break;
            }
        }
    }
    return modules;
}

// The gun maker's control that fills a node, or empty.
std::string_view gunMakerControlOf(std::string_view path) {
    for (const GunField& field : gunMakerFields()) {
        if (field.switches.empty() && field.path == path) return field.control;
    }
    return {};
}

// The node whose control switches a module on and off, and whether that control is on the module's page.
struct ModuleSwitch {
    const GunNode* node = nullptr;
    bool onPage = false;
};

ModuleSwitch switchOf(std::string_view module) {
    const GunNode* node = moduleSwitch(module);
    return {node, node != nullptr && node->tabOrder == 0};
}

QString name(std::string_view text) {
    return toQString(text);
}

// The rows of a module's page, as the node table gives them.
std::vector<const GunNode*> rowsOf(std::string_view module) {
    std::vector<const GunNode*> rows;
    for (const GunNode& node : gunNodes()) {
        if (!node.path.empty() && node.tabOrder == 0 && moduleKey(node) == module) rows.push_back(&node);
    }
    return rows;
}

}  // namespace

class ModulePagesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::RecordingPresenter> m_presenter;
    QTemporaryDir m_programDirectory;

    Window& openGunMaker() {
        if (!openWindow(gunMakerWindow(), nullptr, false)) qFatal("the gun maker did not open");
        Window* gun = liveWindow(gunMakerWindow());
        gun->topLevel()->activateWindow();
        if (!QTest::qWaitForWindowActive(gun->topLevel())) qFatal("the gun maker is not active");
        return *gun;
    }

    // Opens a module's page as a person does: one click on its entry in the gun maker.
    Window& openPage(Window& gun, std::string_view module) {
        QTest::mouseClick(controlWidget(gun, module), Qt::LeftButton);
        Window* page = liveWindow(*modulePageWindow(module));
        if (page == nullptr) qFatal("no page opened for %s", std::string(module).c_str());
        page->topLevel()->activateWindow();
        if (!QTest::qWaitForWindowActive(page->topLevel())) qFatal("the page is not active");
        return *page;
    }

    void click(Window& window, std::string_view control) {
        QTest::mouseClick(controlWidget(window, control), Qt::LeftButton);
    }

    // Types into an edit box as a person does, after clearing it.
    void type(Window& window, std::string_view control, const QString& text) {
        QWidget* box = controlWidget(window, control);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        testing::typeText(box, text);
    }

    // Switches a module on: its page's switch, or the gun maker's option that switches it.
    void switchOn(Window& gun, Window& page, std::string_view module) {
        const ModuleSwitch on = switchOf(module);
        if (on.node == nullptr) return;
        if (on.onPage) {
            if (!page.isChecked(on.node->path)) click(page, on.node->path);
        } else if (!gun.isChecked(gunMakerControlOf(on.node->path))) {
            click(gun, gunMakerControlOf(on.node->path));
        }
    }

    static void closeGunMaker() {
        testing::closeAll({&gunMakerWindow()});
        QVERIFY(liveWindow(gunMakerWindow()) == nullptr);
    }

private Q_SLOTS:
    void initTestCase() {
        testing::prepareApplication();
        // The pages are judged in the skin's look, as the program shows them.
        QVERIFY(m_programDirectory.isValid());
        QVERIFY(attachSkin(m_programDirectory.path().toStdString()));
    }

    void cleanupTestCase() { releaseLibraries(); }

    void init() {
        testing::failOnToolkitWarnings();
        m_presenter = std::make_unique<testing::RecordingPresenter>();
    }

    void cleanup() {
        closeGunMaker();
        for (std::string_view module : modulesWithPages()) {
            QVERIFY2(liveWindow(*modulePageWindow(module)) == nullptr, "a page outlived the gun maker");
        }
        QVERIFY(m_presenter->messages().empty());
        m_presenter.reset();
    }

    // One entry a module with a node the window lacks, in the order of the modules, after every control of the
    // window's own in the Tab order, each captioned with the module's name and bound, then the buttons that open a
    // gun of the weapons files, save it and list its other nodes; the group fills the free area under 枪械射击设置
    // and the window keeps its size.
    void entriesAreTheModulesWithPageNodes() {
        const WindowDef& window = gunMakerWindow();
        QCOMPARE(window.width, 940);
        QCOMPARE(window.height, 561);
        const ControlDef* group = nullptr;
        std::vector<std::string_view> children;  // in creation order
        for (auto record = window.controls.rbegin(); record != window.controls.rend(); ++record) {
            if (record->kind == ControlKind::GroupBox && record->text == kEntriesGroupCaption) group = &*record;
            if (group != nullptr && record->parent == group->name) children.push_back(record->name);
        }
        QVERIFY(group != nullptr);
        QCOMPARE(group->geometry.left, 0);
        QCOMPARE(group->geometry.top, 312);
        QCOMPARE(group->geometry.width, 560);
        QCOMPARE(group->geometry.height, 152);
        // Created after the window's own 60 controls: the group first, then what it holds.
        QCOMPARE(window.controls.size(), std::size_t{61} + children.size());
        QCOMPARE(window.controls[children.size()].name, group->name);

        const std::vector<std::string_view> buttons{"按钮_打开", "按钮_保存", "按钮_其他项"};
        QVERIFY(children.size() > buttons.size());
        const std::vector<std::string_view> entries(children.begin(), children.end() - buttons.size());
        QCOMPARE(std::vector<std::string_view>(children.end() - buttons.size(), children.end()), buttons);
        for (std::string_view button : buttons) {
            QCOMPARE(testing::controlNamed(window, button)->kind, ControlKind::Button);
            QVERIFY(!testing::controlNamed(window, button)->showsState);
        }
        QCOMPARE(entries, modulesWithPageNodes());
        QCOMPARE(modulesWithPages(), modulesWithPageNodes());
        for (std::string_view entry : entries) {
            const ControlDef* control = testing::controlNamed(window, entry);
            QCOMPARE(control->kind, ControlKind::Button);
            QVERIFY(control->showsState);
            QCOMPARE(control->text, findGunModule(entry)->name);
            const Geometry& at = control->geometry;
            QVERIFY2(at.left >= 0 && at.top >= 16 && at.left + at.width <= group->geometry.width &&
                         at.top + at.height <= group->geometry.height,
                     std::string(entry).c_str());
            const bool bound = std::any_of(window.bindings.begin(), window.bindings.end(), [entry](const Binding& b) {
                return b.control == entry && b.event == kEventMain && b.handler != nullptr;
            });
            QVERIFY2(bound, std::string(entry).c_str());
        }
    }

    // Across the window and every page, each node of the table has exactly one control.
    void everyNodeHasOneControl() {
        std::map<std::string_view, int> controls;
        for (const GunField& field : gunMakerFields()) {
            if (field.switches.empty()) ++controls[field.path];
            for (std::string_view path : field.switches) {
                if (!path.empty()) ++controls[path];
            }
        }
        for (std::string_view module : modulesWithPages()) {
            for (const ControlDef& control : modulePageWindow(module)->controls) {
                if (findGunNode(control.name) != nullptr) ++controls[control.name];
            }
        }
        for (const GunNode& node : gunNodes()) {
            QVERIFY2(controls[node.path] == 1,
                     (std::string(node.path) + ": " + std::to_string(controls[node.path]) + " controls").c_str());
        }
        QVERIFY(modulePageWindow("Fully_Automatic") == nullptr);
        QVERIFY(modulePageWindow("Custom_Death_Message") == nullptr);
    }

    void pageIsGeneratedFromItsRows_data() {
        QTest::addColumn<QString>("module");
        for (std::string_view module : modulesWithPageNodes()) {
            QTest::newRow(std::string(module).c_str()) << name(module);
        }
    }

    // One click opens the page: one control a row, named by its path and of the kind its row asks for, each row's
    // label (with its hint) beside it or as a check box's caption, and a tooltip naming the path and the rule; the
    // module's switch, where the page holds it, above every other field.
    void pageIsGeneratedFromItsRows() {
        QFETCH(QString, module);
        const std::string key = module.toStdString();
        Window& gun = openGunMaker();
        Window& page = openPage(gun, key);
        const GunModule* described = findGunModule(key);
        QCOMPARE(page.caption(), "Varnick - 枪械制作 - " + std::string(described->name));
        QVERIFY(gun.topLevel()->isEnabled());  // the page is not modal

        std::set<QString> fieldNames;
        for (QWidget* widget : page.topLevel()->findChildren<QWidget*>()) {
            if (findGunNode(widget->objectName().toStdString()) != nullptr) fieldNames.insert(widget->objectName());
        }
        std::set<QString> rowNames;
        int switchTop = -1;
        int lowestOtherTop = 1 << 30;
        for (const GunNode* node : rowsOf(key)) {
            const QString path = name(node->path);
            rowNames.insert(path);
            const QList<QWidget*> found = page.topLevel()->findChildren<QWidget*>(path);
            QCOMPARE(found.size(), qsizetype{1});
            QWidget* field = found.front();
            const QString tip = shownText(field->toolTip());
            QVERIFY2(tip.startsWith(path + u'\n'), qPrintable(path));
            QVERIFY2(tip.contains(name(node->meaning)), qPrintable(path));
            if (isCheckRow(*node)) {
                auto* box = qobject_cast<QCheckBox*>(field);
                QVERIFY2(box != nullptr, qPrintable(path + u" is no check box"_qs));
                QCOMPARE(box->text(), name(node->label));
            } else {
                if (node->kind == NodeKind::Choice) {
                    auto* combo = qobject_cast<QComboBox*>(field);
                    QVERIFY2(combo != nullptr, qPrintable(path + u" is no combo box"_qs));
                    QStringList items{u"(不写)"_qs};
                    for (std::string_view choice : node->choices) items << name(choice);
                    QStringList offered;
                    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
                    QCOMPARE(offered, items);
                } else {
                    QVERIFY2(qobject_cast<QLineEdit*>(field) != nullptr, qPrintable(path + u" is no edit box"_qs));
                }
                const std::string label = std::string(node->label) +
                                          (node->hint.empty() ? std::string() : "[" + std::string(node->hint) + "]");
                QCOMPARE(page.text(pageLabelName(node->path)), label);
                QCOMPARE(controlWidget(page, pageLabelName(node->path))->geometry().top(), field->geometry().top());
            }
            if (node == moduleSwitch(key)) {
                switchTop = field->geometry().top();
            } else {
                lowestOtherTop = std::min(lowestOtherTop, field->geometry().top());
            }
        }
        QCOMPARE(fieldNames, rowNames);
        if (switchOf(key).onPage) QVERIFY(switchTop < lowestOtherTop);
    }

    void pageTabOrderFollowsItsRows_data() { pageIsGeneratedFromItsRows_data(); }

    // With the module on, Tab visits the switch, then every row in document order, and comes round again.
    void pageTabOrderFollowsItsRows() {
        QFETCH(QString, module);
        const std::string key = module.toStdString();
        Window& gun = openGunMaker();
        Window& page = openPage(gun, key);
        switchOn(gun, page, key);

        QStringList expected;
        const GunNode* on = moduleSwitch(key);
        if (switchOf(key).onPage) expected << name(on->path);
        for (const GunNode* node : rowsOf(key)) {
            if (node != on) expected << name(node->path);
        }
        expected << expected.front();
        controlWidget(page, expected.front().toStdString())->setFocus();
        QWidget* top = page.topLevel();
        QStringList visited{top->focusWidget()->objectName()};
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(top->focusWidget(), Qt::Key_Tab);
            visited << top->focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    // While the module is off, the page's other fields and their labels take no input and keep their text; what the
    // fields hold comes back into the definition once it is on again.
    void switchGovernsTheFields() {
        Window& gun = openGunMaker();
        Window& page = openPage(gun, "Explosions");
        const auto enabledFields = [&page] {
            int enabled = 0;
            for (const GunNode* node : rowsOf("Explosions")) enabled += page.isEnabled(node->path) ? 1 : 0;
            return enabled;
        };
        QCOMPARE(enabledFields(), 1);  // the switch alone
        QVERIFY(!page.isEnabled(pageLabelName("Explosions.Explosion_Radius")));

        click(page, "Explosions.Enable");
        QCOMPARE(enabledFields(), int(rowsOf("Explosions").size()));
        QVERIFY(page.isEnabled(pageLabelName("Explosions.Explosion_Radius")));
        type(page, "Explosions.Explosion_Radius", u"4"_qs);
        click(page, "Explosions.Explosion_No_Grief");

        click(page, "Explosions.Enable");
        QCOMPARE(enabledFields(), 1);
        QCOMPARE(page.text("Explosions.Explosion_Radius"), std::string("4"));
        QVERIFY(page.isChecked("Explosions.Explosion_No_Grief"));
        click(gun, "按钮1");
        QVERIFY(gun.text("编辑框_结果").find("Explosions:") == std::string::npos);

        click(page, "Explosions.Enable");
        click(gun, "按钮1");
        GunValues expected = readGunMaker(gun);
        QCOMPARE(expected["Explosions.Explosion_Radius"], std::string("4"));
        QVERIFY(
            gun.text("编辑框_结果").find("Explosions:\r\n        Enable: true\r\n        Explosion_Radius: 4\r\n") !=
            std::string::npos);
    }

    // Scope's and Ammo's pages follow the window's own options, while the page is open; Reload's page switches the
    // window's magazine fields, and the ammunition option still turns reloading on and off with it.
    void pagesFollowTheWindowsOptions() {
        Window& gun = openGunMaker();
        Window& scope = openPage(gun, "Scope");
        QVERIFY(!scope.isEnabled("Scope.Zoom_Bullet_Spread"));
        QVERIFY(scope.text("透明标签_开关").find("是否开启右键瞄准") != std::string::npos);
        click(gun, "选择框2");
        QVERIFY(scope.isEnabled("Scope.Zoom_Bullet_Spread"));
        QVERIFY(scope.isEnabled("Scope.Night_Vision"));
        click(gun, "选择框2");
        QVERIFY(!scope.isEnabled("Scope.Zoom_Bullet_Spread"));

        Window& reload = openPage(gun, "Reload");
        const std::vector<std::string_view> magazine{"编辑框_子弹数量", "编辑框_换弹时间"};
        QVERIFY(!reload.isChecked("Reload.Enable"));
        click(reload, "Reload.Enable");
        for (auto field : magazine) QVERIFY(gun.isEnabled(field));
        QVERIFY(!gun.isEnabled("编辑框_子弹ID"));
        QVERIFY(reload.isEnabled("Reload.Starting_Amount"));
        click(reload, "Reload.Enable");
        for (auto field : magazine) QVERIFY(!gun.isEnabled(field));

        Window& ammo = openPage(gun, "Ammo");
        QVERIFY(!ammo.isEnabled("Ammo.Ammo_Name_Check"));
        click(gun, "选择框1");
        QVERIFY(ammo.isEnabled("Ammo.Ammo_Name_Check"));
        QVERIFY(reload.isChecked("Reload.Enable"));
        QVERIFY(reload.isEnabled("Reload.Starting_Amount"));
        for (auto field : magazine) QVERIFY(gun.isEnabled(field));
        click(gun, "选择框1");
        QVERIFY(!reload.isChecked("Reload.Enable"));
        QVERIFY(!ammo.isEnabled("Ammo.Ammo_Name_Check"));
        for (auto field : magazine) QVERIFY(!gun.isEnabled(field));
    }

    // The entries show which modules the gun has, as its record stands: from the start, as a page's switch or
    // fields change, and as the window's options do.
    void entriesShowWhichModulesTheGunHas() {
        Window& gun = openGunMaker();
        const auto lit = [&gun] {
            QStringList modules;
            for (std::string_view module : modulesWithPages()) {
                if (gun.isChecked(module)) modules << name(module);
            }
            return modules;
        };
        QCOMPARE(lit(), (QStringList{u"Item_Information"_qs, u"Shooting"_qs}));

        Window& sneak = openPage(gun, "Sneak");
        click(sneak, "Sneak.Enable");
        QCOMPARE(lit(), (QStringList{u"Item_Information"_qs, u"Shooting"_qs, u"Sneak"_qs}));
        QTest::keyClick(controlWidget(sneak, "Sneak.Enable"), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gun.isChecked("Sneak"));

        // A module without a switch is there while one of its nodes is filled.
        Window& action = openPage(gun, "Firearm_Action");
        type(action, "Firearm_Action.Open_Duration", u"5"_qs);
        QVERIFY(gun.isChecked("Firearm_Action"));
        type(action, "Firearm_Action.Open_Duration", QString());
        QVERIFY(!gun.isChecked("Firearm_Action"));

        click(gun, "选择框1");
        click(gun, "选择框2");
        QCOMPARE(lit(), (QStringList{u"Item_Information"_qs, u"Shooting"_qs, u"Sneak"_qs, u"Scope"_qs, u"Ammo"_qs,
                                     u"Reload"_qs}));
        click(gun, "选择框1");
        QVERIFY(!gun.isChecked("Ammo"));
        QVERIFY(!gun.isChecked("Reload"));
    }

    // Values typed on pages go into the gun maker's record as they change and reach the definition it generates.
    void pageValuesReachTheDefinition() {
        Window& gun = openGunMaker();
        Window& sneak = openPage(gun, "Sneak");
        click(sneak, "Sneak.Enable");
        type(sneak, "Sneak.Bullet_Spread", u"0.5"_qs);
        Window& action = openPage(gun, "Firearm_Action");
        QWidget* actionType = controlWidget(action, "Firearm_Action.Type");
        actionType->setFocus();
        QTest::keyClick(actionType, Qt::Key_Down);
        QTest::keyClick(actionType, Qt::Key_Down);
        Window& shooting = openPage(gun, "Shooting");
        type(shooting, "Shooting.Sounds_Shoot", u"GHAST_FIREBALL-1-1-0"_qs);
        click(shooting, "Shooting.Cancel_Right_Click_Interactions");
        Window& item = openPage(gun, "Item_Information");
        click(item, "Item_Information.Item_Has_Durability");

        GunValues expected = readGunMaker(gun);
        GunValues record;  // the window's own fields as they opened, then what the pages were given
        for (const GunField& field : gunMakerFields()) {
            if (field.switches.empty()) record[field.path] = expected[field.path];
        }
        record.setOn("Sneak.Enable", true);
        record["Sneak.Bullet_Spread"] = "0.5";
        record["Firearm_Action.Type"] = "bolt";
        record["Shooting.Sounds_Shoot"] = "GHAST_FIREBALL-1-1-0";
        record.setOn("Shooting.Cancel_Right_Click_Interactions", false);
        record.setOn("Item_Information.Item_Has_Durability", true);
        QCOMPARE(expected, record);
        click(gun, "按钮1");
        QCOMPARE(gun.text("编辑框_结果"), buildGunDefinition(record));
        QVERIFY(gun.text("编辑框_结果").find("    Firearm_Action:\r\n        Type: bolt") != std::string::npos);
    }

    // A page shows the record again when it reopens, until the gun maker closes; a new gun maker starts from the
    // rows' starting values. Esc closes a page alone.
    void valuesStayUntilTheGunMakerCloses() {
        Window& gun = openGunMaker();
        Window& shooting = openPage(gun, "Shooting");
        QCOMPARE(shooting.text("Shooting.Sounds_Shoot"), std::string(findGunNode("Shooting.Sounds_Shoot")->initial));
        QVERIFY(shooting.isChecked("Shooting.Cancel_Left_Click_Block_Damage"));
        type(shooting, "Shooting.Sounds_Shoot", u"GHAST_FIREBALL-1-1-0"_qs);
        click(shooting, "Shooting.Cancel_Left_Click_Block_Damage");
        QTest::keyClick(controlWidget(shooting, "Shooting.Sounds_Shoot"), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(liveWindow(*modulePageWindow("Shooting")) == nullptr);
        QVERIFY(liveWindow(gunMakerWindow()) == &gun);

        Window& again = openPage(gun, "Shooting");
        QCOMPARE(again.text("Shooting.Sounds_Shoot"), std::string("GHAST_FIREBALL-1-1-0"));
        QVERIFY(!again.isChecked("Shooting.Cancel_Left_Click_Block_Damage"));

        closeGunMaker();
        QVERIFY(liveWindow(*modulePageWindow("Shooting")) == nullptr);
        Window& fresh = openPage(openGunMaker(), "Shooting");
        QCOMPARE(fresh.text("Shooting.Sounds_Shoot"), std::string(findGunNode("Shooting.Sounds_Shoot")->initial));
        QVERIFY(fresh.isChecked("Shooting.Cancel_Left_Click_Block_Damage"));
    }

    void everyTextFits_data() {
        QTest::addColumn<QString>("module");  // empty for the gun maker's 更多模块
        QTest::newRow("更多模块") << QString();
        for (std::string_view module : modulesWithPageNodes())
            QTest::newRow(std::string(module).c_str()) << name(module);
    }

    // Measured with the real font in the skin's look: every label, caption, list item and starting text fits the
    // rectangle it is drawn in, and a ticked entry's caption clears its tick.
    void everyTextFits() {
        QFETCH(QString, module);
        Window& gun = openGunMaker();
        Window& window = module.isEmpty() ? gun : openPage(gun, module.toStdString());
        QList<QWidget*> widgets;
        if (module.isEmpty()) {
            auto* group = qobject_cast<QGroupBox*>(controlWidget(gun, "分组框7"));
            widgets << group << group->findChildren<QWidget*>();
        } else {
            widgets = window.topLevel()->findChildren<QWidget*>();
        }
        for (QWidget* widget : widgets) {
            const QString what = widget->objectName();
            const QFontMetrics metrics(widget->font());
            QStyle* style = widget->style();
            if (auto* label = dynamic_cast<TransLabel*>(widget)) {
                if (!label->wordWrap()) {
                    QVERIFY2(metrics.horizontalAdvance(label->caption()) <= label->width(), qPrintable(what));
                    QVERIFY2(metrics.height() <= label->height(), qPrintable(what));
                    continue;
                }
                QTextLayout layout(label->caption(), label->font());
                QTextOption option(Qt::AlignLeft);
                option.setWrapMode(QTextOption::WordWrap);
                layout.setTextOption(option);
                layout.beginLayout();
                for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                    line.setLineWidth(label->width());
                }
                layout.endLayout();
                QVERIFY2(layout.lineCount() * metrics.lineSpacing() <= label->height(), qPrintable(what));
            } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
                QStyleOptionButton option;
                option.initFrom(box);
                option.text = box->text();
                const QRect text = style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
                QVERIFY2(metrics.horizontalAdvance(box->text()) <= text.width(), qPrintable(what));
            } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                QStyleOptionButton option;
                option.initFrom(button);
                const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                const int advance = metrics.horizontalAdvance(button->text());
                QVERIFY2(advance <= contents.width(), qPrintable(what));
                // A ticked entry's tick takes the first 13 pixels of the button.
                if (button->isCheckable()) QVERIFY2((button->width() - advance) / 2 >= 13, qPrintable(what));
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                QStyleOptionGroupBox option;
                option.initFrom(group);
                option.text = group->title();
                option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
                const QRect title =
                    style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
                QVERIFY2(title.width() >= metrics.horizontalAdvance(group->title()), qPrintable(what));
                QVERIFY2(title.right() < group->width(), qPrintable(what));
            } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                QStyleOptionComboBox option;
                option.initFrom(combo);
                const QRect field =
                    style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
                for (int i = 0; i < combo->count(); ++i) {
                    QVERIFY2(metrics.horizontalAdvance(combo->itemText(i)) <= field.width(),
                             qPrintable(what + u": "_qs + combo->itemText(i)));
                }
            } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                const QRect inside = edit->contentsRect().marginsRemoved(edit->textMargins());
                QVERIFY2(metrics.horizontalAdvance(edit->text()) <= inside.width() - 4, qPrintable(what));
            }
            // Nothing reaches past the group box that holds it.
            if (QWidget* parent = widget->parentWidget(); parent != window.topLevel()) {
                QVERIFY2(parent->rect().contains(widget->geometry()), qPrintable(what));
            } else {
                QVERIFY2(window.topLevel()->rect().contains(widget->geometry()), qPrintable(what));
            }
        }
    }
};

QTEST_MAIN(ModulePagesTest)
#include "module_pages_test.moc"
