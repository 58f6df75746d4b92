#pragma once

#include <string_view>

#include "core/messages.h"
#include "core/plugin/gun_nodes.h"
#include "varnick_version.h"

// The window layer's own user-visible texts (UTF-8). Captions of controls live in the window tables.
namespace varnick::ui::texts {

inline constexpr std::string_view kProgramName = "Varnick";
inline constexpr std::string_view kVersion = VARNICK_VERSION_SHORT;
inline constexpr std::string_view kTitlePrefix = "Varnick V";

// The sponsorship notice: three CR LF lines, the second one showing the contact address.
inline constexpr std::string_view kContactAddress = "varnick-sponsor@example.com";
inline constexpr std::string_view kSponsorNotice =
    "作者经费紧张,如果您觉得本软件好用,支持它今后的开发,恳请赞助一下!\r\n"
    "支付宝:varnick-sponsor@example.com\r\n"
    "[点击本消息即可复制收款账号,赞助者的名字将列入论坛帖的感谢名单]";

// The one button of every message box.
inline constexpr std::string_view kOk = "确定";

// The pages of the gun's modules. %1 and %2 are filled in where the page is made.
inline constexpr std::string_view kPageCaption = "%1 - %2";       // the gun maker's caption, the module's name
inline constexpr std::string_view kPageGroupCaption = "%1 (%2)";  // the module's name, its key in the weapons file
inline constexpr std::string_view kNotWrittenItem = "(不写)";     // the first item of a list: nothing written
// %1 is the caption of the gun maker's option that switches the module.
inline constexpr std::string_view kSwitchedOnGunMaker = "由「枪械制作」窗口的“%1”开关:勾选后这里的设置才会写入。";
inline constexpr std::string_view kAlsoSwitchedOnGunMaker =
    "勾选「枪械制作」窗口的“%1”会同时开启这个模块;不用它时也可以在这里单独开启。";

// A page field's tooltip: the node's path, what it does, then these lines. %1 and %2 are the least and greatest
// number, %3 what the plugin does.
inline constexpr std::string_view kRuleLine = "填法:%3";
inline constexpr std::string_view kWholeInRange = "%1 到 %2 之间的整数";
inline constexpr std::string_view kWholeAtLeast = "不小于 %1 的整数";
inline constexpr std::string_view kWhole = "整数";
inline constexpr std::string_view kNumberAtLeast = "不小于 %1 的数字,可带小数";
inline constexpr std::string_view kNumber = "数字,可带小数";
inline constexpr std::string_view kRequiredLine = "模块开启时不能空着:否则%3。";
inline constexpr std::string_view kEmptyLine = "空着时:%3。";
inline constexpr std::string_view kOutOfRangeLine = "超出范围时:%3。";

// How each kind of value is written, for the tooltips; the number kinds take their range from the texts above.
struct KindWords {
    NodeKind kind;
    std::string_view words;
};
inline constexpr KindWords kKindWords[] = {
    {NodeKind::WeaponName, "一段文字"},
    {NodeKind::TrueFalse, "勾选时写入 true;不勾选时不写入,插件当作 false"},
    {NodeKind::Presence, "勾选时写入;插件只看这一项在不在"},
    {NodeKind::Text, "一段文字"},
    {NodeKind::HeldName, "一段文字,& 加字符为颜色代码"},
    {NodeKind::Item, "物品ID(如 418 或 351~4)或物品英文名(如 DIAMOND_HOE)"},
    {NodeKind::Choice, "从列表中选一个;选第一项时不写入"},
    {NodeKind::Sounds, "声音名-音量-音调-延迟(tick),多个用逗号分隔,如 BLAZE_HIT-1-2-0"},
    {NodeKind::Particles,
     "smoke、lightning、explosion、potion_splash-数字、block_break-方块ID 或 flames-数字,多个用逗号分隔"},
    {NodeKind::PotionEffects, "药水名-时长(tick)-等级,多个用逗号分隔,如 SPEED-100-1"},
    {NodeKind::Fireworks,
     "类型-拖尾-闪烁-红-绿-蓝,类型为 BALL、BALL_LARGE、STAR、BURST 或 CREEPER,拖尾和闪烁为 true 或 false,"
     "颜色为 0 到 255,多个用逗号分隔"},
    {NodeKind::ProjectileSubtype,
     "随射出去的东西而定:energy 为 射程-半径-穿墙-目标数,grenade 和 flare 为扔出的物品ID,splash 为药水的物品ID,"
     "fireball 为 true 或 false"},
    {NodeKind::RemovalOrDrag, "tick 数-true 或 tick 数-false"},
    {NodeKind::ShopPrice, "物品ID-数量,如 266-5"},
    {NodeKind::Enchantment, "附魔名-等级,如 DURABILITY-1"},
    {NodeKind::GroupNames, "组名,多个用逗号分隔"},
    {NodeKind::BreakBlocks, "true 或 false,一个减号,再接方块ID,多个方块用逗号分隔"},
    {NodeKind::ItemList, "物品ID,多个用逗号分隔"},
    {NodeKind::MobMultipliers, "生物类型-倍数,多个用逗号分隔,如 ZOMBIE-2"},
    {NodeKind::PotionTriggers, "含 shoot、reload、hit、head、back、crit 中的一个或几个,如 hit"},
    {NodeKind::BlockType, "方块ID、方块ID~数据值或方块英文名"},
};

// A gun opened from a weapons file. %1 is the gun maker's caption, %2 the weapon's name, %3 its file's name.
inline constexpr std::string_view kOpenedCaption = "%1 - %2 (%3)";
inline constexpr std::string_view kOpenedReadOnlyCaption = "%1 - %2 (%3,只能查看)";
inline constexpr std::string_view kLockedField =
    "文件里这一项的写法(列表、多行文字、锚点等)本软件不能在原处修改:这里只能查看,保存时它原样保留。";
inline constexpr std::string_view kSaveToolTip =
    "把改动写回这把枪所在的配置文件:只改动过的项,文件的其他内容一个字节也不变。";
// %1 is the number of nodes the gun maker has no field for.
inline constexpr std::string_view kKeptNodesEntry = "其他项(%1)";
// %1 is why the gun cannot be saved.
inline constexpr std::string_view kOpenedReadOnly = "这把枪只能查看,不能在这里保存修改:\r\n%1";

// The chooser of a gun to open. %1 and %2 are numbers.
inline constexpr std::string_view kChooserCount = "共 %1 把枪";
inline constexpr std::string_view kChooserFiltered = "筛选出 %1 把,共 %2 把";
// %1 is why the gun opens read-only.
inline constexpr std::string_view kChooserReadOnly = "只能查看:%1";
// %1 is a file's name, %2 why the plugin cannot read it.
inline constexpr std::string_view kChooserUnreadable = "配置文件 %1:%2";

// The list of an opened gun's nodes that the gun maker has no field for.
inline constexpr std::string_view kKeptNodesNote =
    "下面这些项在本软件的表单里没有对应的填写处。保存修改时它们原样保留,一个字节也不会改动;"
    "插件不读的项(例如拼写不对的)在“原因”一栏说明。";

inline constexpr Message kCopied{MessageKind::Success, "已复制!"};
inline constexpr Message kUnfinished{MessageKind::Failure, "未完成"};

// Start-up failures; the program ends after showing them.
inline constexpr Message kCurrentDirectoryFailed{MessageKind::Failure, "无法进入本软件所在的目录,程序无法继续运行!"};
inline constexpr Message kSkinBindingFailed{MessageKind::Failure,
                                            "无法从 jedata.dll 载入 SkinH_AttachEx,程序无法继续运行!"};
inline constexpr Message kStartWindowFailed{MessageKind::Failure, "无法创建主窗口,程序无法继续运行!"};

}  // namespace varnick::ui::texts
