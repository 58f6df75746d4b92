// Guns that use many modules at once and pass every rule are added without a warning, and the plugin's reader
// reads every node back as typed, in the table the plugin looks in for the node's kind.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/messages.h"
#include "core/plugin/gun_nodes.h"
#include "core/weapons_file/result_actions.h"
#include "tests/core/plugin_judge.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;

using Typed = std::vector<std::pair<std::string_view, std::string_view>>;

// A bolt-action sniper rifle: scope, sneaking, magazine and ammunition, headshots, critical hits, flight-time
// damage, particles, a shop sign and a command.
const Typed kSniper = {
    {"", "AWP"},
    {"Item_Information.Item_Name", "&6AWP"},
    {"Item_Information.Item_Type", "292"},
    {"Item_Information.Item_Lore", "&7一枪一个|&7拉栓"},
    {"Shooting.Right_Click_To_Shoot", "true"},
    {"Shooting.Recoil_Amount", "5"},
    {"Shooting.Projectile_Amount", "1"},
    {"Shooting.Projectile_Type", "arrow"},
    {"Shooting.Projectile_Damage", "20"},
    {"Shooting.Projectile_Speed", "80"},
    {"Shooting.Bullet_Spread", "3.5"},
    {"Shooting.Projectile_Incendiary.Enable", "true"},
    {"Shooting.Projectile_Incendiary.Duration", "60"},
    {"Shooting.Remove_Bullet_Drop", "true"},
    {"Shooting.Remove_Arrows_On_Impact", "true"},
    {"Shooting.Removal_Or_Drag_Delay", "40-true"},
    {"Sneak.Enable", "true"},
    {"Sneak.No_Recoil", "true"},
    {"Sneak.Bullet_Spread", "0.5"},
    {"Custom_Death_Message.Normal", "&c<shooter> 狙杀了 <victim>"},
    {"Scope.Enable", "true"},
    {"Scope.Zoom_Amount", "8"},
    {"Scope.Zoom_Bullet_Spread", "0.1"},
    {"Scope.Zoom_Before_Shooting", "true"},
    {"Scope.Sounds_Toggle_Zoom", "NOTE_STICKS-1-1-0"},
    {"Ammo.Enable", "true"},
    {"Ammo.Ammo_Item_ID", "262"},
    {"Ammo.Ammo_Name_Check", "&e狙击子弹"},
    {"Reload.Enable", "true"},
    {"Reload.Reload_Amount", "5"},
    {"Reload.Starting_Amount", "5"},
    {"Reload.First_Reload_Delay", "10"},
    {"Reload.Reload_Duration", "20"},
    {"Firearm_Action.Type", "bolt"},
    {"Firearm_Action.Open_Duration", "10"},
    {"Firearm_Action.Close_Duration", "10"},
    {"Firearm_Action.Close_Shoot_Delay", "2"},
    {"Firearm_Action.Sound_Open", "NOTE_STICKS-1-1-0"},
    {"Abilities.Reset_Hit_Cooldown", "true"},
    {"Abilities.Knockback", "2"},
    {"Headshot.Enable", "true"},
    {"Headshot.Bonus_Damage", "10"},
    {"Headshot.Message_Shooter", "&c爆头!"},
    {"Headshot.Sounds_Shooter", "NOTE_PLING-1-2-0"},
    {"Critical_Hits.Enable", "true"},
    {"Critical_Hits.Chance", "9"},
    {"Critical_Hits.Bonus_Damage", "5"},
    {"Damage_Based_On_Flight_Time.Enable", "true"},
    {"Damage_Based_On_Flight_Time.Bonus_Damage_Per_Tick", "1"},
    {"Damage_Based_On_Flight_Time.Maximum_Damage", "10"},
    {"Particles.Enable", "true"},
    {"Particles.Particle_Player_Shoot", "smoke"},
    {"Particles.Particle_Headshot", "block_break-152"},
    {"Particles.Particle_Critical", "flames-0"},
    {"SignShops.Enable", "true"},
    {"SignShops.Sign_Gun_ID", "7"},
    {"SignShops.Price", "266-10"},
    {"Extras.Run_Command", "@say <shooter> 开枪了"},
};

