// Opening a gun of the server's weapons files into the gun maker and saving it back: the chooser, the filling of
// every field and page from the weapon, marks, locked rows, the nodes without a field, the save button and the
// caption. The files are real ones in a temporary server directory, which is the current directory, as the program
// runs in its server's directory.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/messages.h"
#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_values.h"
#include "core/plugin/server_version.h"
#include "core/weapons_file/opened_weapon.h"
#include "core/weapons_file/weapon_listing.h"
#include "tests/ui/toolkit_test_support.h"
#include "ui/app/library_loader.h"
#include "ui/app/skin.h"
#include "ui/texts.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/window.h"
#include "ui/windows/gun_maker.h"
#include "ui/windows/kept_nodes.h"
#include "ui/windows/module_page.h"
#include "ui/windows/weapon_chooser.h"

using namespace varnick;
using namespace varnick::ui;
using varnick::ui::testing::controlWidget;
using varnick::ui::testing::shownText;

namespace {

namespace fs = std::filesystem;

const fs::path kWeaponsFolder = fs::path("plugins") / "CrackShot" / "weapons";

void writeWeapons(const std::string& file, const std::string& bytes) {
    std::ofstream(kWeaponsFolder / file, std::ios::binary) << bytes;
}

std::string readWeapons(const std::string& file) {
    return readWholeFile(kWeaponsFolder / file).value_or("(unreadable)");
}

// A gun with a value for every field of the window and a few on pages, written as servers write them: a decimal
// damage and a sound of three parts (which the plugin misreads), a lore in a block (which the form cannot edit in
// place), a misspelt module, a yes for true, an action type the plugin does not know, and a shot delay on a fully
// automatic gun, whose field takes no input.
constexpr std::string_view kAk47 =
    "# 服务器的枪\n"
    "AK-47:\n"
    "    Item_Information:\n"
    "        Item_Name: \"&eAK-47\"\n"
    "        Item_Type: 271\n"
    "        Item_Lore: |\n"
    "            first\n"
    "            second\n"
    "    Shooting:\n"
    "        Right_Click_To_Shoot: true\n"
    "        Delay_Between_Shots: 3\n"
    "        Recoil_Amount: 2\n"
    "        Projectile_Amount: 1\n"
    "        Projectile_Type: snowball\n"
    "        Projectile_Speed: 40\n"
    "        Projectile_Damage: 4.5\n"
    "        Bullet_Spread: 0.5\n"
    "        Sounds_Shoot: IRONGOLEM_HIT-1-2\n"
    "    Fully_Automatic:\n"
    "        Enable: true\n"
    "        Fire_Rate: 8\n"
    "    Scope:\n"
    "        Enable: true\n"
    "        Zoom_Amount: 4\n"
    "        Night_Vision: yes\n"
    "    Ammo:\n"
    "        Enable: true\n"
    "        Ammo_Item_ID: 338\n"
    "    Reload:\n"
    "        Enable: true\n"
    "        Reload_Amount: 30\n"
    "        Reload_Duration: 40\n"
    "    Sneak:\n"
    "        Enable: true\n"
    "        Bullet_Spread: 0.1\n"
    "    Firearm_Action:\n"
    "        Type: bolt-action\n"
    "    Custom_Death_Message:\n"
    "        Normal: \"&c<shooter> 用 AK-47 击倒了 <victim>\"\n"
    "    Backstabs:\n"
    "        Enable: true\n";

std::string fileOf(const std::filesystem::path& path) {
    const std::u8string name = path.filename().u8string();
    return {name.begin(), name.end()};
}

}  // namespace

class OpenedGunTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_programDirectory;
    QTemporaryDir m_server;
    QString m_startDirectory;
    fs::path m_realWeapons;  // made absolute before the server directory becomes the current one
    std::unique_ptr<testing::RecordingPresenter> m_presenter;

    Window& openGunMaker() {
        if (!openWindow(gunMakerWindow(), nullptr, false)) qFatal("the gun maker did not open");
        return *liveWindow(gunMakerWindow());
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

    // Opens the chooser beside the gun maker (the gun maker's button opens it modal, which one test takes).
    Window& openChooser(Window& gun) {
        if (!openWindow(weaponChooserWindow(), &gun, false)) qFatal("the chooser did not open");
        Window* chooser = liveWindow(weaponChooserWindow());
        if (chooser == nullptr) qFatal("the chooser closed at once");
        return *chooser;
    }

    static int rowOf(const Window& chooser, std::string_view file, std::string_view name) {
        const std::vector<ListRow>& rows = chooser.rows("列表_武器");
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].cells[0] == file && rows[row].cells[1] == name) return static_cast<int>(row);
        }
        return -1;
    }

    // Opens a weapon into the gun maker through the chooser, as a person does: its row, then 打开.
    void openThroughChooser(Window& gun, std::string_view file, std::string_view name) {
        Window& chooser = openChooser(gun);
        const int row = rowOf(chooser, file, name);
        QVERIFY2(row >= 0, (std::string(file) + " " + std::string(name) + " is not listed").c_str());
        chooser.setCurrentRow("列表_武器", row);
        click(chooser, "按钮_打开");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(liveWindow(weaponChooserWindow()) == nullptr);
        QVERIFY(openedGun() != nullptr);
    }

    // Opens a module's page with one click on its entry in the gun maker.
    Window& openPage(Window& gun, std::string_view module) {
        click(gun, module);
        return *liveWindow(*modulePageWindow(module));
    }

    std::vector<std::string> takeMessages() {
        std::vector<std::string> messages = m_presenter->messages();
        m_presenter.reset();  // it puts back the presenter it replaced
        m_presenter = std::make_unique<testing::RecordingPresenter>();
        return messages;
    }

