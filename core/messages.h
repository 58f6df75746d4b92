#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace varnick {

// How a message box presents its text: as an outcome that succeeded, or as a refusal or failure.
enum class MessageKind { Success, Failure };

// One fixed message shown to the user: its kind and its UTF-8 text (CR LF breaks the line).
struct Message {
    MessageKind kind = MessageKind::Success;
    std::string_view text;
};

// A message that owns its text, for texts with a part filled in when they are shown (a key, a line, a file name).
struct OwnedMessage {
    MessageKind kind = MessageKind::Success;
    std::string text;

    OwnedMessage() = default;
    OwnedMessage(MessageKind messageKind, std::string messageText) : kind(messageKind), text(std::move(messageText)) {}
    // A fixed message becomes an owned one wherever one is expected.
    OwnedMessage(const Message& message) : kind(message.kind), text(message.text) {}

    // Returns the message to show; valid while this object lives and is not changed.
    Message view() const { return {kind, text}; }
};

}  // namespace varnick

// The fixed messages that the result actions show the user.
namespace varnick::messages {

inline constexpr Message kCopyDone{MessageKind::Success, "复制成功!"};
inline constexpr Message kCopyNothingGenerated{MessageKind::Failure, "先生成后复制!"};
inline constexpr Message kCopyClipboardBusy{MessageKind::Failure, "复制失败!剪贴板正被其他程序占用!"};

inline constexpr Message kAddNothingGenerated{MessageKind::Failure, "先生成后写入!"};
inline constexpr Message kAddNoWeaponsFile{MessageKind::Failure,
                                           "请确定您把本软件放到服务端目录\r\n并安装了crackshot枪械插件"};
// In the texts below, %1 stands for the filled-in part: a line number or a file name.
inline constexpr Message kAddBrokenFile{MessageKind::Failure,
                                        "配置文件第%1行有格式错误,插件无法读取它,未写入!请先修正该行。"};
inline constexpr Message kAddUnsupportedFileShape{
    MessageKind::Failure,
    "配置文件的写法(整体缩进、流式写法、多个文档、以 ... 或 | > 文本块结束)无法在末尾接上新武器,未写入!"};
inline constexpr Message kAddWideEncodingFile{
    MessageKind::Failure,
    "配置文件是 UTF-16 或 UTF-32 编码,本软件不能在其中加入武器,未写入!请把它另存为 UTF-8 编码后再试。"};
inline constexpr Message kAddFileNotUtf8{
    MessageKind::Failure,
    "配置文件中的中文不是 UTF-8 编码,而服务端按 UTF-8 读取它,这些文字在游戏里已经是乱码,未写入!"
    "请先用记事本把它另存为 UTF-8 编码后再写入。"};
inline constexpr Message kAddFileNotCodePage936{
    MessageKind::Failure,
    "配置文件中的文字是 UTF-8 编码,而这个服务端(1.8.8 及更早版本,Windows)按 GBK 读取它,这些文字在游戏里已经是乱码,"
    "未写入!请先用记事本把它另存为 ANSI 编码后再写入。"};
inline constexpr Message kAddDuplicateInOtherFile{MessageKind::Failure,
                                                  "配置文件 %1 中已有同名武器!请换一个枪械名称再写入!"};
inline constexpr Message kAddUnencodable{MessageKind::Failure, "内容中有无法保存的字符,未写入!"};
inline constexpr Message kAddDuplicateName{MessageKind::Failure, "配置文件中已有同名武器!请换一个枪械名称再写入!"};
inline constexpr Message kAddWriteFailed{MessageKind::Failure,
                                         "写入失败!配置文件没有被改动,请检查它是否只读或正被其他程序占用!"};
inline constexpr Message kAddBusy{MessageKind::Failure, "配置文件正被另一个程序写入,未写入!请稍后再试。"};
inline constexpr Message kAddWriteFailedPartly{MessageKind::Failure,
                                               "写入失败!配置文件末尾可能留下了不完整的内容,请打开检查!"};
inline constexpr Message kAddDone{MessageKind::Success, "写入成功!请进入游戏测试!"};

// Replacing a weapons file whole with a changed weapon.
inline constexpr Message kSaveDone{MessageKind::Success, "保存成功!请进入游戏测试!"};
inline constexpr Message kSaveBusy{MessageKind::Failure, "配置文件正被另一个程序写入,未保存!请稍后再试。"};
inline constexpr Message kSaveFailed{
    MessageKind::Failure,
    "保存失败!配置文件没有被改动,请检查磁盘是否已满、它和它所在的文件夹是否只读或正被其他程序占用!"};
inline constexpr Message kSaveLinkedFile{MessageKind::Failure, "配置文件是指向别处的链接,本软件只替换普通文件,未保存!"};
// Why a save failed once the new file stood at the file's name; a judge of the new file gives such a sentence too.
// The message shown is the sentence, a line break and one of the sentences after these, which says what the file
// holds now.
inline constexpr Message kSaveUnfinished{MessageKind::Failure, "保存失败!用新文件替换配置文件的最后一步没有完成。"};
inline constexpr Message kSaveReadBackFailed{MessageKind::Failure, "保存失败!写入后无法读回配置文件。"};
inline constexpr Message kSaveReadBackDiffers{MessageKind::Failure,
                                              "保存失败!写入后读回的配置文件与要写入的内容不同。"};
inline constexpr std::string_view kSavePutBack = "原来的内容已放回,配置文件没有被改动。";
inline constexpr std::string_view kSaveLeftNew = "原来的内容没能放回,配置文件现在是新的内容,请打开检查!";
inline constexpr std::string_view kSaveLeftUnknown = "原来的内容没能放回,无法确认配置文件现在的内容,请打开检查!";

// A refusal of a value is one of the sentences below followed by this.
inline constexpr std::string_view kNotWritten = "未写入!";
// A copy whose text holds such a value adds this and the sentence on a line after kCopyDone; a copy or an addition
// of a gun with a setting that does nothing adds this and the warning's sentence after kCopyDone or kAddDone.
inline constexpr std::string_view kCopyWarning = "注意:";

// Opening a weapon of the weapons files and saving it back in place. %1 and %2 are the filled-in parts: file
// names, a line number.
inline constexpr Message kListReadFailed{MessageKind::Failure, "无法读取这个文件。"};
inline constexpr Message kListBrokenFile{MessageKind::Failure,
                                         "第%1行有格式错误,插件读不了这个文件,其中的武器都不会生效。"};
inline constexpr Message kListWideEncodingFile{MessageKind::Failure, "文件是 UTF-16 或 UTF-32 编码,插件读不了它。"};
inline constexpr Message kListNotWeapons{MessageKind::Failure, "文件的顶层不是一个个武器(或有多个文档),插件读不了它。"};
inline constexpr Message kOpenFailed{MessageKind::Failure,
                                     "打开失败!配置文件 %1 中已找不到这把枪,或文件刚被改动、无法读取,请重新打开列表。"};
inline constexpr Message kOpenInSeveralFiles{
    MessageKind::Failure,
    "这把枪在配置文件 %1 和 %2 中都有,插件会把两处合并成一把枪:只能查看,不能在这里保存。请先删掉其中一处。"};
inline constexpr Message kOpenNameTwiceInFile{
    MessageKind::Failure,
    "这把枪的名称在配置文件中写了两次,插件只读后一个:只能查看,不能在这里保存。请先删掉前面多余的一个。"};
inline constexpr Message kOpenUnsupportedShape{
    MessageKind::Failure,
    "这把枪用了本软件不能在原处修改的写法(流式写法 {...}、锚点 &、别名 * 或合并键 <<):只能查看,不能在这里保存。"};
inline constexpr Message kSaveNothingChanged{MessageKind::Success, "没有改动,不需要保存。"};
inline constexpr Message kSaveFileChanged{
    MessageKind::Failure, "配置文件在打开这把枪之后被改动过(其他程序或服务端写过它),未保存!请重新打开这把枪再修改。"};
inline constexpr Message kSaveNotPlaceable{MessageKind::Failure,
                                           "保存前的检查发现改动后的文件插件会读错,未保存!配置文件没有被改动。"};

// Why a node of an opened weapon that the gun maker has no field for is kept as it stands.
inline constexpr std::string_view kKeptMisspelt = "插件不读这一项(拼写不对?)";
inline constexpr std::string_view kKeptNotEditable = "本软件还不能修改这一项,保存时原样保留";
inline constexpr std::string_view kKeptTwice = "这一项写了两次,插件只读后面的那个";
inline constexpr std::string_view kKeptKeyUnreadable = "插件读不懂这一项的名称";

}  // namespace varnick::messages

