/*
 * Holds the fixed tables that describe a gun definition, one row per module and one per node in
 * document order, and answers lookups against them. Rows are built by small constexpr factories
 * that fix a node's kind and, for some kinds, a shared hint or quoting; chained calls in the table
 * then add limits, defaults and effects. Path lookups scan the arrays linearly. isSectionPath
 * builds its set of dotted prefixes once, on first call. nodeIndex, checkOrder and nodeLabel all
 * take a row's address in kNodes, so their argument must be an element of that array, as gunNodes
 * and findGunNode return.
 */
#include "core/plugin/gun_nodes.h"

#include <algorithm>
#include <set>

#include "core/plugin/plugin_yaml.h"

namespace varnick {

namespace {

using enum NodeKind;

// Factories, one per kind; label, hint (unit and range) and meaning are what the gun maker shows.
constexpr GunNode node(NodeKind kind, std::string_view path, std::string_view label, std::string_view hint,
                       std::string_view meaning) {
    // The node starts from GunNode's own defaults. Any field not set here keeps that default until
    // a chained call in the table sets it.
    GunNode made;
    made.path = path;
    made.kind = kind;
    made.label = label;
    made.hint = hint;
    made.meaning = meaning;
    return made;
}
// Makes a WholeNumber row. Limits such as atLeast or range are not set here; the table chains them
// per row.
constexpr GunNode whole(std::string_view path, std::string_view label, std::string_view hint,
                        std::string_view meaning) {
    return node(WholeNumber, path, label, hint, meaning);
}
// Makes an AnyNumber row, which the table uses for the spreads, whose hints allow decimals.
constexpr GunNode number(std::string_view path, std::string_view label, std::string_view hint,
                         std::string_view meaning) {
    return node(AnyNumber, path, label, hint, meaning);
}
// Flags pass an empty hint, since a true/false value needs no unit or range.
constexpr GunNode flag(std::string_view path, std::string_view label, std::string_view meaning) {
    return node(TrueFalse, path, label, {}, meaning);
}
// Every text row goes through inQuotes, the same call the held-name row chains. definition_check
// reads a quoted node's value without its outer characters and expects a double-quoted scalar.
constexpr GunNode text(std::string_view path, std::string_view label, std::string_view hint, std::string_view meaning) {
    return node(Text, path, label, hint, meaning).inQuotes();
}
// Every sound row shares this one hint. A row's default value, where it has one, is added in the
// table through startingAs.
constexpr GunNode sounds(std::string_view path, std::string_view label, std::string_view meaning) {
    return node(Sounds, path, label, "名称-音量-音调-延迟", meaning);
}
// Every particle row shares this one example hint; only the path, label and meaning differ between
// rows.
constexpr GunNode particles(std::string_view path, std::string_view label, std::string_view meaning) {
    return node(Particles, path, label, "如 smoke,flames-0", meaning);
}
// Every potion-effect row shares this hint, including the explosion's potion row outside the
// Potion_Effects module.
constexpr GunNode potions(std::string_view path, std::string_view label, std::string_view meaning) {
    return node(PotionEffects, path, label, "名称-时长-等级", meaning);
}
// Every firework row shares this hint, which lists the parts a value is split into.
constexpr GunNode fireworks(std::string_view path, std::string_view label, std::string_view meaning) {
    return node(Fireworks, path, label, "类型-拖尾-闪烁-红-绿-蓝", meaning);
}

// What the plugin does when a number comes out as 0 that way, shared by the tick counts.
constexpr std::string_view kNoWait = "插件会把它当作 0,不会等待";

// Allowed values of Shooting.Projectile_Type, handed to among() on that row.
constexpr std::string_view kProjectileTypes[] = {"arrow", "snowball",    "fireball", "egg",   "grenade",
                                                 "flare", "witherskull", "energy",   "splash"};
// Allowed values of Firearm_Action.Type, handed to among() on that row.
constexpr std::string_view kFirearmActions[] = {"slide", "bolt", "lever", "pump", "break", "revolver"};

// clang-format off
constexpr GunModule kModules[] = {
    // key                            name              summary
    {"Item_Information",            "物品信息",       "枪在游戏里显示成的物品:名称、物品ID、介绍,以及插件怎样认出它。"},
    {"SignShops",                   "告示牌商店",     "让玩家在写有 [CS]编号 的告示牌上用物品买这把枪。"},
    {"Shooting",                    "射击",           "开火用哪个键、射出什么、射多快多远、伤害与后坐力,以及开火的声音。"},
    {"Sneak",                       "潜行",           "玩家潜行(按住 Shift)时的精准度与后坐力,或只许潜行时开火。"},
    {"Fully_Automatic",             "全自动",         "按住开火键连续射击。"},
    {"Burstfire",                   "点射",           "点一下连射几发。"},
    {"Custom_Death_Message",        "死亡信息",       "用这把枪击杀时全服广播的信息。"},
    {"Scope",                       "瞄准镜",         "另一个键开镜:放大倍数、开镜时的精准度、夜视和开镜声音。"},
    {"Ammo",                        "弹药",           "开火或换弹时要消耗背包里的弹药物品。"},
    {"Reload",                      "换弹",           "弹匣:容量、换弹时间、逐发装填与换弹声音。"},
    {"Firearm_Action",              "枪械动作",       "每发之间或换弹前后拉栓、泵动、折开枪管等动作。"},
    {"Abilities",                   "特殊能力",       "击退、免摔落伤害、死亡不掉落、对某些生物加伤等。"},
    {"Headshot",                    "爆头",           "子弹穿过头部时的额外伤害、提示和声音。"},
    {"Backstab",                    "背刺",           "从背后击中时的额外伤害、提示和声音。"},
    {"Critical_Hits",               "暴击",           "按几率出现的暴击:额外伤害、提示和声音。"},
    {"Hit_Events",                  "命中提示",       "每次击中时给射手和被击中者的提示与声音。"},
    {"Damage_Based_On_Flight_Time", "飞行时间加伤",   "子弹飞得越久伤害越高,可设上下限。"},
    {"Particles",                   "粒子效果",       "开火、命中、爆头等时刻显示的粒子效果。"},
    {"Fireworks",                   "烟花",           "开火、命中、爆头、爆炸等时刻放出的烟花。"},
    {"Potion_Effects",              "药水效果",       "开火、换弹或命中时给射手或被击中者的药水效果。"},
    {"Shrapnel",                    "爆炸碎片",       "爆炸时向四周抛出的方块碎片。"},
    {"Explosions",                  "爆炸",           "击中或落地时爆炸:威力、延时、伤害倍率、点燃与击退。"},
    {"Extras",                      "附加功能",       "一次性使用、水下不能开火、开火或命中时执行命令。"},
};

// The gun definition as the plugin reads it, in document order. window(N) marks a node the gun maker shows itself,
// with N its control's creation number; every other node sits on its module's page. The labels of the gun maker's
// own controls are the window's, without their bracketed hints.
constexpr GunNode kNodes[] = {
    node(WeaponName, "", "枪械名称", {}, "武器在配置文件中的名字").window(8).needed("插件读不到这把枪"),

    // Item_Information
    node(HeldName, "Item_Information.Item_Name", "枪械手持名称", {}, "物品显示的名字,插件靠它认出这把枪,& 为颜色代码").inQuotes().window(9).needed("插件认不出这把枪的物品"),
    node(Item, "Item_Information.Item_Type", "枪械显示物品ID", {}, "枪显示成的物品").window(26).needed("插件做不出这把枪的物品"),
    text("Item_Information.Item_Lore", "枪械介绍", "用 | 分行", "物品的介绍文字").window(10),
    sounds("Item_Information.Sounds_Acquired", "获得时的声音", "用 /shot get 或告示牌商店得到这把枪时播放").startingAs("BAT_TAKEOFF-1-1-0"),
    node(Presence, "Item_Information.Item_Has_Durability", "物品耐久要一致", {}, "勾选时,附魔转换要求物品的耐久值也相同"),
    flag("Item_Information.Skip_Name_Check", "不看物品名称", "凡是这种物品(与数据值)都当作这把枪,最后读到的武器优先"),
    node(Enchantment, "Item_Information.Enchantment_To_Check", "附魔转换", "附魔名-等级", "带这个附魔的同种无名物品会变成这把枪"),
    node(GroupNames, "Item_Information.Inventory_Control", "快捷栏限制组", "组名,逗号分隔", "general.yml 中 Inventory_Control 下定义的组"),
    flag("Item_Information.Remove_Unused_Tag", "名称后不加弹药标记", "没有弹匣等功能时,名称后不加 «×» 标记"),
    flag("Item_Information.Hidden_From_List", "不在列表中显示", "/shot list 不列出这把枪"),
    flag("Item_Information.Melee_Mode", "近战模式", "不再射击,改为用拳头挥击造成射击的伤害"),
    text("Item_Information.Melee_Attachment", "近战附件", "武器名", "左键挥击时使用的近战武器(要开近战模式)"),

    // SignShops
    flag("SignShops.Enable", "告示牌商店", "开启告示牌商店"),
    whole("SignShops.Sign_Gun_ID", "商店编号", "≥1", "告示牌第一行写 [CS]编号").atLeast(1).needed("告示牌商店无法卖这把枪").outside("告示牌商店无法卖这把枪"),
    node(ShopPrice, "SignShops.Price", "价格", "物品ID-数量", "买一把要付的物品和数量").needed("告示牌商店无法卖这把枪"),

    // Shooting
    flag("Shooting.Right_Click_To_Shoot", "右键开火", "用右键开火,左键留给开镜、换弹等"),
    flag("Shooting.Disable", "禁止开火", "这把枪完全不能开火"),
    flag("Shooting.Cancel_Left_Click_Block_Damage", "左键不破坏方块", "拿着枪左键时不挖掘方块").startingAs("true"),
    flag("Shooting.Cancel_Right_Click_Interactions", "右键不与方块交互", "拿着枪右键时不开门、不开箱子").startingAs("true"),
    flag("Shooting.Dual_Wield", "是否双枪", "左右键各控制一把枪").window(40),
    whole("Shooting.Delay_Between_Shots", "开火间隔", "tick", "两次开火(或两次点射)之间至少隔多少 tick").atLeast(0).window(54).lost("开枪没有间隔").outside("插件会把它当作 0,开枪没有间隔"),
    whole("Shooting.Recoil_Amount", "开火时后座力", {}, "开火时把射手往后推").window(41).lost("开火时没有后坐力"),
    whole("Shooting.Projectile_Amount", "一次射出去的弹射物数量", {}, "每次开火射出的弹射物个数").atLeast(0).window(39).needed("开枪时什么也射不出去").outside("什么也射不出去"),
    node(Choice, "Shooting.Projectile_Type", "射出去的东西", {}, "弹射物的种类").among(kProjectileTypes).window(37).needed("开枪时只会报错"),
    node(ProjectileSubtype, "Shooting.Projectile_Subtype", "弹射物细节", "随射出去的东西而定", "energy:射程-半径-穿墙-目标数;grenade/flare/splash:扔出的物品ID;fireball:true 为不能被打回"),
    whole("Shooting.Projectile_Damage", "枪械威力", {}, "每次命中的伤害(1 为半颗心)").atLeast(0).window(24).lost("枪没有伤害").outside("插件会把它当作 0,枪没有伤害"),
    whole("Shooting.Projectile_Speed", "射程", {}, "弹射物的初速度(×0.1 格/tick)").atLeast(0).window(22).lost("射出去的东西不会动").outside("射出去的东西会往后飞"),
    number("Shooting.Bullet_Spread", "子弹精准度", {}, "子弹的散布,0 会被当作 0.1").window(44).lost("精准度会变成 0.1"),
    flag("Shooting.Projectile_Flames", "弹射物着火", "射出去的东西带火"),
    flag("Shooting.Projectile_Incendiary.Enable", "命中点燃目标", "击中的目标会着火"),
    whole("Shooting.Projectile_Incendiary.Duration", "点燃时长", "tick,≥1", "目标着火的时间").atLeast(1).lost("目标不会着火").outside("目标不会着火"),
    flag("Shooting.Remove_Bullet_Drop", "子弹不下坠", "弹射物一直直线飞行"),
    flag("Shooting.Remove_Arrows_On_Impact", "箭落地后消失", "只对 arrow 有效"),
    node(RemovalOrDrag, "Shooting.Removal_Or_Drag_Delay", "移除或减速", "tick-true/false", "过这么多 tick 后,true 移除弹射物,false 让它减速"),
    flag("Shooting.Reset_Fall_Distance", "开火时清除摔落距离", "每次开火都重置射手的摔落距离"),
    sounds("Shooting.Sounds_Shoot", "开火声音", "每次开火时播放").startingAs("BLAZE_HIT-1-2-0,ZOMBIE_WOOD-1-2-0"),
    sounds("Shooting.Sounds_Projectile", "弹射物声音", "在弹射物处播放"),

    // Sneak
    flag("Sneak.Enable", "潜行模块", "开启潜行时的精准度与后坐力设置"),
    flag("Sneak.Sneak_Before_Shooting", "只能潜行时开火", "不潜行或不站在方块上时不能开火"),
    flag("Sneak.No_Recoil", "潜行时没有后坐力", "潜行开火时不被往后推"),
    number("Sneak.Bullet_Spread", "潜行时子弹精准度", "≥0,可带小数", "潜行时子弹的散布,0 会被当作 0.1").lost("精准度会变成 0.1"),

    // Fully_Automatic and Burstfire: the gun maker's 开火方式 chooses one of them.
    flag("Fully_Automatic.Enable", "开火方式", "按住开火键连续射击").window(52),
    whole("Fully_Automatic.Fire_Rate", "射速", "1-16", "连射的快慢,16 最快").range(1, 16).window(56).needed("枪无法开火,每次开枪都会在聊天栏报错").outside("枪无法开火,每次开枪都会在聊天栏报错"),
    flag("Burstfire.Enable", "开火方式", "点一下连射几发").window(52),
    whole("Burstfire.Shots_Per_Burst", "每次点射发数", "≥1", "一次点射射出几发").atLeast(1).window(58).needed("点一下什么也射不出去").outside("点一下什么也射不出去"),
    whole("Burstfire.Delay_Between_Shots_In_Burst", "点射间隔", "tick", "点射中两发之间的 tick").atLeast(0).window(60).lost("一次点射的几发会同时射出").outside("插件会把它当作 0,一次点射的几发会同时射出"),

    // Custom_Death_Message
    text("Custom_Death_Message.Normal", "使用枪械K人死亡后的广播信息", {}, "<shooter> 为射手,<victim> 为死者").window(30),

    // Scope
    flag("Scope.Enable", "是否开启右键瞄准", "另一个键开镜").window(33),
    flag("Scope.Night_Vision", "开镜时夜视", "开镜时获得夜视").startingAs("true"),
    whole("Scope.Zoom_Amount", "瞄准的大小", "1-10", "开镜的放大程度").range(1, 10).window(35).needed("插件不会开镜").outside("插件不会开镜"),
    number("Scope.Zoom_Bullet_Spread", "开镜时子弹精准度", "≥0,可带小数", "开镜时子弹的散布,0 会被当作 0.1").lost("精准度会变成 0.1"),
    flag("Scope.Zoom_Before_Shooting", "只能开镜时开火", "不开镜时不能开火"),
    sounds("Scope.Sounds_Toggle_Zoom", "开镜声音", "开镜和关镜时播放"),

    // Ammo
    flag("Ammo.Enable", "是否开启弹药功能", "开火或换弹要消耗背包里的弹药物品").window(14),
    node(Item, "Ammo.Ammo_Item_ID", "子弹ID", {}, "当作弹药的物品").window(17).needed("插件找不到子弹,枪无法开火"),
    text("Ammo.Ammo_Name_Check", "弹药名称须包含", {}, "只有名称里含这段文字的物品才算弹药"),
    flag("Ammo.Take_Ammo_Per_Shot", "每次开火消耗弹药", "每开一枪从背包拿走一个弹药物品(需开启换弹)"),
    flag("Ammo.Take_Ammo_On_Reload", "(放错位置的)换弹时消耗弹药", "这一项只在换弹模块中有效,写在这里会让枪无法开火"),
    sounds("Ammo.Sounds_Out_Of_Ammo", "弹药用完的声音", "背包里最后一个弹药被拿走时播放").startingAs("NOTE_PLING-1-2-0"),
    sounds("Ammo.Sounds_Shoot_With_No_Ammo", "没有弹药时开火的声音", "背包里没有弹药还开火时播放").startingAs("NOTE_STICKS-1-2-0"),

    // Reload
    flag("Reload.Enable", "换弹模块", "枪有弹匣,打空要换弹"),
    whole("Reload.Reload_Amount", "最大子弹数量", "≥1", "弹匣容量").atLeast(1).window(19).needed("枪无法开火").outside("换弹会出错,枪无法开火"),
    whole("Reload.Starting_Amount", "初始子弹数", "0 到弹匣容量", "新得到的枪里有几发;不填为满弹匣").atLeast(0).outside("插件会当作 0 发"),
    flag("Reload.Take_Ammo_On_Reload", "换弹时消耗弹药", "换弹时从背包拿走弹药物品(需开启弹药)").startingAs("true"),
    flag("Reload.Take_Ammo_As_Magazine", "一个弹药装满弹匣", "换弹时一个弹药物品就装满整个弹匣"),
    flag("Reload.Reload_Bullets_Individually", "逐发装填", "每隔一个换弹时间装一发,直到装满或被打断").startingAs("true"),
    whole("Reload.First_Reload_Delay", "装第一发前的等待", "tick", "逐发装填时,第一发前多等的时间").atLeast(0).lost("不会等待").outside(kNoWait),
    whole("Reload.Reload_Duration", "换弹时间", "tick", "换一次弹(逐发装填时为一发)的时间").atLeast(0).window(46).lost("换弹不需要时间").outside("插件会把它当作 0,换弹不需要时间"),
    whole("Reload.Reload_Shoot_Delay", "换弹后禁止开火", "tick", "换弹完成后多久不能开火").atLeast(0).lost("不会等待").outside(kNoWait),
    flag("Reload.Reload_With_Mouse", "用鼠标换弹", "另一个键换弹,Q 键照常丢出物品;此时不能开镜"),
    flag("Reload.Destroy_When_Empty", "打空后销毁", "打空后再换弹时手中的枪会消失(一次性武器)"),
    whole("Reload.Shoot_Reload_Buffer", "开火后换弹的缓冲", "tick", "最后一次开火后至少过这么久换弹才能完成").atLeast(0).lost("不会等待").outside(kNoWait),
    sounds("Reload.Sounds_Reloading", "换弹声音", "换弹时播放,换弹被打断时停止").startingAs("IRONGOLEM_THROW-1-2-0"),
    sounds("Reload.Sounds_Out_Of_Ammo", "弹匣打空的声音", "弹匣打空时播放"),
    whole("Reload.Dual_Wield.Single_Reload_Duration", "双枪单把换弹时间", "tick", "双枪只换一把时的换弹时间").atLeast(0).lost("换弹不需要时间").outside("插件会把它当作 0,换弹不需要时间"),
    whole("Reload.Dual_Wield.Single_Reload_Shoot_Delay", "双枪单把换弹后禁止开火", "tick", "双枪只换一把后多久不能开火").atLeast(0).lost("不会等待").outside(kNoWait),
    sounds("Reload.Dual_Wield.Sounds_Single_Reload", "双枪单把换弹声音", "双枪只换一把时播放"),
    sounds("Reload.Dual_Wield.Sounds_Shoot_With_No_Ammo", "双枪空枪开火声音", "双枪中打空的一把开火时播放"),

    // Firearm_Action
    node(Choice, "Firearm_Action.Type", "动作类型", "slide 等", "slide 套筒、bolt 拉栓、lever 杠杆、pump 泵动、break 折开、revolver 转轮").among(kFirearmActions).lost("插件会在后台报错,枪没有动作"),
    whole("Firearm_Action.Open_Duration", "打开用时", "tick", "动作打开所需时间").atLeast(0).lost("不会等待").outside(kNoWait),
    whole("Firearm_Action.Close_Duration", "关闭用时", "tick", "从打开到关闭(上膛)的时间").atLeast(0).lost("不会等待").outside(kNoWait),
    whole("Firearm_Action.Close_Shoot_Delay", "关闭后禁止开火", "tick", "动作关闭后多久不能开火").atLeast(0).lost("不会等待").outside(kNoWait),
    whole("Firearm_Action.Reload_Open_Delay", "换弹前打开的等待", "tick", "为换弹打开后到开始换弹的时间").atLeast(0).lost("不会等待").outside(kNoWait),
    whole("Firearm_Action.Reload_Close_Delay", "换弹后关闭的等待", "tick", "换弹后关闭时多加的时间").atLeast(0).lost("不会等待").outside(kNoWait),
    sounds("Firearm_Action.Sound_Open", "打开声音", "动作打开时播放"),
    sounds("Firearm_Action.Sound_Close", "关闭声音", "动作关闭时播放"),

    // Abilities
    flag("Abilities.Reset_Hit_Cooldown", "取消受击无敌时间", "连续命中都能造成伤害"),
    whole("Abilities.Knockback", "击退", "负数为拉近", "把被击中者往射手视线方向推").lost("没有击退"),
    node(ItemList, "Abilities.Bonus_Drops", "额外掉落", "物品ID,逗号分隔", "用这把枪杀死生物时的额外掉落"),
    node(BreakBlocks, "Abilities.Break_Blocks", "破坏方块", "true/false-方块ID,…", "false:只破坏列出的方块;true:除列出的方块外都破坏"),
    flag("Abilities.Death_No_Drop", "死亡不掉落", "持有者死亡时保留这把枪"),
    flag("Abilities.No_Fall_Damage", "免摔落伤害", "拿着枪时没有摔落伤害"),
    flag("Abilities.No_Vertical_Recoil", "后坐力只往水平方向", "后坐力不把射手往上推"),
    flag("Abilities.Jetpack_Mode", "喷气背包模式", "后坐力变成向上的推力"),
    flag("Abilities.Hurt_Effect", "开火时受伤动画", "每次开火射手都显示受伤动画"),
    node(MobMultipliers, "Abilities.Super_Effective", "对生物加伤", "生物类型-倍数,…", "对这些生物的伤害乘以倍数,如 ZOMBIE-2"),

    // Headshot
    flag("Headshot.Enable", "爆头模块", "子弹穿过头部时算爆头"),
    whole("Headshot.Bonus_Damage", "爆头额外伤害", "负数为减伤", "爆头时多加的伤害").lost("爆头没有额外伤害"),
    text("Headshot.Message_Shooter", "给射手的提示", {}, "爆头时发给射手,<shooter> <victim> <damage> 会被替换"),
    text("Headshot.Message_Victim", "给被击中者的提示", {}, "爆头时发给被击中的玩家"),
    sounds("Headshot.Sounds_Shooter", "射手听到的声音", "爆头时在射手处播放"),
    sounds("Headshot.Sounds_Victim", "被击中者听到的声音", "爆头时在被击中者处播放"),

    // Backstab
    flag("Backstab.Enable", "背刺模块", "从背后击中时算背刺"),
    whole("Backstab.Bonus_Damage", "背刺额外伤害", "负数为减伤", "背刺时多加的伤害").lost("背刺没有额外伤害"),
    text("Backstab.Message_Shooter", "给射手的提示", {}, "背刺时发给射手"),
    text("Backstab.Message_Victim", "给被击中者的提示", {}, "背刺时发给被击中的玩家"),
    sounds("Backstab.Sounds_Shooter", "射手听到的声音", "背刺时在射手处播放"),
    sounds("Backstab.Sounds_Victim", "被击中者听到的声音", "背刺时在被击中者处播放"),

    // Critical_Hits
    flag("Critical_Hits.Enable", "暴击模块", "按几率出现暴击"),
    whole("Critical_Hits.Chance", "暴击几率", "0-99,填 N 为 N+1%", "插件按 N+1% 的几率暴击,99 为必定暴击").range(0, 99).lost("暴击几率为 1%").outside("几率不是所填的数:负数从不暴击,99 以上必定暴击"),
    whole("Critical_Hits.Bonus_Damage", "暴击额外伤害", "负数为减伤", "暴击时多加的伤害").lost("暴击没有额外伤害"),
    text("Critical_Hits.Message_Shooter", "给射手的提示", {}, "暴击时发给射手"),
    text("Critical_Hits.Message_Victim", "给被击中者的提示", {}, "暴击时发给被击中的玩家"),
    sounds("Critical_Hits.Sounds_Shooter", "射手听到的声音", "暴击时在射手处播放"),
    sounds("Critical_Hits.Sounds_Victim", "被击中者听到的声音", "暴击时在被击中者处播放"),

    // Hit_Events
    flag("Hit_Events.Enable", "命中提示模块", "每次击中都提示"),
    text("Hit_Events.Message_Shooter", "给射手的提示", {}, "击中时发给射手,<damage> 为伤害"),
    text("Hit_Events.Message_Victim", "给被击中者的提示", {}, "击中时发给被击中的玩家"),
    sounds("Hit_Events.Sounds_Shooter", "射手听到的声音", "击中时在射手处播放"),
    sounds("Hit_Events.Sounds_Victim", "被击中者听到的声音", "击中时在被击中者处播放"),
    sounds("Hit_Events.Sounds_Impact", "落点声音", "arrow、egg、snowball 落地或击中处播放(不受模块开关影响)"),

    // Damage_Based_On_Flight_Time
    flag("Damage_Based_On_Flight_Time.Enable", "飞行时间加伤模块", "子弹飞得越久伤害越高"),
    whole("Damage_Based_On_Flight_Time.Bonus_Damage_Per_Tick", "每 tick 加伤", {}, "飞行每 tick 多加的伤害").lost("没有加伤"),
    whole("Damage_Based_On_Flight_Time.Maximum_Damage", "加伤上限", "0 为不限", "加伤最多这么多").lost("加伤不设上限"),
    whole("Damage_Based_On_Flight_Time.Minimum_Damage", "加伤下限", "0 为不限", "加伤不到这么多就不加").lost("加伤不设下限"),

    // Particles
    flag("Particles.Enable", "粒子效果模块", "在生物身上显示粒子效果"),
    particles("Particles.Particle_Player_Shoot", "开火时", "射手眼前显示"),
    particles("Particles.Particle_Impact_Anything", "击中任何东西时", "落点处显示"),
    particles("Particles.Particle_Hit", "击中生物时", "被击中者脚下显示"),
    flag("Particles.Particle_Terrain", "击中方块的碎屑", "击中方块时显示方块碎屑"),
    particles("Particles.Particle_Headshot", "爆头时", "需开启爆头模块"),
    particles("Particles.Particle_Backstab", "背刺时", "需开启背刺模块"),
    particles("Particles.Particle_Critical", "暴击时", "需开启暴击模块"),

    // Fireworks
    flag("Fireworks.Enable", "烟花模块", "开启烟花效果"),
    fireworks("Fireworks.Firework_Player_Shoot", "开火时", "在射手眼前放烟花"),
    fireworks("Fireworks.Firework_Hit", "击中时", "在被击中者处放烟花"),
    fireworks("Fireworks.Firework_Headshot", "爆头时", "需开启爆头模块"),
    fireworks("Fireworks.Firework_Backstab", "背刺时", "需开启背刺模块"),
    fireworks("Fireworks.Firework_Critical", "暴击时", "需开启暴击模块"),
    fireworks("Fireworks.Firework_Explode", "爆炸时", "需开启爆炸模块"),

    // Potion_Effects
    node(PotionTriggers, "Potion_Effects.Activation", "何时给予", "shoot/reload/hit/head/back/crit", "含哪个词就在那时给予,如 hit"),
    potions("Potion_Effects.Potion_Effect_Shooter", "给射手的效果", "如 SPEED-100-1"),
    potions("Potion_Effects.Potion_Effect_Victim", "给被击中者的效果", "只在命中类时机给予"),

    // Shrapnel
    flag("Shrapnel.Enable", "爆炸碎片模块", "爆炸时抛出方块碎片(需开启爆炸)"),
    node(BlockType, "Shrapnel.Block_Type", "碎片方块", "方块ID或英文名", "碎片用的方块").needed("爆炸时插件会出错,整个爆炸都不会发生"),
    whole("Shrapnel.Amount", "碎片数量", "≥0", "抛出几块").atLeast(0).lost("没有碎片").outside("没有碎片"),
    whole("Shrapnel.Speed", "碎片速度", "≥0", "碎片飞出的快慢").atLeast(0).lost("碎片不会飞").outside("碎片不会飞"),
    flag("Shrapnel.Place_Blocks", "碎片落地成方块", "碎片落地后留下真实的方块"),

    // Explosions
    flag("Explosions.Enable", "爆炸模块", "击中时爆炸"),
    whole("Explosions.Explosion_Radius", "爆炸威力", "1-20,TNT 为 4", "爆炸的大小").range(1, 20).needed("爆炸伤不到任何东西").outside("插件会把它改成 20 以内,或爆炸伤不到任何东西"),
    whole("Explosions.Explosion_Delay", "爆炸延时", "tick", "触发到爆炸的时间;手雷为引信时间").atLeast(0).lost("立即爆炸").outside("插件会改用它的绝对值"),
    node(WholeNumberText, "Explosions.Damage_Multiplier", "伤害倍率", "百分比,整数", "原版爆炸伤害的百分之几").atLeast(0).lost("爆炸造成原版伤害,对生物加伤也失效").outside("爆炸造成原版伤害,对生物加伤也失效"),
    whole("Explosions.Projectile_Activation_Time", "弹射物生效时间", "tick", "弹射物飞了这么久才会爆炸").atLeast(0).lost("不会等待").outside(kNoWait),
    flag("Explosions.On_Impact_With_Anything", "击中方块也爆炸", "击中方块时也爆炸"),
    flag("Explosions.Explosion_No_Grief", "不破坏方块", "爆炸不破坏方块和掉落物"),
    flag("Explosions.Explosion_No_Damage", "不伤害生物", "爆炸不造成伤害"),
    flag("Explosions.Explosion_Incendiary", "爆炸引火", "爆炸点燃方块"),
    flag("Explosions.Enable_Friendly_Fire", "直接伤害其他玩家", "不经过 PvP 和队伍保护直接伤害"),
    flag("Explosions.Enable_Owner_Immunity", "射手免疫", "射手不受自己爆炸的伤害"),
    whole("Explosions.Ignite_Victims", "点燃被炸者", "tick", "被炸到的生物着火多久").atLeast(0).lost("不会点燃").outside("不会点燃"),
    whole("Explosions.Knockback", "爆炸击退", "负数为吸入", "把被炸者往外推").lost("没有击退"),
    potions("Explosions.Explosion_Potion_Effect", "被炸者的药水效果", "给爆炸范围内的生物(包括射手)"),
    text("Explosions.Message_Shooter", "给射手的提示", {}, "每炸到一个生物发给射手"),
    text("Explosions.Message_Victim", "给被炸者的提示", {}, "发给被炸到的玩家"),
    sounds("Explosions.Sounds_Explode", "爆炸声音", "在爆炸处播放"),
    sounds("Explosions.Sounds_Shooter", "射手听到的声音", "每炸到一个生物在射手处播放"),
    sounds("Explosions.Sounds_Victim", "被炸者听到的声音", "在被炸到的生物处播放"),

    // Extras
    flag("Extras.One_Time_Use", "一次性使用", "每开一枪用掉一个物品(不能和弹药功能同时用)"),
    flag("Extras.Disable_Underwater", "水下不能开火", "射手眼睛在水里时不能开火"),
    text("Extras.Run_Command", "开火时执行命令", "@ 开头由控制台执行", "每次开火执行,<shooter> 为射手"),
    text("Extras.Make_Victim_Speak", "被击中者说的话", {}, "被击中的玩家在聊天栏说这句话"),
    text("Extras.Make_Victim_Run_Commmand", "被击中者执行的命令", "用 | 分隔", "被击中的玩家执行这些命令"),
    text("Extras.Run_Console_Command", "击中时控制台执行的命令", "用 | 分隔", "每次击中时控制台执行"),
};
// clang-format on

// The module of a path: its part before the first dot.
std::string_view moduleOfPath(std::string_view path) {
    // find returns npos when there is no dot, and substr then keeps the whole path. So
    // "Scope.Zoom_Amount" gives "Scope", "Scope" gives "Scope", and the name row's empty path
    // gives an empty key.
    return path.substr(0, path.find('.'));
}

}  // namespace

// The span views the constexpr array in static storage, so it stays valid for the whole run and
// keeps the table's order.
std::span<const GunModule> gunModules() {
    return kModules;
}

// Rows come back in document order, which nodeIndex and checkOrder rely on.
std::span<const GunNode> gunNodes() {
    return kNodes;
}

// Exact, case-sensitive match against the first column of kModules. definition_check uses this to
// decide whether a line at indent 4 opens a known module.
const GunModule* findGunModule(std::string_view key) {
    const auto found = std::find_if(std::begin(kModules), std::end(kModules),
                                    [key](const GunModule& module) { return module.key == key; });
    // A key with no row gives nullptr. The pointer otherwise points into static storage and never
    // dangles.
    return found == std::end(kModules) ? nullptr : found;
}

// Exact match on the full dotted path, and the first matching row wins. The empty path finds the
// weapon-name row, which definition_check's nameNode dereferences without a check.
const GunNode* findGunNode(std::string_view path) {
    const auto found =
        std::find_if(std::begin(kNodes), std::end(kNodes), [path](const GunNode& node) { return node.path == path; });
    // Paths that only group rows, such as "Shooting.Projectile_Incendiary", have no row of their
    // own and give nullptr. isSectionPath answers for those.
    return found == std::end(kNodes) ? nullptr : found;
}

// Returns true for every proper dotted prefix of any row's path. That covers module keys as well
// as nested sections.
bool isSectionPath(std::string_view path) {
    // Each part of a row's path before one of its dots, found once: reading a weapons file asks for every node.
    static const std::set<std::string_view, std::less<>> sections = [] {
        // std::less<> makes the set transparent, so contains can search with a string_view without
        // building a std::string.
        std::set<std::string_view, std::less<>> found;
        // The weapon-name row has no dot, so it adds nothing and the empty path never counts as a
        // section.
        for (const GunNode& node : kNodes) {
            // Walks every dot in the path, not just the first.
            // "Reload.Dual_Wield.Single_Reload_Duration" adds both "Reload" and
            // "Reload.Dual_Wield", while "Shooting.Delay_Between_Shots" adds only "Shooting".
            for (std::size_t dot = node.path.find('.'); dot != std::string_view::npos;
                 dot = node.path.find('.', dot + 1)) {
                // The inserted views point into the table's string literals, so they stay valid
                // for as long as the static set lives.
                found.insert(node.path.substr(0, dot));
            }
        }
        // A static local is initialised once, on first call, and C++ guarantees that
        // initialisation even if several threads call at once.
        return found;
    }();
    // Only whole prefixes match. A partial key such as "Reloa" is not in the set.
    return sections.contains(path);
}

// Computes the row's position from its address. The argument must be an element of kNodes, as
// gunNodes and findGunNode return; a GunNode copied elsewhere gives no usable index.
std::size_t nodeIndex(const GunNode& node) {
    // The difference is never negative for an element of kNodes, so the cast to size_t keeps its
    // value.
    return static_cast<std::size_t>(&node - kNodes);
}

// Gives the part of the row's path before its first dot; the weapon-name row yields an empty key.
std::string_view moduleKey(const GunNode& node) {
    return moduleOfPath(node.path);
}

// Gives everything after the first dot. "Reload.Dual_Wield.Sounds_Single_Reload" gives
// "Dual_Wield.Sounds_Single_Reload", and a path with no dot gives an empty view.
std::string_view keyInModule(const GunNode& node) {
    const std::size_t dot = node.path.find('.');
    return dot == std::string_view::npos ? std::string_view() : node.path.substr(dot + 1);
}

// Uses the last dot. "Reload.Dual_Wield.Sounds_Single_Reload" gives "Sounds_Single_Reload", and a
// path with no dot comes back whole.
std::string_view lastKey(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

// The counterpart of lastKey: "Reload.Dual_Wield.Sounds_Single_Reload" gives "Reload.Dual_Wield",
// and a top-level key gives an empty view.
std::string_view parentPath(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : path.substr(0, dot);
}

// Finds the row whose path is exactly the given key followed by ".Enable". Keys whose table has no
// such row, such as Item_Information, Shooting or Extras, give nullptr.
const GunNode* moduleSwitch(std::string_view moduleKey) {
    // Seven is the length of ".Enable". For "Sneak" (5 characters) only a 12-character path can
    // match, namely "Sneak.Enable". A nested key such as "Shooting.Projectile_Incendiary" finds
    // its own switch the same way.
    const auto found = std::find_if(std::begin(kNodes), std::end(kNodes), [moduleKey](const GunNode& node) {
        return node.path.size() == moduleKey.size() + 7 && node.path.substr(0, moduleKey.size()) == moduleKey &&
               node.path.substr(moduleKey.size()) == ".Enable";
    });
    // The first match wins; the table never has two rows with the same path.
    return found == std::end(kNodes) ? nullptr : found;
}

// Names a field the way refusals and warnings show it. A row with a non-zero tabOrder, or the
// weapon-name row, shows its plain label. Any other row is named by its module's display name in
// corner brackets followed by its label.
std::string nodeLabel(const GunNode& node) {
    // The empty-path test keeps the name row from looking up a module under an empty key.
    if (node.tabOrder != 0 || node.path.empty()) {
        return std::string(node.label);
    }
    // A row whose module key is missing from kModules falls back to the raw key, so the label is
    // still built.
    const GunModule* module = findGunModule(moduleKey(node));
    return "「" + std::string(module != nullptr ? module->name : moduleKey(node)) + "」页的 " + std::string(node.label);
}

// Sorts fields for picking the first refusal. A row with tabOrder 41 orders as 41. A page row at
// index 5 orders as 1005, so every page row follows every window control, and page rows keep table
// order among themselves.
int checkOrder(const GunNode& node) {
    // The window's creation numbers stay below 1000; a page's nodes follow in document order.
    return node.tabOrder != 0 ? node.tabOrder : 1000 + static_cast<int>(nodeIndex(node));
}

// Builds the text as a plain YAML scalar, the way the YAML layer would construct it.
bool isYamlTrue(std::string_view text) {
    const ConstructedScalar scalar = constructScalar(text, ScalarStyle::Plain);
    // Only a scalar that constructs to a Boolean and is true gives true. A text that constructs to
    // false, a number or a string gives false.
    return scalar.type == JavaType::Boolean && scalar.truth;
}

}  // namespace varnick
