/*
 * Builds the gun maker window from the control table, binds its handlers, and turns what the
 * window shows into a gun record. readGunMaker starts from the values kept by the module pages
 * (gunMakerPageValues) and lays each kFields control over them. buildGunDefinition turns that
 * record into the text of the result box. A gun opened from a weapons file goes into the shared
 * openedState through showOpenedGun, and savedGunRecord merges the window's record with the file's
 * values so that untouched disabled fields and locked nodes keep the file's text when onSave
 * writes it back. Every change to an option or to the fire mode goes through showFieldStates,
 * which sets which fields take input, then the modules' states, then an opened gun's marks.
 */
#include "ui/windows/gun_maker.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/platform/file_system.h"
#include "core/plugin/plugin_values.h"
#include "core/plugin/server_version.h"
#include "core/weapons_file/result_actions.h"
#include "core/weapons_file/weapon_save.h"
#include "ui/texts.h"
#include "ui/toolkit/window.h"
#include "ui/windows/kept_nodes.h"
#include "ui/windows/module_page.h"
#include "ui/windows/weapon_chooser.h"

namespace varnick::ui {
namespace {

// The Part's four projectiles first, then the plugin's others.
constexpr std::string_view kProjectiles[] = {"arrow", "snowball",    "fireball", "egg",   "grenade",
                                             "flare", "witherskull", "energy",   "splash"};
// The fire modes: one shot a click, shots while the button is held, a burst a click.
constexpr std::string_view kFireModes[] = {"单发", "全自动", "点射"};
// Index into both kFireModes and kFireModeSwitches: item 1 is "全自动", and it switches on
// "Fully_Automatic.Enable".
constexpr int kFullyAutomatic = 1;
// Index 2 is "点射", and it switches on "Burstfire.Enable".
constexpr int kBursts = 2;
// The font of the generate button 按钮1.
constexpr FontSpec kGenerateFont{"微软雅黑", 29, 700};

// The group of the modules' pages: one entry a page, named after its module, showing whether the gun has it.
constexpr std::string_view kModulesGroup = "分组框7";

// Records in stacking order; the toolkit creates them from the last one up, which gives the Tab order.
// clang-format off
constexpr ControlDef kControls[] = {
    //           name                            parent     left  top  width height  content
    button     ("按钮_其他项",                  "分组框7", {448, 118, 104,  24}, "其他项").hidden(),
    button     ("按钮_保存",                    "分组框7", {228, 118, 214,  24}, "保存修改").disabled(),
    button     ("按钮_打开",                    "分组框7", {  8, 118, 214,  24}, "打开已有的枪"),
    button     ("Extras",                       "分组框7", {448,  93, 104,  22}, "附加功能").showingState(),
    button     ("Explosions",                   "分组框7", {338,  93, 104,  22}, "爆炸").showingState(),
    button     ("Shrapnel",                     "分组框7", {228,  93, 104,  22}, "爆炸碎片").showingState(),
    button     ("Potion_Effects",               "分组框7", {118,  93, 104,  22}, "药水效果").showingState(),
    button     ("Fireworks",                    "分组框7", {  8,  93, 104,  22}, "烟花").showingState(),
    button     ("Particles",                    "分组框7", {448,  68, 104,  22}, "粒子效果").showingState(),
    button     ("Damage_Based_On_Flight_Time",  "分组框7", {338,  68, 104,  22}, "飞行时间加伤").showingState(),
    button     ("Hit_Events",                   "分组框7", {228,  68, 104,  22}, "命中提示").showingState(),
    button     ("Critical_Hits",                "分组框7", {118,  68, 104,  22}, "暴击").showingState(),
    button     ("Backstab",                     "分组框7", {  8,  68, 104,  22}, "背刺").showingState(),
    button     ("Headshot",                     "分组框7", {448,  43, 104,  22}, "爆头").showingState(),
    button     ("Abilities",                    "分组框7", {338,  43, 104,  22}, "特殊能力").showingState(),
    button     ("Firearm_Action",               "分组框7", {228,  43, 104,  22}, "枪械动作").showingState(),
    button     ("Reload",                       "分组框7", {118,  43, 104,  22}, "换弹").showingState(),
    button     ("Ammo",                         "分组框7", {  8,  43, 104,  22}, "弹药").showingState(),
    button     ("Scope",                        "分组框7", {448,  18, 104,  22}, "瞄准镜").showingState(),
    button     ("Sneak",                        "分组框7", {338,  18, 104,  22}, "潜行").showingState(),
    button     ("Shooting",                     "分组框7", {228,  18, 104,  22}, "射击").showingState(),
    button     ("SignShops",                    "分组框7", {118,  18, 104,  22}, "告示牌商店").showingState(),
    button     ("Item_Information",             "分组框7", {  8,  18, 104,  22}, "物品信息").showingState(),
    groupBox   ("分组框7",                                 {  0, 312, 560, 152}, "更多模块"),
    editBox    ("编辑框_点射间隔",              "分组框6", {272,  88,  88,  16}, "2").disabled(),
    transLabel ("透明标签24",                   "分组框6", {184,  88,  88,  16}, "点射间隔[tick]"),
    editBox    ("编辑框_点射发数",              "分组框6", { 96,  88,  80,  16}, "3").disabled(),
    transLabel ("透明标签23",                   "分组框6", {  8,  88,  80,  16}, "每次点射发数"),
    editBox    ("编辑框_射速",                  "分组框6", { 96,  64, 264,  16}, "10").disabled(),
    transLabel ("透明标签22",                   "分组框6", {  8,  64,  88,  16}, "射速[1-16]"),
    editBox    ("编辑框_开火间隔",              "分组框6", { 96,  40, 264,  16}),
    transLabel ("透明标签21",                   "分组框6", {  8,  40,  88,  16}, "开火间隔[tick]"),
    comboBox   ("组合框_开火方式",              "分组框6", { 96,  16, 264,  20}, kFireModes, 0),
    transLabel ("透明标签20",                   "分组框6", {  8,  16,  88,  16}, "开火方式"),
    checkBox   ("选择框_双枪1",                 "分组框4", {  8, 160,  72,  32}, "是否双枪"),
    groupBox   ("分组框6",                                 {560,   0, 368, 112}, "连发设置"),
    button     ("按钮4",                        "分组框5", {  8, 168, 232,  24}, "制造附件?点我!"),
    editBox    ("编辑框_原文本",                "分组框5", {208,  96,  32,  32}).multiLineBox().hidden(),
    editBox    ("编辑框_换弹时间",              "分组框3", { 88,  64, 152,  16}).disabled(),
    transLabel ("透明标签19",                   "分组框3", {  8,  64,  80,  16}, "换弹时间"),
    editBox    ("编辑框_子弹精准",              "分组框4", { 88, 136, 144,  16}, "1"),
    transLabel ("透明标签18",                   "分组框4", {  8, 136,  72,  16}, "子弹精准度"),
    transLabel ("透明标签17",                   "分组框4", {  8, 112, 136,  16}, "开火时后座力[0则没有]"),
    editBox    ("编辑框_后坐力",                "分组框4", {160, 112, 144,  16}, "1"),
    checkBox   ("选择框_双枪",                  "分组框4", {232, 128,  72,  32}, "是否双枪"),
    editBox    ("编辑框_射出数量",              "分组框4", {160,  88, 144,  16}, "1"),
    transLabel ("透明标签16",                   "分组框4", {  8,  88, 144,  16}, "一次射出去的弹射物数量"),
    comboBox   ("组合框1",                      "分组框4", {112,  64, 192,  20}, kProjectiles, 1),
    transLabel ("透明标签15",                   "分组框4", {  8,  64,  80,  16}, "射出去的东西"),
    editBox    ("编辑框5",                      "分组框5", { 80, 144, 144,  16}).disabled(),
    transLabel ("透明标签14",                   "分组框5", {  8, 144,  64,  16}, "瞄准的大小"),
    checkBox   ("选择框2",                      "分组框5", {  8, 120, 160,  16}, "是否开启右键瞄准"),
    transLabel ("透明标签13",                   "分组框5", {  8,  96,  80,  16}, "右键瞄准设置"),
    transLabel ("透明标签12",                   "分组框5", {  8,  56, 224,  24}, "死亡者变量为 <victim> 导致死亡者死亡的人变量为 <shooter>").wrapping(),
    editBox    ("编辑框4",                      "分组框5", {  8,  40, 232,  16}, "&b<shooter> 使用 xxx 把 <victim> 枪毙"),
    transLabel ("透明标签11",                   "分组框5", {  8,  16, 168,  16}, "使用枪械K人死亡后的广播信息"),
    button     ("按钮1",                        "",        {  0, 464, 560,  64}, "做好了?点我生成!").withFont(kGenerateFont),
    groupBox   ("分组框5",                                 {312, 112, 248, 200}, "扩展设置"),
    editBox    ("编辑框_枪械ID",                "分组框2", {104,  88, 200,  16}, "418"),
    transLabel ("透明标签10",                   "分组框2", {  8,  88,  88,  16}, "枪械显示物品ID"),
    editBox    ("编辑框_威力",                  "分组框4", {112,  40, 192,  16}, "4"),
    transLabel ("透明标签9",                    "分组框4", {  8,  40, 104,  16}, "枪械威力"),
    editBox    ("编辑框_射程",                  "分组框4", {112,  16, 192,  16}, "20"),
    transLabel ("透明标签8",                    "分组框4", {  8,  16, 104,  16}, "射程[1-1000]"),
    groupBox   ("分组框4",                                 {  0, 112, 312, 200}, "枪械射击设置"),
    editBox    ("编辑框_子弹数量",              "分组框3", { 88,  40, 152,  16}).disabled(),
    transLabel ("透明标签7",                    "分组框3", {  8,  40,  72,  16}, "最大子弹数量"),
    editBox    ("编辑框_子弹ID",                "分组框3", { 56,  16, 184,  16}).disabled(),
    transLabel ("透明标签6",                    "分组框3", {  8,  40,  40,  16}, ""),
    transLabel ("透明标签5",                    "分组框3", {  8,  16,  40,  16}, "子弹ID"),
    checkBox   ("选择框1",                      "分组框3", {  8,  88, 224,  16}, "是否开启弹药功能[关闭子弹无限]"),
    groupBox   ("分组框3",                                 {312,   0, 248, 112}, "弹药设置"),
    transLabel ("透明标签4",                    "分组框2", {  8, 112, 144,  16}, ""),
    transLabel ("透明标签3",                    "分组框2", {  8,  64, 144,  16}, "枪械介绍[使用\"|\"来分行]"),
    editBox    ("编辑框_介绍",                  "分组框2", {152,  64, 152,  16}, "m4"),
    editBox    ("编辑框_手持名称",              "分组框2", { 80,  40, 224,  16}, "&eM4A1"),
    editBox    ("编辑框_名称",                  "分组框2", { 80,  16, 224,  16}, "M4A1"),
    transLabel ("透明标签2",                    "分组框2", {  8,  40,  80,  16}, "枪械手持名称"),
    transLabel ("透明标签1",                    "分组框2", {  8,  16,  48,  16}, "枪械名称"),
    button     ("按钮3",                        "分组框1", {192, 368, 176,  32}, "直接加入到配置文件"),
    button     ("按钮2",                        "分组框1", {  8, 368, 184,  32}, "复制结果"),
    groupBox   ("分组框2",                                 {  0,   0, 312, 112}, "枪械基本设置"),
    editBox    ("编辑框_结果",                  "分组框1", {  8,  16, 360, 344}).multiLineBox().readOnly(),
    groupBox   ("分组框1",                                 {560, 112, 376, 416}, "结果"),
};

// In the order of the fire mode's items: the module each one switches on, none for a single shot.
constexpr std::string_view kFireModeSwitches[] = {"", "Fully_Automatic.Enable", "Burstfire.Enable"};

// Which control fills which node of the record that the generate button builds.
constexpr GunField kFields[] = {
    //  control              node
    {"编辑框_名称",      ""},
    {"编辑框_手持名称",  "Item_Information.Item_Name"},
    {"编辑框_枪械ID",    "Item_Information.Item_Type"},
    {"编辑框_介绍",      "Item_Information.Item_Lore"},
    {"编辑框_后坐力",    "Shooting.Recoil_Amount"},
    {"编辑框_射出数量",  "Shooting.Projectile_Amount"},
    {"组合框1",          "Shooting.Projectile_Type"},
    {"编辑框_威力",      "Shooting.Projectile_Damage"},
    {"编辑框_射程",      "Shooting.Projectile_Speed"},
    {"编辑框_子弹精准",  "Shooting.Bullet_Spread"},
    {"编辑框4",          "Custom_Death_Message.Normal"},
    {"编辑框5",          "Scope.Zoom_Amount"},
    {"编辑框_子弹ID",    "Ammo.Ammo_Item_ID"},
    {"编辑框_子弹数量",  "Reload.Reload_Amount"},
    {"编辑框_换弹时间",  "Reload.Reload_Duration"},
    {"编辑框_开火间隔",  "Shooting.Delay_Between_Shots"},
    {"编辑框_射速",      "Fully_Automatic.Fire_Rate"},
    {"编辑框_点射发数",  "Burstfire.Shots_Per_Burst"},
    {"编辑框_点射间隔",  "Burstfire.Delay_Between_Shots_In_Burst"},
    {"组合框_开火方式",  "",                                       kFireModeSwitches},
    {"选择框_双枪",      "Shooting.Dual_Wield"},
    {"选择框2",          "Scope.Enable"},
    {"选择框1",          "Ammo.Enable"},
};

// The gun maker's options that also switch a module whose switch is on its page: the ammunition option switches
// reloading with it, as the plugin's ammunition counts rounds through the magazine.
constexpr GunOptionTie kTies[] = {
    //  option      node
    {"选择框1",  "Reload.Enable"},
};
// clang-format on

// The gun opened into the gun maker from a weapons file, while it shows one, and which of the window's fields took no
// input once it was shown (by field of kFields).
struct OpenedGunState {
    // Set by showOpenedGun and reset by onCreated; while it is empty the window shows a new gun,
    // and every opened-gun branch tests it first.
    std::optional<OpenedWeapon> weapon;
    // Holds one entry per kFields entry, in the same order. showOpenedGun fills it only after
    // showFieldStates has run, so it reflects the enabled states that the file's options produce.
    std::vector<bool> disabledAtOpening;
};

// A function-local static shared by every handler, so it holds one opened gun at a time. It
// outlives a window, which is why onCreated resets it.
OpenedGunState& openedState() {
    static OpenedGunState state;
    return state;
}

// Callers pass only names that are in kControls; showOpenedGun passes the kFields controls, and
// each of them has a record. The found iterator is dereferenced as it is.
const ControlDef& controlDef(std::string_view name) {
    return *std::find_if(std::begin(kControls), std::end(kControls),
                         [name](const ControlDef& control) { return control.name == name; });
}

// The fire mode a record gives, by the index of its item, or -1 when it switches on more than one.
int fireModeOf(const GunValues& values) {
    // Mode 0 stands for a single shot and has no switch, so it is skipped. With only
    // Fully_Automatic.Enable on, the result is 1. With both switches on, mode is already 1 when
    // item 2 is reached, so -1 is returned. With neither on, the result stays 0.
    int mode = 0;
    for (std::size_t item = 0; item < std::size(kFireModeSwitches); ++item) {
        if (kFireModeSwitches[item].empty() || !values.isOn(kFireModeSwitches[item])) continue;
        if (mode != 0) return -1;
        mode = static_cast<int>(item);
    }
    return mode;
}

// Marks each field of the window whose opened value the plugin misreads, while it still holds that value; the fire
// mode also when the file switches on both of its modules.
void showMarks(Window& window) {
    const OpenedGunState& state = openedState();
    // Marks are checked against the record a save would write, not against the raw fields, so
    // untouched disabled fields and locked nodes count as still holding the file's value.
    const GunValues record = savedGunRecord(window);
    for (const GunField& field : kFields) {
        std::string reason;
        if (field.switches.empty()) {
            // openedMark gives a reason only while the text still equals the opened value, so
            // editing the field clears its mark.
            reason = openedMark(*findGunNode(field.path), record[field.path]);
        } else {
            // The first reason found among the fire mode's switches is used; the empty entry for a
            // single shot has no node and is passed over.
            for (std::string_view path : field.switches) {
                if (!path.empty() && reason.empty()) reason = openedMark(*findGunNode(path), record[path]);
            }
            // A negative combo index means showOpenedGun put the joined names of both modes into
            // the combo, because the file switches both on. The message names the label of the
            // fully automatic switch.
            if (reason.empty() && state.weapon && window.comboIndex(field.control) < 0) {
                reason = fillParts(messages::values::kAutomaticWithBursts,
                                   {nodeLabel(*findGunNode(kFireModeSwitches[kFullyAutomatic]))});
            }
        }
        // An empty reason clears any mark the field had.
        window.setMark(field.control, reason);
    }
}

// The fields that take input as the options and the fire mode stand, then the modules' states, and an opened gun's
// marks.
void showFieldStates(Window& window) {
    // The bullet ID field 编辑框_子弹ID follows the ammunition option 选择框1.
    window.setEnabled("编辑框_子弹ID", window.isChecked("选择框1"));
    // The zoom amount field 编辑框5 follows the right-click scope option 选择框2.
    window.setEnabled("编辑框5", window.isChecked("选择框2"));
    // The fire mode's fields take input only while it is chosen, and the shot delay not on a fully automatic gun,
    // which the plugin would refuse to fire with one; every text stays.
    const int mode = window.comboIndex("组合框_开火方式");
    window.setEnabled("编辑框_开火间隔", mode != kFullyAutomatic);
    window.setEnabled("编辑框_射速", mode == kFullyAutomatic);
    for (const char* field : {"编辑框_点射发数", "编辑框_点射间隔"}) window.setEnabled(field, mode == kBursts);
    // This can set the enabled state again for fields whose module is switched on a page, so it
    // comes after the enables above.
    showModuleStates(window);
    if (openedState().weapon) showMarks(window);
}

// Bound to the result box so that its events are taken without any effect.
bool doNothing(Window&, const Event&) {
    return true;
}

bool onCreated(Window& window, const Event&) {
    // Both shared statics outlive a window, so a new window starts with empty page values and no
    // opened gun.
    gunMakerPageValues() = GunValues();
    openedState() = OpenedGunState();
    for (const ControlDef& entry : kControls) {
        // Only the module entries of 分组框7 get a tooltip. An entry with no matching module gets an
        // empty one.
        if (entry.parent == kModulesGroup && entry.showsState) {
            const GunModule* module = findGunModule(entry.name);
            window.setToolTip(entry.name, module != nullptr ? module->summary : std::string_view());
        }
    }
    // Sets the entries' checked states, and the fields that depend on page modules, for the empty
    // page values.
    showModuleStates(window);
    return true;
}

bool onModuleEntry(Window& window, const Event& event) {
    // Each module entry is named after its module, so the control's name is the key of the page to
    // open.
    openModulePage(event.control, window);
    return true;
}

bool onGenerate(Window& window, const Event&) {
    // Uses the window's record, not savedGunRecord, so an opened gun's values in disabled fields
    // are not carried into the generated text.
    window.setText("编辑框_结果", buildGunDefinition(readGunMaker(window)));
    return true;
}

bool onCopy(Window& window, const Event&) {
    QtDesktopServices desktop;
    copyResult(window.text("编辑框_结果"), desktop);
    return true;
}

bool onAdd(Window& window, const Event&) {
    QtDesktopServices desktop;
    // Passes the result box as it stands, which is empty after opening a gun until generate is
    // pressed.
    addToWeaponsFile(window.text("编辑框_结果"), desktop);
    return true;
}

// An option's fields take input only while the option is on; their text stays either way.
bool onOption(Window& window, const Event& event) {
    // Bound to 选择框1, 选择框2 and 选择框_双枪. Only 选择框1 has a tie, so checking it also sets Reload.Enable
    // in the page values before the field states are shown again.
    const bool on = window.isChecked(event.control);
    for (const GunOptionTie& tie : kTies) {
        if (tie.option == event.control) gunMakerPageValues().setOn(tie.path, on);
    }
    showFieldStates(window);
    return true;
}

bool onFireMode(Window& window, const Event&) {
    showFieldStates(window);
    return true;
}

// An opened gun's field loses its mark once it no longer holds the value the plugin misreads.
bool onFieldEdited(Window& window, const Event&) {
    // Fields are bound here only to refresh marks; a new gun has none.
    if (openedState().weapon) showMarks(window);
    return true;
}

bool onAttachment(Window&, const Event&) {
    showMessage(texts::kUnfinished);
    return true;
}

bool onOpenExisting(Window& window, const Event&) {
    openWeaponChooser(window);
    return true;
}

// Opens the saved weapon afresh from its file, so that the next save starts from the bytes the file now holds.
void reopenSaved(Window& window, const ServerFacts& server, std::string_view name) {
    // Precondition: a gun is opened, which onSave checks before calling this.
    const std::filesystem::path file = openedState().weapon->file;
    // Lists the folder holding the file again, since the save may have changed what the file
    // holds.
    const WeaponListing listing = listWeapons(file.parent_path(), server);
    // The weapon is matched on its file and its name together; the name is the one just saved,
    // taken from 编辑框_名称.
    const auto listed = std::find_if(listing.weapons.begin(), listing.weapons.end(), [&](const ListedWeapon& weapon) {
        return weapon.file == file && weapon.name == name;
    });
    // If the weapon is not found, the window keeps the state it had before the save.
    if (listed == listing.weapons.end()) return;
    std::variant<OpenedWeapon, OwnedMessage> reopened = openWeapon(listing, *listed, server);
    // When the open gives a message instead of a weapon, nothing in the window changes.
    if (auto* weapon = std::get_if<OpenedWeapon>(&reopened)) showOpenedGun(window, std::move(*weapon));
}

bool onSave(Window& window, const Event&) {
    const OpenedGunState& state = openedState();
    // Without an opened gun there is nothing to save into; the save button stays disabled until
    // showOpenedGun enables it.
    if (!state.weapon) return true;
    // Server facts are looked up from the working directory.
    const ServerFacts server = findServer(".");
    // This record keeps the file's text for locked nodes and for fields that took no input at
    // opening and still take none.
    const GunValues record = savedGunRecord(window);
    const OwnedMessage outcome = saveWeapon(*state.weapon, record, platformFileSystem(), server);
    showMessage(outcome.view());
    // The gun is reopened only after a successful save and only if the window is still open once
    // the message has been shown. record[""] is the gun's name, because kFields maps 编辑框_名称 to the
    // empty path.
    if (outcome.kind == MessageKind::Success && window.isOpen()) reopenSaved(window, server, record[""]);
    return true;
}

bool onKeptNodes(Window& window, const Event&) {
    // The button for this handler is visible only while the opened gun has kept nodes.
    openKeptNodes(window);
    return true;
}

// clang-format off
constexpr Binding kBindings[] = {
    //  control              event        handler
    {"",                  kEventMain,  onCreated},
    {"按钮1",             kEventMain,  onGenerate},
    {"按钮2",             kEventMain,  onCopy},
    {"按钮3",             kEventMain,  onAdd},
    {"选择框1",           kEventMain,  onOption},
    {"选择框2",           kEventMain,  onOption},
    {"选择框_双枪",       kEventMain,  onOption},
    {"组合框_开火方式",   kEventMain,  onFireMode},
    {"组合框1",           kEventMain,  onFieldEdited},
    {"编辑框_名称",       kEventMain,  onFieldEdited},
    {"编辑框_手持名称",   kEventMain,  onFieldEdited},
    {"编辑框_枪械ID",     kEventMain,  onFieldEdited},
    {"编辑框_介绍",       kEventMain,  onFieldEdited},
    {"编辑框_后坐力",     kEventMain,  onFieldEdited},
    {"编辑框_射出数量",   kEventMain,  onFieldEdited},
    {"编辑框_威力",       kEventMain,  onFieldEdited},
    {"编辑框_射程",       kEventMain,  onFieldEdited},
    {"编辑框_子弹精准",   kEventMain,  onFieldEdited},
    {"编辑框4",           kEventMain,  onFieldEdited},
    {"编辑框5",           kEventMain,  onFieldEdited},
    {"编辑框_子弹ID",     kEventMain,  onFieldEdited},
    {"编辑框_子弹数量",   kEventMain,  onFieldEdited},
    {"编辑框_换弹时间",   kEventMain,  onFieldEdited},
    {"编辑框_开火间隔",   kEventMain,  onFieldEdited},
    {"编辑框_射速",       kEventMain,  onFieldEdited},
    {"编辑框_点射发数",   kEventMain,  onFieldEdited},
    {"编辑框_点射间隔",   kEventMain,  onFieldEdited},
    {"按钮4",             kEventMain,  onAttachment},
    {"按钮_打开",         kEventMain,  onOpenExisting},
    {"按钮_保存",         kEventMain,  onSave},
    {"按钮_其他项",       kEventMain,  onKeptNodes},
    {"编辑框_结果",       kEventMain,  doNothing},
    {"Item_Information",  kEventMain,  onModuleEntry},
    {"SignShops",         kEventMain,  onModuleEntry},
    {"Shooting",          kEventMain,  onModuleEntry},
    {"Sneak",             kEventMain,  onModuleEntry},
    {"Scope",             kEventMain,  onModuleEntry},
    {"Ammo",              kEventMain,  onModuleEntry},
    {"Reload",            kEventMain,  onModuleEntry},
    {"Firearm_Action",    kEventMain,  onModuleEntry},
    {"Abilities",         kEventMain,  onModuleEntry},
    {"Headshot",          kEventMain,  onModuleEntry},
    {"Backstab",          kEventMain,  onModuleEntry},
    {"Critical_Hits",     kEventMain,  onModuleEntry},
    {"Hit_Events",        kEventMain,  onModuleEntry},
    {"Damage_Based_On_Flight_Time", kEventMain, onModuleEntry},
    {"Particles",         kEventMain,  onModuleEntry},
    {"Fireworks",         kEventMain,  onModuleEntry},
    {"Potion_Effects",    kEventMain,  onModuleEntry},
    {"Shrapnel",          kEventMain,  onModuleEntry},
    {"Explosions",        kEventMain,  onModuleEntry},
    {"Extras",            kEventMain,  onModuleEntry},
};
// clang-format on

constexpr WindowDef kGunMaker{.caption = "Varnick - 枪械制作",
                              .width = 940,
                              .height = 561,
                              .background = kWhite,
                              .controls = kControls,
                              .bindings = kBindings};

}  // namespace

// The window's definition, for whoever creates it.
const WindowDef& gunMakerWindow() {
    return kGunMaker;
}

std::span<const GunField> gunMakerFields() {
    return kFields;
}

std::span<const GunOptionTie> gunMakerTies() {
    return kTies;
}

// A function-local static that holds the values set on the module pages. It is the base of every
// readGunMaker call, is replaced by a file's values in showOpenedGun, and is reset in onCreated.
GunValues& gunMakerPageValues() {
    static GunValues values;
    return values;
}

void showModuleStates(Window& window) {
    // A field of the window whose module is switched on a page takes input exactly while that module is on.
    for (const GunField& field : kFields) {
        // The fire mode field has no single node, so it is left to showFieldStates.
        const GunNode* node = field.switches.empty() ? findGunNode(field.path) : nullptr;
        // Null when the field's module has no switch of its own.
        const GunNode* moduleOn = node != nullptr ? moduleSwitch(moduleKey(*node)) : nullptr;
        // A field that is itself its module's switch is skipped, so it is not disabled by its own
        // state.
        if (moduleOn != nullptr && moduleOn != node && moduleOn->tabOrder == 0) {
            window.setEnabled(field.control, gunMakerPageValues().isOn(moduleOn->path));
        }
    }
    // Read after the enables above, because readGunMaker gives disabled fields nothing; the
    // entries therefore show what a generate would write.
    const GunValues shown = readGunMaker(window);
    for (const ControlDef& entry : kControls) {
        if (entry.parent == kModulesGroup && entry.showsState) {
            // An entry is checked exactly when the shown record writes its module.
            window.setChecked(entry.name, writesModule(shown, entry.name));
        }
    }
    // Passes on the same record that the entries were checked against.
    followModuleSwitches(shown);
}

GunValues readGunMaker(const Window& window) {
    // Starts from a copy of the page values, so nodes with no field in the window come from the
    // pages, and each field then overrides its own node.
    GunValues values = gunMakerPageValues();
    const WindowDef& definition = window.definition();
    for (const GunField& field : kFields) {
        const bool enabled = window.isEnabled(field.control);
        if (!field.switches.empty()) {
            const int current = window.comboIndex(field.control);
            // A combo box showing a text outside its items shows a file's switches as they are; they stay so.
            if (current < 0 && !window.text(field.control).empty()) continue;
            for (std::size_t item = 0; item < field.switches.size(); ++item) {
                if (!field.switches[item].empty()) {
                    // For example, index 2 on an enabled combo turns Fully_Automatic.Enable off
                    // and Burstfire.Enable on. Index 0 turns both off, and so does a disabled
                    // combo.
                    values.setOn(field.switches[item], enabled && current == static_cast<int>(item));
                }
            }
            continue;
        }
        // The kind is looked up in the window's own definition; a field not found there is read as
        // text.
        const auto control = std::find_if(definition.controls.begin(), definition.controls.end(),
                                          [&field](const ControlDef& c) { return c.name == field.control; });
        // A field that takes no input belongs to an option or fire mode not chosen: it gives the record nothing.
        if (control != definition.controls.end() && control->kind == ControlKind::CheckBox) {
            values.setOn(field.path, enabled && window.isChecked(field.control));
        } else {
            // A disabled field writes an empty text, which overrides whatever the pages held for
            // that node.
            values[field.path] = enabled ? window.text(field.control) : std::string();
        }
    }
    return values;
}

bool checkRowOn(const GunNode& node, std::string_view text) {
    // A Presence node counts as on for any non-empty text, even "false"; any other node is on only
    // when isYamlTrue accepts its text.
    return node.kind == NodeKind::Presence ? !text.empty() : isYamlTrue(text);
}

std::string checkRowText(const GunNode& node, bool on) {
    const OpenedGunState& state = openedState();
    if (state.weapon) {
        const std::string& opened = state.weapon->values.of(node);
        // If the file's own text reads as the state being written, it is kept as the file wrote
        // it, so an unchanged switch keeps its spelling; otherwise the result is "true" for on and
        // an empty text for off.
        if (checkRowOn(node, opened) == on) return opened;
    }
    return on ? "true" : "";
}

const OpenedWeapon* openedGun() {
    const OpenedGunState& state = openedState();
    // Points into the shared state and stays valid until showOpenedGun or onCreated replaces that
    // state.
    return state.weapon ? &*state.weapon : nullptr;
}

std::string openedMark(const GunNode& node, std::string_view text) {
    const OpenedWeapon* gun = openedGun();
    if (gun == nullptr) return {};
    const std::size_t row = nodeIndex(node);
    // A mark holds only while the text equals the opened value at the node's row.
    if (gun->values.at(row) != text) return {};
    // The first mark recorded for the row gives the reason.
    for (const OpenedWeapon::Mark& mark : gun->marks) {
        if (mark.row == row) return mark.reason;
    }
    return {};
}

bool openedLocked(const GunNode& node) {
    const OpenedWeapon* gun = openedGun();
    const std::size_t row = nodeIndex(node);
    // Rows beyond the end of the locked list count as not locked.
    return gun != nullptr && row < gun->locked.size() && gun->locked[row];
}

GunValues savedGunRecord(const Window& window) {
    GunValues values = readGunMaker(window);
    const OpenedGunState& state = openedState();
    if (!state.weapon) return values;
    const GunValues& opened = state.weapon->values;
    for (std::size_t field = 0; field < std::size(kFields); ++field) {
        const GunField& bound = kFields[field];
        // A field that took no input once the gun was shown, and takes none now, is no change of the user's.
        if (bound.switches.empty() && field < state.disabledAtOpening.size() && state.disabledAtOpening[field] &&
            !window.isEnabled(bound.control)) {
            values[bound.path] = opened[bound.path];
        }
    }
    // Runs after the field pass, so locked nodes win over it.
    for (const GunNode& node : gunNodes()) {
        if (openedLocked(node)) {
            // Its field is read-only, and a line edit cannot hold every text a file gives (its line breaks).
            values[node.path] = opened.of(node);
        } else if (node.kind == NodeKind::TrueFalse || node.kind == NodeKind::Presence) {
            // Writes every switch node through checkRowText, so a switch whose state did not
            // change keeps the file's text.
            values[node.path] = checkRowText(node, checkRowOn(node, values.of(node)));
        }
    }
    return values;
}

void showOpenedGun(Window& window, OpenedWeapon opened) {
    OpenedGunState& state = openedState();
    // Replaces the whole state. disabledAtOpening starts empty and is refilled below, once the
    // field states are set.
    state = OpenedGunState{std::move(opened), {}};
    const OpenedWeapon& gun = *state.weapon;
    // The module pages and readGunMaker now start from the file's values.
    gunMakerPageValues() = gun.values;
    for (const GunField& field : kFields) {
        const ControlDef& control = controlDef(field.control);
        bool locked = false;
        if (!field.switches.empty()) {
            // This depends only on the file's values, so it gives the same result for each field
            // it is computed for.
            const int mode = fireModeOf(gun.values);
            if (mode < 0) {
                std::string both;
                for (std::size_t item = 0; item < std::size(kFireModes); ++item) {
                    if (!kFireModeSwitches[item].empty() && gun.values.isOn(kFireModeSwitches[item])) {
                        both += both.empty() ? std::string(kFireModes[item]) : "+" + std::string(kFireModes[item]);
                    }
                }
                // For example, with both modules on, the combo shows "全自动+点射". That text is
                // outside its items, so comboIndex becomes negative, which readGunMaker and
                // showMarks test for.
                window.setComboText(field.control, both);
            } else {
                window.setComboIndex(field.control, mode);
            }
            // The fire mode is locked if either of its switches is locked.
            for (std::string_view path : field.switches)
                locked = locked || (!path.empty() && openedLocked(*findGunNode(path)));
        } else {
            const GunNode& node = *findGunNode(field.path);
            const std::string& value = gun.values.of(node);
            if (control.kind == ControlKind::CheckBox) {
                window.setChecked(field.control, checkRowOn(node, value));
            } else if (control.kind == ControlKind::ComboBox) {
                window.showComboValue(field.control, value);
            } else {
                window.setText(field.control, value);
            }
            locked = openedLocked(node);
        }
        // A locked field becomes read-only and gets a tooltip; an unlocked one loses both,
        // including any left over from a gun opened earlier.
        window.setReadOnly(field.control, locked);
        window.setToolTip(field.control, locked ? texts::kLockedField : std::string_view());
    }
    // Must run before the disabled states are recorded, so that the record reflects the file's
    // options and fire mode.
    showFieldStates(window);
    for (const GunField& field : kFields) state.disabledAtOpening.push_back(!window.isEnabled(field.control));
    // What was generated before belongs to another gun.
    window.setText("编辑框_结果", "");
    // Marks use disabledAtOpening through savedGunRecord, so they are shown only after it is
    // filled.
    showMarks(window);
    showRecordOnPages();

    // The caption is filled from the window's own caption, the gun's name and the file's shown
    // name, with a read-only form when the file cannot be written.
    window.setCaption(fillParts(gun.readOnly ? texts::kOpenedReadOnlyCaption : texts::kOpenedCaption,
                                {gunMakerWindow().caption, gun.values[""], shownFileName(gun.file)}));
    window.setEnabled("按钮_保存", true);
    // A read-only file gives its reason as the save button's tooltip.
    window.setToolTip("按钮_保存", gun.readOnly ? std::string_view(*gun.readOnly) : texts::kSaveToolTip);
    window.setVisible("按钮_其他项", !gun.kept.empty());
    // The entry shows how many nodes the gun keeps.
    window.setText("按钮_其他项", fillParts(texts::kKeptNodesEntry, {std::to_string(gun.kept.size())}));
    showKeptNodes();
}

}  // namespace varnick::ui
