#include "core/plugin/gun_nodes.h"

#include <iterator>

namespace varnick {

namespace {

using enum GunPart;
using enum NodeKind;
using V = GunValues;
constexpr std::int64_t kLow = kNoLowerLimit;
constexpr std::int64_t kHigh = kNoUpperLimit;

// The gun definition as the plugin reads it, in document order. Tab is the gun maker's creation number of the
// control that supplies the value (0 for fixed values); the labels are the window's, without their bracketed hints.
// clang-format off
constexpr GunNode kNodes[] = {
    // part          section                 key                                field              fixed                                quoted kind            min   max    required label                            tab lost effect                       out of range
    {Always,        "",                     "",                                &V::name,          "",                                  false, WeaponName,     kLow, kHigh, true,  "枪械名称",                        8, "插件读不到这把枪",               ""},
    {Always,        "Item_Information",     "Item_Name",                       &V::heldName,      "",                                  true,  HeldName,       kLow, kHigh, false, "枪械手持名称",                    9, "",                               ""},
    {Always,        "Item_Information",     "Item_Type",                       &V::itemType,      "",                                  false, Item,           kLow, kHigh, true,  "枪械显示物品ID",                 26, "插件做不出这把枪的物品",         ""},
    {Always,        "Item_Information",     "Item_Lore",                       &V::lore,          "",                                  true,  Text,           kLow, kHigh, false, "枪械介绍",                       10, "",                               ""},
    {Always,        "Item_Information",     "Sounds_Acquired",                 nullptr,           "BAT_TAKEOFF-1-1-0",                 false, Sounds,         kLow, kHigh, false, "",                                0, "",                               ""},
    {Always,        "Shooting",             "Cancel_Left_Click_Block_Damage",  nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "",                                0, "",                               ""},
    {Always,        "Shooting",             "Cancel_Right_Click_Interactions", nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "",                                0, "",                               ""},
    {DualWield,     "Shooting",             "Dual_Wield",                      nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "是否双枪",                       40, "",                               ""},
    {ShotDelay,     "Shooting",             "Delay_Between_Shots",             &V::shotDelay,     "",                                  false, WholeNumber,    0,    kHigh, false, "开火间隔",                       54, "开枪没有间隔",                   "插件会把它当作 0,开枪没有间隔"},
    {Always,        "Shooting",             "Recoil_Amount",                   &V::recoilAmount,  "",                                  false, WholeNumber,    kLow, kHigh, false, "开火时后座力",                   41, "开火时没有后坐力",               ""},
    {Always,        "Shooting",             "Projectile_Amount",               &V::projectileAmount, "",                               false, WholeNumber,    1,    kHigh, true,  "一次射出去的弹射物数量",         39, "开枪时什么也射不出去",           "什么也射不出去"},
    {Always,        "Shooting",             "Projectile_Type",                 &V::projectileType, "",                                 false, ProjectileType, kLow, kHigh, true,  "射出去的东西",                   37, "开枪时只会报错",                 ""},
    {Always,        "Shooting",             "Projectile_Damage",               &V::projectileDamage, "",                               false, WholeNumber,    0,    kHigh, false, "枪械威力",                       24, "枪没有伤害",                     "插件会把它当作 0,枪没有伤害"},
    {Always,        "Shooting",             "Projectile_Speed",                &V::projectileSpeed, "",                                false, WholeNumber,    0,    kHigh, false, "射程",                           22, "射出去的东西不会动",             "射出去的东西会往后飞"},
    {Always,        "Shooting",             "Bullet_Spread",                   &V::bulletSpread,  "",                                  false, AnyNumber,      kLow, kHigh, false, "子弹精准度",                     44, "精准度会变成 0.1",               ""},
    {Always,        "Shooting",             "Sounds_Shoot",                    nullptr,           "BLAZE_HIT-1-2-0,ZOMBIE_WOOD-1-2-0", false, Sounds,         kLow, kHigh, false, "",                                0, "",                               ""},
    {FullyAutomatic, "Fully_Automatic",     "Enable",                          nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "开火方式",                       52, "",                               ""},
    {FullyAutomatic, "Fully_Automatic",     "Fire_Rate",                       &V::fireRate,      "",                                  false, WholeNumber,    1,    16,    true,  "射速",                           56, "枪无法开火,每次开枪都会在聊天栏报错", "枪无法开火,每次开枪都会在聊天栏报错"},
    {Burstfire,     "Burstfire",            "Enable",                          nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "开火方式",                       52, "",                               ""},
    {Burstfire,     "Burstfire",            "Shots_Per_Burst",                 &V::shotsPerBurst, "",                                  false, WholeNumber,    1,    kHigh, true,  "每次点射发数",                   58, "点一下什么也射不出去",           "点一下什么也射不出去"},
    {Burstfire,     "Burstfire",            "Delay_Between_Shots_In_Burst",    &V::burstShotDelay, "",                                 false, WholeNumber,    0,    kHigh, false, "点射间隔",                       60, "一次点射的几发会同时射出",       "插件会把它当作 0,一次点射的几发会同时射出"},
    {Always,        "Custom_Death_Message", "Normal",                          &V::deathMessage,  "",                                  true,  Text,           kLow, kHigh, false, "使用枪械K人死亡后的广播信息",    30, "",                               ""},
    {Scope,         "Scope",                "Enable",                          nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "是否开启右键瞄准",               33, "",                               ""},
    {Scope,         "Scope",                "Night_Vision",                    nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "",                                0, "",                               ""},
    {Scope,         "Scope",                "Zoom_Amount",                     &V::zoomAmount,    "",                                  false, WholeNumber,    1,    10,    true,  "瞄准的大小",                     35, "插件不会开镜",                   "插件不会开镜"},
    {AmmoAndReload, "Ammo",                 "Enable",                          nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "是否开启弹药功能",               14, "",                               ""},
    {AmmoAndReload, "Ammo",                 "Ammo_Item_ID",                    &V::ammoItemId,    "",                                  false, Item,           kLow, kHigh, true,  "子弹ID",                         17, "插件找不到子弹,枪无法开火",     ""},
    {AmmoAndReload, "Ammo",                 "Sounds_Out_Of_Ammo",              nullptr,           "NOTE_PLING-1-2-0",                  false, Sounds,         kLow, kHigh, false, "",                                0, "",                               ""},
    {AmmoAndReload, "Ammo",                 "Sounds_Shoot_With_No_Ammo",       nullptr,           "NOTE_STICKS-1-2-0",                 false, Sounds,         kLow, kHigh, false, "",                                0, "",                               ""},
    {AmmoAndReload, "Reload",               "Enable",                          nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "是否开启弹药功能",               14, "",                               ""},
    {AmmoAndReload, "Reload",               "Reload_Amount",                   &V::reloadAmount,  "",                                  false, WholeNumber,    1,    kHigh, true,  "最大子弹数量",                   19, "枪无法开火",                     "换弹会出错,枪无法开火"},
    {AmmoAndReload, "Reload",               "Take_Ammo_On_Reload",             nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "",                                0, "",                               ""},
    {AmmoAndReload, "Reload",               "Reload_Bullets_Individually",     nullptr,           "true",                              false, TrueFalse,      kLow, kHigh, false, "",                                0, "",                               ""},
    {AmmoAndReload, "Reload",               "Reload_Duration",                 &V::reloadDuration, "",                                 false, WholeNumber,    0,    kHigh, false, "换弹时间",                       46, "换弹不需要时间",                 "插件会把它当作 0,换弹不需要时间"},
    {AmmoAndReload, "Reload",               "Sounds_Reloading",                nullptr,           "IRONGOLEM_THROW-1-2-0",             false, Sounds,         kLow, kHigh, false, "",                                0, "",                               ""},
};
// clang-format on

}  // namespace

std::span<const GunNode> gunNodes() {
    return kNodes;
}

const GunNode* findGunNode(std::string_view section, std::string_view key) {
    for (const GunNode& node : kNodes) {
        if (node.section == section && node.key == key) {
            return &node;
        }
    }
    return nullptr;
}

std::string_view nodeLabel(const GunNode& node) {
    return node.label.empty() ? node.key : node.label;
}

bool writesNode(const GunValues& values, const GunNode& node) {
    switch (node.part) {
        case GunPart::Always:
            return true;
        case GunPart::DualWield:
            return values.dualWield;
        case GunPart::ShotDelay:
            // A fully automatic gun with a delay above 1 tick does not fire at all; it has the fire rate instead.
            return !values.shotDelay.empty() && values.fireMode != FireMode::FullyAutomatic;
        case GunPart::FullyAutomatic:
            return values.fireMode == FireMode::FullyAutomatic;
        case GunPart::Burstfire:
            return values.fireMode == FireMode::Burstfire;
        case GunPart::Scope:
            return values.scopeEnabled;
        case GunPart::AmmoAndReload:
            // Reloading belongs to the ammunition option: with both options clear the gun has unlimited bullets.
            return values.ammoEnabled;
    }
    return false;
}

}  // namespace varnick