// Sentences that tell why the plugin would not hold a value as typed. %1 is the label the window shows beside the
// field, %2 the value as typed, %3 what the plugin makes of it or does then.
namespace varnick::messages::values {

inline constexpr std::string_view kNotWholeNumber = "%1 只能填整数:插件会把 %2 当作 0,%3。";
inline constexpr std::string_view kNotNumber = "%1 只能填数字:插件会把 %2 当作 0,%3。";
inline constexpr std::string_view kTooLarge = "%1 填的 %2 太大了:插件会把它当作 0,%3。";
// In these two, %4 is the least number of the range and %5 the greatest.
inline constexpr std::string_view kOutOfRange = "%1 只能填 %4 到 %5 之间的整数:填 %2 时%3。";
inline constexpr std::string_view kBelowLeast = "%1 只能填不小于 %4 的整数:填 %2 时%3。";
inline constexpr std::string_view kRequired = "%1 不能为空:否则%3。";
inline constexpr std::string_view kReadAsOther = "%1 填的 %2 会被插件读成 %3,请换一种写法。";
inline constexpr std::string_view kReadAsOctal = "%1 填的 %2 以 0 开头,会被插件当作八进制数读成 %3:请去掉开头的 0。";
inline constexpr std::string_view kReadAsNothing = "空值";
inline constexpr std::string_view kNotItem =
    "%1 只能填物品ID(如 418 或 351~4)或物品的英文名(如 DIAMOND_HOE):插件认不出 %2 这种物品。";
// %4 lists the values the plugin knows.
inline constexpr std::string_view kNotChoice = "%1 只能是 %4 之一:插件不认识 %2,%3。";
inline constexpr std::string_view kNotTrueFalse = "%1 只能是 true 或 false:插件会把 %2 当作 false。";
inline constexpr std::string_view kPresenceFalse =
    "%1 只看有没有写这一项,不看填的值:插件会把 %2 也当作开启,不需要时请不要写它。";
inline constexpr std::string_view kNotWholeNumberText = "%1 只能填整数:插件读不懂 %2,%3。";
inline constexpr std::string_view kNotBlock =
    "%1 只能填方块ID(如 77,或 35~14,~ 后为 -128 到 127 的整数)或方块的英文名(如 STONE_BUTTON):插件认不出 %2,%3。";
// In the texts from here to kMobMultiplier, %2 is the entry of a list in question, as the plugin names it (its
// blanks removed).
inline constexpr std::string_view kEmptyEntry =
    "%1 中有空的一项(开头多了逗号,或连着两个逗号):插件会报错或忽略它,请删掉多余的逗号。";
inline constexpr std::string_view kSoundFormat =
    "%1 中的 %2 写法不对:每个声音要写成 名称-音量-音调-延迟 四段(如 BLAZE_HIT-1-2-0),多个声音用逗号隔开;"
    "插件播放时会报错并跳过它。";
inline constexpr std::string_view kSoundNumber =
    "%1 中的 %2 数字不对:音量和音调要填数字(可带小数),延迟要填整数 tick;插件播放时会报错并跳过它。";
// %3 is the server's version.
inline constexpr std::string_view kSoundNameOnVersion =
    "%1 中的声音名称 %2 在 %3 版本的服务端上没有:插件播放时会报错并跳过它,请换一个这个版本有的声音。";
inline constexpr std::string_view kSoundNameOnNoVersion =
    "%1 中的声音名称 %2 在任何版本的服务端上都没有:插件播放时会报错并跳过它,请检查拼写。";
inline constexpr std::string_view kParticleUnknown =
    "%1 中的 %2 不是插件认识的粒子效果,插件会不声不响地忽略它:只能写 smoke、lightning、explosion、"
    "potion_splash-数字、block_break-方块ID 或 flames-数字,多个用逗号隔开。";
// %4 is the particle's name.
inline constexpr std::string_view kParticleNeedsNumber =
    "%1 中的 %2 要带一个整数,写成 %4-数字(如 flames-0):不带时插件会不声不响地忽略它。";
inline constexpr std::string_view kParticleTakesNoNumber =
    "%1 中的 %2 不能带数字,只写 %4:带了数字插件会不声不响地忽略它。";
inline constexpr std::string_view kParticleNumber = "%1 中的 %2 的数字要是整数:插件会报错,不显示它。";
inline constexpr std::string_view kParticleBlockId = "%1 中的 %2 的方块ID要小于 256:插件会报错,不显示它。";
inline constexpr std::string_view kPotionFormat =
    "%1 中的 %2 写法不对:每个效果要写成 效果名-时长-等级 三段(如 SPEED-100-1),多个效果用逗号隔开;"
    "插件会报错并跳过它。";
inline constexpr std::string_view kPotionName =
    "%1 中的 %2 的效果名只能是英文字母、数字和下划线(如 SPEED、INCREASE_DAMAGE):插件认不出它,会报错并跳过它。";
inline constexpr std::string_view kPotionNumber = "%1 中的 %2 的时长和等级要填整数:插件会报错并跳过它。";
inline constexpr std::string_view kPotionLevel = "%1 中的 %2 的等级要从 1 起:填 0 时插件给出的效果等级是负数。";
inline constexpr std::string_view kFireworkFormat =
    "%1 中的 %2 写法不对:每个烟花要写成 类型-拖尾-闪烁-红-绿-蓝 六段(如 BALL-true-false-255-0-0),"
    "多个烟花用逗号隔开;插件会报错。";
inline constexpr std::string_view kFireworkType =
    "%1 中的 %2 的类型只能是 BALL、BALL_LARGE、STAR、BURST、CREEPER 之一:插件会报错,只放出一个普通烟花。";
inline constexpr std::string_view kFireworkTrueFalse =
    "%1 中的 %2 的拖尾和闪烁只能填 true 或 false:插件会把别的写法当作 false。";
inline constexpr std::string_view kFireworkColour =
    "%1 中的 %2 的红、绿、蓝要填 0 到 255 的整数:插件会报错,只放出一个普通烟花。";
inline constexpr std::string_view kMobMultiplier =
    "%1 中的 %2 要写成 生物类型-倍数(如 ZOMBIE-2,类型为大写英文名,倍数可带小数):插件会忽略它,或每次命中时报错。";
// In the texts from here to kPotionTriggers, %2 is the whole value, or in a list of items the item in question.
inline constexpr std::string_view kRemovalOrDrag =
    "%1 要写成 tick数-true 或 tick数-false(如 4-false,不带空格):插件读不懂 %2,枪会无法开火或在后台报错。";
inline constexpr std::string_view kShopPrice =
    "%1 要写成 物品ID-数量(如 266-10,不带空格):插件读不懂 %2,告示牌商店卖不出这把枪。";
inline constexpr std::string_view kEnchantment =
    "%1 要写成 附魔英文名-等级(如 DURABILITY-1,名称大写,不带空格):插件读不懂 %2,不会转换物品。";
inline constexpr std::string_view kGroupNames =
    "%1 要填快捷栏限制组的组名,多个用逗号隔开,组名中不能有点号:插件读不懂 %2,这把枪会无法使用。";
inline constexpr std::string_view kBreakBlocks =
    "%1 要写成 true 或 false,加上 - 和方块ID(多个用逗号隔开,如 false-20,102,不带空格):插件读不懂 %2,会忽略它。";
inline constexpr std::string_view kItemList =
    "%1 要填物品ID(如 264 或 351~4)或物品英文名,多个用逗号隔开,不带空格:插件认不出 %2,会报错并不再掉落其后的物品。";
inline constexpr std::string_view kItemListNumber =
    "%1 只填一个数字 %2 时,插件会把它当作数字丢掉,不会掉落:请在后面加一个逗号(%2,),或改填物品的英文名。";
inline constexpr std::string_view kPotionTriggers =
    "%1 要含有 shoot、reload、hit、head、back、crit 中至少一个词:插件看不出 %2 是什么时机,不会给予药水效果。";
inline constexpr std::string_view kNotText = "%1 会被插件读成 %3,而不是文字,请换一种写法。";
inline constexpr std::string_view kQuoteOrBackslash =
    "%1 中不能有双引号 \" 或反斜杠 \\:双引号会让插件提前结束这段文字,反斜杠会被当作转义符。";
inline constexpr std::string_view kStructureFirst = "%1 不能以 %2 开头:插件会把它当作 YAML 的特殊符号。";
inline constexpr std::string_view kTabFirst = "%1 不能以制表符开头:插件无法读取这一项。";
inline constexpr std::string_view kComment = "%1 中不能有“空格后跟 #”:插件会把 # 后面的内容当作注释丢掉。";
inline constexpr std::string_view kColon = "%1 中不能有“冒号后跟空格”,也不能以冒号结尾:插件会把它读成新的一项。";
inline constexpr std::string_view kControl = "%1 中有控制字符或看不见的字符:插件会读错或丢掉它们,请删掉后重新输入。";
inline constexpr std::string_view kLineBreak = "%1 中有换行:插件会把换行后的内容读成别的项。";
inline constexpr std::string_view kBlanksAtEnds = "%1 的开头或结尾有空格:插件会把空格去掉。";
inline constexpr std::string_view kAttachmentMark = "%1 中不能有 ▶:插件会把带 ▶ 的物品当作附件。";
inline constexpr std::string_view kUnreadable = "%1 的内容插件无法按原样读取,请去掉其中的特殊符号。";
inline constexpr std::string_view kGivenTwice =
    "%1 在这把枪里写了两次,插件读后面的那个:清空它,插件就会读前面那个。请先在配置文件中删掉前面多余的一个。";
// %2 is the name of the charset the weapons file is in.
inline constexpr std::string_view kUnencodable = "%1 中有 %2 编码存不下的字符:服务端读这个文件用 %2,请换掉这个字符。";
// In the sentences of choices that do not go together, %1 to %3 are the labels of the fields they name.
inline constexpr std::string_view kDualWieldWithScope = "%1 和 %2 不能同时勾选:双枪时左右键都用来开火,插件不会开镜。";
// %2 is the other weapon's name; in the second text %3 is the file that holds it.
inline constexpr std::string_view kHeldNameTaken =
    "%1 和配置文件中的武器 %2 的手持名称相同(& 颜色代码处理后):插件会把两把枪当成同一把,请换一个手持名称。";
inline constexpr std::string_view kHeldNameTakenInOtherFile =
    "%1 和配置文件 %3 中的武器 %2 的手持名称相同(& 颜色代码处理后):插件会把两把枪当成同一把,请换一个手持名称。";

inline constexpr std::string_view kAutomaticWithBursts =
    "%1 不能同时是全自动和点射:插件每次开枪都会在聊天栏报错,枪无法开火。请只选其中一种。";
inline constexpr std::string_view kAutomaticWithShotDelay =
    "%2 为全自动时,%1 不能大于 1:插件每次开枪都会在聊天栏报错,枪无法开火。请把 %1 清空,或改为 0 或 1。";
inline constexpr std::string_view kAmmoNeverTaken =
    "勾选 %1 时,%2 和 %3 至少要勾选一个:否则插件每次开枪都会在聊天栏报错,枪无法开火。";
inline constexpr std::string_view kTakeAmmoOnReloadInAmmo =
    "%1 不能勾选:弹药模块里没有这一项,插件每次开枪都会在聊天栏报错,枪无法开火。要换弹时消耗弹药,请勾选 %2。";
inline constexpr std::string_view kOneTimeUseWithAmmo =
    "%1 和 %2 不能同时开启:插件每次开枪都会在聊天栏报错,枪无法开火。请取消其中一个。";
inline constexpr std::string_view kReloadWithMouseWithScope =
    "%1 和 %2 不能同时勾选:另一个键用来换弹,插件不会开镜。请取消其中一个。";
inline constexpr std::string_view kZoomFirstWithoutScope = "勾选 %1 时也要开启 %2:不能开镜,这把枪就永远不能开火。";
inline constexpr std::string_view kActionWithDualWield =
    "勾选 %1 时不能填 %2:双枪时插件不理会枪械动作。请清空 %2 或取消 %1。";
inline constexpr std::string_view kActionSkipsShotDelay =
    "%1 为 bolt、lever 或 pump 时不能填 %2:插件会跳过开火间隔,射速由动作的打开和关闭用时决定。请清空 %2。";
inline constexpr std::string_view kShrapnelWithoutExplosions = "开启 %1 时也要开启 %2:没有爆炸,插件就不会抛出碎片。";
inline constexpr std::string_view kPotionsWithoutActivation = "填了 %1 时也要填 %2:否则插件从不给予这些效果。";
inline constexpr std::string_view kVictimPotionsNeverGiven =
    "%2 中没有 hit、head、back 或 crit:插件只在命中时给被击中者药水效果,%1 永远不会生效。";
inline constexpr std::string_view kFireworkExplodeWithSplash =
    "%1 为 splash 时不能填 %2:药水落地爆炸时插件放烟花会出错,整个爆炸都不会发生。请清空 %2。";
inline constexpr std::string_view kStartingAboveMagazine = "%1 不能大于 %2:插件会不理会它,新枪仍是满弹匣。";

// Sentences of the projectile's subtype: %1 is its label, %2 the label of the projectile's type, %3 the subtype as
// typed and %4 the type as typed.
inline constexpr std::string_view kEnergyFormat =
    "%2 为 energy 时,%1 要写成 射程-半径-穿墙-目标数(如 30-0.5-NONE-1,穿墙填 ALL、NONE 或整数,目标数 0 为不限):"
    "插件读不懂 %3,每次开枪都会在聊天栏报错。";
inline constexpr std::string_view kEnergyRadius =
    "%1 的半径(第二项)必须大于 0:半径为 0 时插件的扫描永远走不完,服务端会卡死。";
inline constexpr std::string_view kNotSplashPotion =
    "%2 为 splash 时,%1 要填喷溅药水(如 438 或 SPLASH_POTION):%3 不是喷溅药水,插件每次扔出时都会在聊天栏报错。";

// Warnings: the gun works, but a setting does nothing or less than it seems to. %1 to %3 are labels of fields.
inline constexpr std::string_view kAmmoTakenWithoutReload =
    "%1 要在开启 %2 时才会拿走弹药:现在背包里要有弹药才能开火,但插件从不拿走它。";
inline constexpr std::string_view kNeedsSwitch = "%1 要在开启 %2 时才起作用:现在插件不理会它。";
inline constexpr std::string_view kNeedsValue = "%1 要在填了 %2 时才起作用:现在插件不理会它。";
inline constexpr std::string_view kIgnoredWhen = "开启 %2 时,插件不理会 %1。";
inline constexpr std::string_view kOnlyArrowEggSnowball =
    "%1 只对 arrow、egg 和 snowball 起作用:%2 选的弹射物用不上它。";
inline constexpr std::string_view kOnlyArrow = "%1 只对 arrow 起作用:%2 选的弹射物用不上它。";
inline constexpr std::string_view kThrownWithoutAmount =
    "%1 为 grenade 或 flare 时,%2 不能为 0:插件会在聊天栏报错,什么也扔不出去。";
inline constexpr std::string_view kHurtsOnlyByExplosion =
    "%1 为 fireball、witherskull、grenade 或 flare 时只靠爆炸伤人:没有开启 %2,这把枪伤不到任何东西。";
inline constexpr std::string_view kActionWithRapidFire =
    "%1 为 bolt、lever 或 pump 时,%2 的全自动或点射每扣一次扳机射出的几发只消耗一发上膛的子弹。";
inline constexpr std::string_view kSubtypeNotRead = "%2 为 %4 时插件不读 %1:这一项不起作用。";
inline constexpr std::string_view kEnergyManySteps =
    "%1 的射程是半径的 1000 倍以上:每次开枪插件要检查上千个位置,会拖慢服务端。请加大半径或缩短射程。";

}  // namespace varnick::messages::values