// A grenade launcher firing bursts: its explosion throws shrapnel and a firework, hands out potion effects, and
// backstabs and hits are told.
const Typed kLauncher = {
    {"", "RPG"},
    {"Item_Information.Item_Name", "&cRPG"},
    {"Item_Information.Item_Type", "293"},
    {"Shooting.Delay_Between_Shots", "20"},
    {"Shooting.Projectile_Amount", "1"},
    {"Shooting.Projectile_Type", "grenade"},
    {"Shooting.Projectile_Subtype", "46"},
    {"Shooting.Projectile_Speed", "15"},
    {"Burstfire.Enable", "true"},
    {"Burstfire.Shots_Per_Burst", "2"},
    {"Burstfire.Delay_Between_Shots_In_Burst", "5"},
    {"Reload.Enable", "true"},
    {"Reload.Reload_Amount", "4"},
    {"Reload.Reload_Bullets_Individually", ""},
    {"Reload.Reload_Duration", "60"},
    {"Backstab.Enable", "true"},
    {"Backstab.Bonus_Damage", "4"},
    {"Backstab.Message_Victim", "&7你被偷袭了"},
    {"Hit_Events.Enable", "true"},
    {"Hit_Events.Message_Shooter", "&a命中 <victim>"},
    {"Fireworks.Enable", "true"},
    {"Fireworks.Firework_Player_Shoot", "BURST-false-false-255-255-255"},
    {"Fireworks.Firework_Explode", "BALL_LARGE-true-false-255-128-0"},
    {"Potion_Effects.Activation", "shoot,hit"},
    {"Potion_Effects.Potion_Effect_Shooter", "SPEED-40-1"},
    {"Potion_Effects.Potion_Effect_Victim", "SLOW-60-2"},
    {"Shrapnel.Enable", "true"},
    {"Shrapnel.Block_Type", "4"},
    {"Shrapnel.Amount", "10"},
    {"Shrapnel.Speed", "5"},
    {"Explosions.Enable", "true"},
    {"Explosions.Explosion_Radius", "4"},
    {"Explosions.Explosion_Delay", "30"},
    {"Explosions.Damage_Multiplier", "150"},
    {"Explosions.Explosion_No_Grief", "true"},
    {"Explosions.Knockback", "5"},
    {"Explosions.Explosion_Potion_Effect", "SLOW-60-1"},
    {"Explosions.Sounds_Explode", "EXPLODE-2-1-0"},
    {"Extras.Disable_Underwater", "true"},
};

// The weapon's name sits under the empty path. Entries are stored in order, so a later pair with
// the same path overwrites an earlier one.
GunValues gunOf(const Typed& typed) {
    GunValues values;
    for (const auto& [path, text] : typed) {
        values[path] = std::string(text);
    }
    return values;
}

// The Java type the plugin needs for a node of the kind to find it in the table it reads; empty where any scalar
// does.
std::string_view neededType(NodeKind kind) {
    // Kinds that return an empty view skip the type check, since any scalar is read for them.
    // Every kind not listed falls to "String".
    switch (kind) {
        case NodeKind::WholeNumber:
            return "Integer";
        case NodeKind::TrueFalse:
            return "Boolean";
        case NodeKind::AnyNumber:
            return "Double";
        case NodeKind::Item:
        case NodeKind::ProjectileSubtype:
        case NodeKind::WholeNumberText:
        case NodeKind::BlockType:
        case NodeKind::Presence:
        case NodeKind::WeaponName:
            return {};
        default:
            return "String";
    }
}

TEST(GunRulesJudged, GunsOfManyModulesAreAddedAndReadBackNodeForNode) {
    // The existing weapon uses CRLF line endings and four-space indents. Its single leaf has to
    // come back unchanged after both additions.
    const std::string former = "AK47:\r\n    Item_Information:\r\n        Item_Name: \"&eAK47\"\r\n";
    test::TempDir directory;
    const fs::path file = directory.path() / "defaultWeapons.yml";
    test::writeBytes(file, former);
    // Both guns are appended to the same file in turn: the sniper rifle first, then the launcher.
    const std::vector<GunValues> guns = {gunOf(kSniper), gunOf(kLauncher)};
    for (const GunValues& gun : guns) {
        test::RecordingDesktop desktop;
        // Each addition must produce only kAddDone. A warning or a refusal would add or replace a
        // message, so every rule has to pass for these combinations of modules.
        addToWeaponsFile(buildGunDefinition(gun), desktop, file, platformFileSystem(), test::kUtf8Server);
        EXPECT_EQ(desktop.messages, std::vector<std::string>{std::string(messages::kAddDone.text)}) << gun[""];
    }

    // judgeFiles reads the file as UTF-8, the way the plugin would. at(0) takes the result for the
    // only file given.
    const test::PluginReading reading = test::judgeFiles("UTF-8", {file}).at(0);
    ASSERT_TRUE(reading.readable) << reading.error;
    // The weapons come back in file order: the former one first, then the additions in the order
    // they were made.
    EXPECT_EQ(reading.weapons, (std::vector<std::string>{"AK47", "AWP", "RPG"}));
    EXPECT_EQ(reading.leaves.at("AK47"),
              (std::map<std::string, std::string>{{"Item_Information.Item_Name", "&eAK47"}}));
    for (const GunValues& gun : guns) {
        std::map<std::string, std::string> expected;
        for (const GunNode& node : gunNodes()) {
            // The expected leaves are only the nodes for which writesNode is true, each with the
            // text gun.of gives. The map comparison below then fails on any leaf that is extra,
            // missing or changed.
            if (!node.path.empty() && writesNode(gun, node)) {
                expected[std::string(node.path)] = gun.of(node);
                const std::string_view type = neededType(node.kind);
                // The type is checked only where neededType names one, using the weapon's name
                // under the empty path.
                if (!type.empty()) {
                    EXPECT_EQ(reading.types.at(gun[""]).at(std::string(node.path)), type) << node.path;
                }
            }
        }
        EXPECT_EQ(reading.leaves.at(gun[""]), expected) << gun[""];
    }
}

}  // namespace
}  // namespace varnick