private Q_SLOTS:
    void initTestCase() {
        testing::prepareApplication();
        QVERIFY(m_programDirectory.isValid());
        QVERIFY(attachSkin(m_programDirectory.path().toStdString()));
        QVERIFY(m_server.isValid());
        m_startDirectory = QDir::currentPath();
        m_realWeapons = fs::absolute(VARNICK_REAL_WEAPONS);
        QVERIFY(QDir::setCurrent(m_server.path()));
    }

    void cleanupTestCase() {
        QDir::setCurrent(m_startDirectory);
        releaseLibraries();
    }

    void init() {
        testing::failOnToolkitWarnings();
        m_presenter = std::make_unique<testing::RecordingPresenter>();
        fs::remove_all("plugins");
        fs::create_directories(kWeaponsFolder);
    }

    void cleanup() {
        testing::closeAll({&weaponChooserWindow(), &keptNodesWindow(), &gunMakerWindow()});
        QVERIFY(m_presenter->messages().empty());
        m_presenter.reset();
    }

    // Every weapon of every file the plugin loads, with its file and held name, in the files' order; a weapon that
    // the plugin merges from two files says it opens read-only, and a file it cannot read is a greyed row saying
    // why. The filter keeps the rows whose file, name or held name holds its text, whatever the case of its letters.
    void chooserListsEveryWeaponAndFilters() {
        writeWeapons("a.yml", "Gun1:\n  Item_Information:\n    Item_Name: '&eOne'\nGun2:\n  Shooting: {}\n");
        writeWeapons("b.yml", "Gun2:\n  Sneak:\n    Enable: true\nGun3:\n  Reload:\n    Enable: true\n");
        writeWeapons("broken.yml", "Gun4:\n  Shooting:\n    Projectile_Damage: [4\n");
        writeWeapons("c.YML", "Gun5:\n  Sneak: {}\n");
        Window& chooser = openChooser(openGunMaker());
        QCOMPARE(chooser.caption(), std::string("Varnick - 打开已有的枪"));

        std::set<std::vector<std::string>> shown;
        for (const ListRow& row : chooser.rows("列表_武器")) {
            std::vector<std::string> cells = row.cells;
            cells.push_back(row.greyed ? "greyed" : "");
            shown.insert(cells);
        }
        const auto several = [](std::string_view file) {
            return fillParts(texts::kChooserReadOnly, {fillParts(messages::kOpenInSeveralFiles.text,
                                                                 {file, file == "a.yml" ? "b.yml" : "a.yml"})});
        };
        const std::string broken = fillParts(messages::kListBrokenFile.text, {"4"});
        const std::set<std::vector<std::string>> expected{
            {"a.yml", "Gun1", "&eOne", "", ""},          {"a.yml", "Gun2", "", several("a.yml"), ""},
            {"b.yml", "Gun2", "", several("b.yml"), ""}, {"b.yml", "Gun3", "", "", ""},
            {"broken.yml", "", "", broken, "greyed"},
        };
        QCOMPARE(shown, expected);
        QCOMPARE(chooser.text("透明标签_数量"), std::string("共 4 把枪"));
        // The rows of one file stay together, in the file's order.
        QCOMPARE(rowOf(chooser, "a.yml", "Gun2"), rowOf(chooser, "a.yml", "Gun1") + 1);

        const auto names = [&chooser] {
            std::vector<std::string> found;
            for (const ListRow& row : chooser.rows("列表_武器")) found.push_back(row.cells[0] + "/" + row.cells[1]);
            return found;
        };
        type(chooser, "编辑框_筛选", u"GUN3"_qs);
        QCOMPARE(names(), std::vector<std::string>{"b.yml/Gun3"});
        QCOMPARE(chooser.text("透明标签_数量"), std::string("筛选出 1 把,共 4 把"));
        QCOMPARE(chooser.currentRow("列表_武器"), 0);
        type(chooser, "编辑框_筛选", u"&e"_qs);
        QCOMPARE(names(), std::vector<std::string>{"a.yml/Gun1"});
        type(chooser, "编辑框_筛选", u"broken"_qs);
        QCOMPARE(names(), std::vector<std::string>{"broken.yml/"});
        QCOMPARE(chooser.text("透明标签_数量"), std::string("筛选出 0 把,共 4 把"));
        // A file the plugin cannot read opens nothing and says why; the chooser stays.
        QTest::keyClick(controlWidget(chooser, "列表_武器"), Qt::Key_Return);
        QCOMPARE(takeMessages(),
                 std::vector<std::string>{fillParts(texts::kChooserUnreadable, {"broken.yml", broken})});
        QVERIFY(liveWindow(weaponChooserWindow()) == &chooser);
        type(chooser, "编辑框_筛选", u"zzz"_qs);
        QVERIFY(names().empty());
        QTest::keyClick(controlWidget(chooser, "列表_武器"), Qt::Key_Return);
        type(chooser, "编辑框_筛选", QString());
        QCOMPARE(names().size(), std::size_t{5});
        QTest::keyClick(controlWidget(chooser, "编辑框_筛选"), Qt::Key_Escape);
        QVERIFY(liveWindow(weaponChooserWindow()) == nullptr);
        QVERIFY(openedGun() == nullptr);
    }

    // Up, Down and Enter in the filter box move the list's current row and open it, so a gun is found and opened
    // without leaving the box; other keys still type into it.
    void filterBoxStepsTheList() {
        writeWeapons("defaultWeapons.yml",
                     "AK:\n  Shooting:\n    Projectile_Damage: 4\nM4:\n  Shooting:\n"
                     "    Projectile_Damage: 6\nM9:\n  Shooting:\n    Projectile_Damage: 9\n");
        Window& gun = openGunMaker();
        Window& chooser = openChooser(gun);
        QWidget* filter = controlWidget(chooser, "编辑框_筛选");
        QTest::keyClick(filter, Qt::Key_Down);
        QTest::keyClick(filter, Qt::Key_Down);
        QCOMPARE(chooser.currentRow("列表_武器"), 2);
        QTest::keyClick(filter, Qt::Key_Up);
        QCOMPARE(chooser.currentRow("列表_武器"), 1);
        QTest::keyClicks(filter, u"4"_qs);
        QCOMPARE(chooser.text("编辑框_筛选"), std::string("4"));
        QCOMPARE(chooser.rows("列表_武器").size(), std::size_t{1});
        QTest::keyClick(filter, Qt::Key_Down);
        QCOMPARE(chooser.currentRow("列表_武器"), 0);
        QTest::keyClick(filter, Qt::Key_Return);
        QVERIFY(liveWindow(weaponChooserWindow()) == nullptr);
        QCOMPARE(gun.text("编辑框_威力"), std::string("6"));
    }

    // The gun maker's button opens the chooser modal; Enter on a row opens that gun and closes the chooser. Without
    // the plugin's weapons folder the button only says so.
    void openButtonOpensTheChooserModal() {
        writeWeapons("defaultWeapons.yml", "M4:\n    Shooting:\n        Projectile_Damage: 6\n");
        Window& gun = openGunMaker();
        bool chooserWasModal = false;
        QTimer::singleShot(0, [&chooserWasModal] {
            Window* chooser = liveWindow(weaponChooserWindow());
            if (chooser == nullptr) return;
            chooserWasModal = chooser->topLevel()->isModal();
            QTest::keyClick(controlWidget(*chooser, "列表_武器"), Qt::Key_Return);
        });
        click(gun, "按钮_打开");
        QVERIFY(chooserWasModal);
        QVERIFY(liveWindow(weaponChooserWindow()) == nullptr);
        QCOMPARE(gun.text("编辑框_威力"), std::string("6"));
        QCOMPARE(gun.caption(), std::string("Varnick - 枪械制作 - M4 (defaultWeapons.yml)"));

        fs::remove_all("plugins");
        click(gun, "按钮_打开");
        QVERIFY(liveWindow(weaponChooserWindow()) == nullptr);
        QCOMPARE(takeMessages(), std::vector<std::string>{std::string(messages::kAddNoWeaponsFile.text)});
    }

    // Every field of the window and of the pages shows the weapon's value, a row it lacks empty (not the row's
    // starting value), the options, the fire mode and the fields they govern as the weapon has them; the caption
    // names the gun and its file, 保存修改 takes input and 其他项 lists the node without a field.
    void openingFillsTheWindowAndItsPages() {
        writeWeapons("w.yml", std::string(kAk47));
        Window& gun = openGunMaker();
        QVERIFY(!gun.isEnabled("按钮_保存"));
        QVERIFY(!gun.isVisible("按钮_其他项"));
        click(gun, "按钮1");
        QVERIFY(!gun.text("编辑框_结果").empty());
        openThroughChooser(gun, "w.yml", "AK-47");
        QCOMPARE(gun.text("编辑框_结果"), std::string());  // what was generated was another gun

        const std::vector<std::pair<std::string_view, std::string>> texts{
            {"编辑框_名称", "AK-47"},   {"编辑框_手持名称", "&eAK-47"},
            {"编辑框_枪械ID", "271"},   {"编辑框_后坐力", "2"},
            {"编辑框_射出数量", "1"},   {"组合框1", "snowball"},
            {"编辑框_威力", "4.5"},     {"编辑框_射程", "40"},
            {"编辑框_子弹精准", "0.5"}, {"编辑框4", "&c<shooter> 用 AK-47 击倒了 <victim>"},
            {"编辑框5", "4"},           {"编辑框_子弹ID", "338"},
            {"编辑框_子弹数量", "30"},  {"编辑框_换弹时间", "40"},
            {"编辑框_开火间隔", "3"},   {"编辑框_射速", "8"},
            {"编辑框_点射发数", ""},    {"编辑框_点射间隔", ""},
        };
        for (const auto& [control, text] : texts) QCOMPARE(gun.text(control), text);
        QCOMPARE(gun.comboIndex("组合框_开火方式"), 1);
        QVERIFY(gun.isChecked("选择框1"));
        QVERIFY(gun.isChecked("选择框2"));
        QVERIFY(!gun.isChecked("选择框_双枪"));
        for (std::string_view field : {"编辑框5", "编辑框_子弹ID", "编辑框_子弹数量", "编辑框_射速"}) {
            QVERIFY2(gun.isEnabled(field), std::string(field).c_str());
        }
        for (std::string_view field : {"编辑框_开火间隔", "编辑框_点射发数", "编辑框_点射间隔"}) {
            QVERIFY2(!gun.isEnabled(field), std::string(field).c_str());
        }
        QCOMPARE(gun.caption(), std::string("Varnick - 枪械制作 - AK-47 (w.yml)"));
        QVERIFY(gun.isEnabled("按钮_保存"));
        QVERIFY(gun.isVisible("按钮_其他项"));
        QCOMPARE(gun.text("按钮_其他项"), std::string("其他项(1)"));
        QVERIFY(gun.isChecked("Sneak"));
        QVERIFY(gun.isChecked("Firearm_Action"));
        QVERIFY(!gun.isChecked("Headshot"));

        // The lore is a block of two lines: shown read-only, with why.
        QVERIFY(gun.isReadOnly("编辑框_介绍"));
        QVERIFY(!gun.isReadOnly("编辑框_威力"));
        QCOMPARE(shownText(controlWidget(gun, "编辑框_介绍")->toolTip()), toQString(texts::kLockedField));

        Window& shooting = openPage(gun, "Shooting");
        QVERIFY(shooting.isChecked("Shooting.Right_Click_To_Shoot"));
        QCOMPARE(shooting.text("Shooting.Sounds_Shoot"), std::string("IRONGOLEM_HIT-1-2"));
        // A new gun starts with its Cancel_ nodes on; the file has none.
        QVERIFY(!shooting.isChecked("Shooting.Cancel_Left_Click_Block_Damage"));
        QCOMPARE(openPage(gun, "Reload").text("Reload.Sounds_Reloading"), std::string());
        Window& sneak = openPage(gun, "Sneak");
        QVERIFY(sneak.isChecked("Sneak.Enable"));
        QCOMPARE(sneak.text("Sneak.Bullet_Spread"), std::string("0.1"));
        Window& scope = openPage(gun, "Scope");
        QVERIFY(scope.isChecked("Scope.Night_Vision"));
        // A value outside a list shows as written until another item is chosen.
        Window& action = openPage(gun, "Firearm_Action");
        QCOMPARE(action.text("Firearm_Action.Type"), std::string("bolt-action"));
        QCOMPARE(action.comboIndex("Firearm_Action.Type"), -1);

        // Nothing the form shows differs from the weapon as opened: an unchanged save changes nothing.
        QCOMPARE(savedGunRecord(gun), openedGun()->values);
        QCOMPARE(readGunMaker(gun)["Scope.Night_Vision"], std::string("yes"));

        click(gun, "按钮_其他项");
        Window* kept = liveWindow(keptNodesWindow());
        QVERIFY(kept != nullptr);
        QCOMPARE(kept->rows("列表_其他项").size(), std::size_t{1});
        QCOMPARE(kept->rows("列表_其他项")[0].cells,
                 (std::vector<std::string>{"Backstabs.Enable", "true", std::string(messages::kKeptMisspelt)}));
    }

    // A value the plugin misreads opens as written, its field marked in the skin's mark colour with the reason first
    // in its tooltip; the mark goes once the field holds another value and comes back with the value.
    void misreadValuesAreMarkedUntilMended() {
        writeWeapons("w.yml", std::string(kAk47));
        Window& gun = openGunMaker();
        openThroughChooser(gun, "w.yml", "AK-47");
        const OpenedWeapon& opened = *openedGun();
        const auto reasonOf = [&opened](std::string_view path) {
            for (const OpenedWeapon::Mark& mark : opened.marks) {
                if (mark.row == nodeIndex(*findGunNode(path))) return mark.reason;
            }
            return std::string();
        };
        const std::string damage = reasonOf("Shooting.Projectile_Damage");
        QVERIFY(damage.find("枪械威力") != std::string::npos);
        QCOMPARE(gun.mark("编辑框_威力"), damage);
        QCOMPARE(gun.mark("编辑框_射程"), std::string());
        QWidget* box = controlWidget(gun, "编辑框_威力");
        QVERIFY(shownText(box->toolTip()).startsWith(toQString(damage)));
        QVERIFY(QTest::qWaitForWindowExposed(gun.topLevel()));
        const QImage drawn = box->grab().toImage();
        QCOMPARE(QColor(drawn.pixel(drawn.width() / 2, 0)), QColor(0xd9, 0x48, 0x1c));

        type(gun, "编辑框_威力", u"4"_qs);
        QCOMPARE(gun.mark("编辑框_威力"), std::string());
        QVERIFY(!box->property("varnickMarked").toBool());
        type(gun, "编辑框_威力", u"4.5"_qs);
        QCOMPARE(gun.mark("编辑框_威力"), damage);

        Window& shooting = openPage(gun, "Shooting");
        const std::string sound = reasonOf("Shooting.Sounds_Shoot");
        QVERIFY(!sound.empty());
        QCOMPARE(shooting.mark("Shooting.Sounds_Shoot"), sound);
        type(shooting, "Shooting.Sounds_Shoot", u"IRONGOLEM_HIT-1-2-0"_qs);
        QCOMPARE(shooting.mark("Shooting.Sounds_Shoot"), std::string());

        // A list's value outside its items, which the plugin does not know, is marked until an item is chosen.
        Window& action = openPage(gun, "Firearm_Action");
        QCOMPARE(action.mark("Firearm_Action.Type"), reasonOf("Firearm_Action.Type"));
        QVERIFY(!action.mark("Firearm_Action.Type").empty());
        QWidget* list = controlWidget(action, "Firearm_Action.Type");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(action.text("Firearm_Action.Type"), std::string());  // the none item, (不写)
        QCOMPARE(action.mark("Firearm_Action.Type"), std::string());
        QCOMPARE(gunMakerPageValues()["Firearm_Action.Type"], std::string());
    }

    // A field that took no input when the gun opened keeps the weapon's value while it takes none, and gives its text
    // while it does; one that took input gives nothing once the fire mode takes it away, as for a new gun. Both fire
    // modes switched on at once show as written and marked, and stay so until a mode is chosen.
    void fieldsWithoutInputKeepTheOpenedValues() {
        writeWeapons("w.yml",
                     "Both:\n"
                     "    Shooting:\n"
                     "        Delay_Between_Shots: 3\n"
                     "    Fully_Automatic:\n"
                     "        Enable: true\n"
                     "        Fire_Rate: 5\n"
                     "    Burstfire:\n"
                     "        Enable: true\n"
                     "        Shots_Per_Burst: 3\n"
                     "    Scope:\n"
                     "        Zoom_Amount: 4\n" +
                         std::string(kAk47).substr(std::string(kAk47).find("AK-47:")));
        Window& gun = openGunMaker();
        QWidget* mode = controlWidget(gun, "组合框_开火方式");
        const auto delayInRecord = [&gun] { return savedGunRecord(gun)["Shooting.Delay_Between_Shots"]; };

        openThroughChooser(gun, "w.yml", "AK-47");
        QVERIFY(!gun.isEnabled("编辑框_开火间隔"));
        QCOMPARE(delayInRecord(), std::string("3"));
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_Up);  // 单发
        QVERIFY(gun.isEnabled("编辑框_开火间隔"));
        QCOMPARE(delayInRecord(), std::string("3"));
        QTest::keyClick(mode, Qt::Key_Down);  // 全自动 again
        QCOMPARE(delayInRecord(), std::string("3"));
        QCOMPARE(readGunMaker(gun)["Shooting.Delay_Between_Shots"], std::string());

        openThroughChooser(gun, "w.yml", "Both");
        QCOMPARE(gun.text("组合框_开火方式"), std::string("全自动+点射"));
        QVERIFY(gun.mark("组合框_开火方式").find("全自动和点射") != std::string::npos);
        QVERIFY(!gun.isEnabled("编辑框5"));
        QCOMPARE(gun.text("编辑框5"), std::string("4"));
        QCOMPARE(savedGunRecord(gun), openedGun()->values);
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_Down);  // from no item to the first, 单发
        QCOMPARE(gun.comboIndex("组合框_开火方式"), 0);
        QCOMPARE(gun.mark("组合框_开火方式"), std::string());
        const GunValues saved = savedGunRecord(gun);
        QCOMPARE(saved["Fully_Automatic.Enable"], std::string());
        QCOMPARE(saved["Burstfire.Enable"], std::string());
        QCOMPARE(saved["Shooting.Delay_Between_Shots"], std::string("3"));
        QTest::keyClick(mode, Qt::Key_Down);  // 全自动
        QCOMPARE(savedGunRecord(gun)["Fully_Automatic.Enable"], std::string("true"));
        QCOMPARE(delayInRecord(), std::string());
    }

    // A new gun maker shows a new gun: the starting values, its own caption, 保存修改 without input and no 其他项.
    void aNewGunMakerStartsAfresh() {
        writeWeapons("w.yml", std::string(kAk47));
        Window& gun = openGunMaker();
        const GunValues fresh = readGunMaker(gun);
        openThroughChooser(gun, "w.yml", "AK-47");
        testing::closeAll({&gunMakerWindow()});
        Window& again = openGunMaker();
        QVERIFY(openedGun() == nullptr);
        QCOMPARE(readGunMaker(again), fresh);
        QCOMPARE(again.caption(), std::string("Varnick - 枪械制作"));
        QVERIFY(!again.isEnabled("按钮_保存"));
        QVERIFY(!again.isVisible("按钮_其他项"));
        QVERIFY(!again.isReadOnly("编辑框_介绍"));
        QCOMPARE(again.mark("编辑框_威力"), std::string());
    }

    // 保存修改 writes the changed value in place and nothing else; the gun is then read afresh, so a second press
    // finds nothing to save. A value the plugin would misread is refused with the adding's sentence, and the file
    // keeps its bytes.
    void savingChangesOnlyWhatChanged() {
        const std::string before =
            "# 服务器的枪\r\nM4:\r\n    Shooting:\r\n        Projectile_Damage: 6   # 伤害\r\n"
            "        Projectile_Speed: 20\r\n\r\nAK:\r\n    Shooting:\r\n        Projectile_Damage: 7\r\n";
        writeWeapons("defaultWeapons.yml", before);
        Window& gun = openGunMaker();
        openThroughChooser(gun, "defaultWeapons.yml", "M4");
        type(gun, "编辑框_威力", u"9"_qs);
        click(gun, "按钮_保存");
        QCOMPARE(takeMessages(), std::vector<std::string>{std::string(messages::kSaveDone.text)});
        std::string after = before;
        after.replace(after.find("Damage: 6"), 9, "Damage: 9");
        QCOMPARE(readWeapons("defaultWeapons.yml"), after);
        QCOMPARE(gun.caption(), std::string("Varnick - 枪械制作 - M4 (defaultWeapons.yml)"));

        click(gun, "按钮_保存");
        QCOMPARE(takeMessages(), std::vector<std::string>{std::string(messages::kSaveNothingChanged.text)});
        type(gun, "编辑框_威力", u"9.5"_qs);
        click(gun, "按钮_保存");
        const std::vector<std::string> refused = takeMessages();
        QCOMPARE(refused.size(), std::size_t{1});
        QVERIFY2(refused[0].find("枪械威力 只能填整数") != std::string::npos, refused[0].c_str());
        QCOMPARE(readWeapons("defaultWeapons.yml"), after);
    }

    // A gun the plugin merges from two files opens to be looked at: a message and the caption say so, and 保存修改
    // refuses with why, leaving both files as they were.
    void aGunInTwoFilesOpensReadOnly() {
        writeWeapons("a.yml", "Gun2:\n  Shooting:\n    Projectile_Damage: 4\n");
        writeWeapons("b.yml", "Gun2:\n  Sneak:\n    Enable: true\n");
        Window& gun = openGunMaker();
        openThroughChooser(gun, "a.yml", "Gun2");
        const std::vector<std::string> told = takeMessages();
        QCOMPARE(told.size(), std::size_t{1});
        QVERIFY(told[0].starts_with("这把枪只能查看"));
        QVERIFY(told[0].find(*openedGun()->readOnly) != std::string::npos);
        QCOMPARE(gun.caption(), std::string("Varnick - 枪械制作 - Gun2 (a.yml,只能查看)"));
        type(gun, "编辑框_威力", u"5"_qs);
        click(gun, "按钮_保存");
        QCOMPARE(takeMessages().size(), std::size_t{1});
        QCOMPARE(readWeapons("a.yml"), std::string("Gun2:\n  Shooting:\n    Projectile_Damage: 4\n"));
    }

    // Measured with the real font in the skin's look: the chooser's and the other nodes' list's labels, buttons and
    // column titles fit where they are drawn.
    void chooserAndKeptNodesTextsFit() {
        writeWeapons("w.yml", std::string(kAk47));
        Window& gun = openGunMaker();
        openThroughChooser(gun, "w.yml", "AK-47");
        click(gun, "按钮_其他项");
        std::vector<Window*> windows{&openChooser(gun), liveWindow(keptNodesWindow())};
        QVERIFY(windows[1] != nullptr);
        for (Window* window : windows) {
            for (QWidget* widget : window->topLevel()->findChildren<QWidget*>()) {
                const QString what = widget->objectName();
                const QFontMetrics metrics(widget->font());
                if (auto* label = dynamic_cast<TransLabel*>(widget)) {
                    if (label->wordWrap()) {
                        const QRect needed =
                            metrics.boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, label->caption());
                        QVERIFY2(needed.height() <= label->height(), qPrintable(what));
                    } else {
                        QVERIFY2(metrics.horizontalAdvance(label->caption()) <= label->width(), qPrintable(what));
                    }
                } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                    QVERIFY2(metrics.horizontalAdvance(button->text()) + 10 <= button->width(), qPrintable(what));
                } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
                    for (int section = 0; section + 1 < header->count(); ++section) {
                        const QString title = header->model()->headerData(section, Qt::Horizontal).toString();
                        QVERIFY2(metrics.horizontalAdvance(title) + 12 <= header->sectionSize(section),
                                 qPrintable(title));
                    }
                }
            }
        }
    }

    void everyRealGunReadsBackAsOpened_data() {
        QTest::addColumn<QString>("file");
        for (const fs::directory_entry& entry : fs::directory_iterator(m_realWeapons)) {
            if (entry.path().extension() == ".yml")
                QTest::newRow(fileOf(entry.path()).c_str()) << toQString(fileOf(entry.path()));
        }
    }

    // Each weapon of each real server's file, opened into the gun maker: the record the form gives back is the
    // weapon's exactly, and 保存修改 finds nothing to save and leaves the file's bytes as they were.
    void everyRealGunReadsBackAsOpened() {
        QFETCH(QString, file);
        const std::string bytes = readWholeFile(m_realWeapons / file.toStdString()).value();
        writeWeapons("defaultWeapons.yml", bytes);
        const ServerFacts server = findServer(".");
        const WeaponListing listing = listWeapons(kWeaponsFolder, server);
        QVERIFY(!listing.weapons.empty());
        Window& gun = openGunMaker();
        for (const ListedWeapon& weapon : listing.weapons) {
            std::variant<OpenedWeapon, OwnedMessage> opened = openWeapon(listing, weapon, server);
            QVERIFY(std::holds_alternative<OpenedWeapon>(opened));
            showOpenedGun(gun, std::get<OpenedWeapon>(std::move(opened)));
            const GunValues record = savedGunRecord(gun);
            for (const GunNode& node : gunNodes()) {
                QVERIFY2(record.of(node) == openedGun()->values.of(node),
                         (weapon.name + " " + std::string(node.path) + ": [" + record.of(node) + "] opened as [" +
                          openedGun()->values.of(node) + "]")
                             .c_str());
            }
            // A gun that opened read-only may be refused for that before anything is compared.
            const std::optional<std::string> readOnly = openedGun()->readOnly;
            click(gun, "按钮_保存");
            const std::vector<std::string> told = takeMessages();
            QVERIFY2(told.size() == 1 && (told[0] == messages::kSaveNothingChanged.text ||
                                          (readOnly && told[0].find(*readOnly) != std::string::npos)),
                     (weapon.name + ": " + (told.empty() ? std::string("no message") : told[0])).c_str());
        }
        QCOMPARE(readWeapons("defaultWeapons.yml"), bytes);
    }
};

QTEST_MAIN(OpenedGunTest)
#include "opened_gun_test.moc"
