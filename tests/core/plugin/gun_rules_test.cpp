// The rules between a gun's nodes: each conflict the plugin punishes is refused with the weapons file left as it
// was, each mild one is added and warned of, and "复制结果" copies and names the first of either.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/messages.h"
#include "core/plugin/definition_check.h"
#include "core/plugin/gun_nodes.h"
#include "core/plugin/gun_rules.h"
#include "core/plugin/plugin_values.h"
#include "core/weapons_file/result_actions.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;
namespace values = messages::values;
using test::readBytes;
using test::RecordingDesktop;
using test::TempDir;
using test::writeBytes;

using Typed = std::vector<std::pair<std::string_view, std::string_view>>;

// The label a message names a node by.
std::string label(std::string_view path) {
    // The result of findGunNode is dereferenced, so the path must be a row of the node table.
    return nodeLabel(*findGunNode(path));
}

// The worked example's gun, ready for either fire mode, with the texts typed over it.
GunValues gunWith(const Typed& typed) {
    // Fire_Rate and Shots_Per_Burst are filled in so that turning on either fire mode does not
    // fail for lack of them. The typed texts are applied afterwards and override these. An empty
    // text blanks a node of the base gun, for example {"Reload.Enable", ""}.
    GunValues gun = test::addableGun();
    gun["Fully_Automatic.Fire_Rate"] = "10";
    gun["Burstfire.Shots_Per_Burst"] = "3";
    for (const auto& [path, text] : typed) {
        gun[path] = std::string(text);
    }
    return gun;
}

// These are the three outcomes of an addition: added quietly, added with a warning line, or
// refused with the file untouched.
enum class Verdict { Added, Warned, Refused };

struct Case {
    const char* name;
    Typed typed;
    Verdict verdict;
    std::string sentence;  // of the refusal or the warning
};

// Adds each case's gun to a weapons file and copies it: a refusal leaves the file byte-identical, a warning
// follows the success on a line of its own, and the copy names the same sentence.
void expectVerdicts(const std::vector<Case>& cases) {
    // A one-weapon file. A refusal must leave exactly these bytes, and an addition must append the
    // definition directly after them.
    const std::string former = "A:\r\n    Item_Information:\r\n        Item_Name: \"&eA\"\r\n";
    for (const Case& testCase : cases) {
        // The definition is built once, so the addition and the copy are judged on the same text.
        const std::string definition = buildGunDefinition(gunWith(testCase.typed));
        TempDir directory;
        const fs::path file = directory.path() / "defaultWeapons.yml";
        writeBytes(file, former);
        RecordingDesktop added;
        addToWeaponsFile(definition, added, file, platformFileSystem(), test::kUtf8Server);
        RecordingDesktop copied;
        copyResult(definition, copied);

        // The warning line is kCopyWarning followed by the case's sentence. It is the same line
        // after an added-with-warning result and after any copy that is not plain.
        const std::string note = std::string(messages::kCopyWarning) + testCase.sentence;
        std::string addMessage(messages::kAddDone.text);
        std::string copyMessage(messages::kCopyDone.text);
        // A refusal replaces the success message with the sentence followed by kNotWritten. A
        // warning keeps the success message and adds the note on a CRLF line. Copying is never
        // refused, so a refused gun is still copied, with the note.
        if (testCase.verdict == Verdict::Refused) {
            addMessage = testCase.sentence + std::string(messages::kNotWritten);
        } else if (testCase.verdict == Verdict::Warned) {
            addMessage += "\r\n" + note;
        }
        if (testCase.verdict != Verdict::Added) {
            copyMessage += "\r\n" + note;
        }
        EXPECT_EQ(added.messages, std::vector<std::string>{addMessage}) << testCase.name;
        // The expected contents are the former bytes after a refusal, and the former bytes plus
        // the definition otherwise.
        EXPECT_EQ(readBytes(file), testCase.verdict == Verdict::Refused ? former : former + definition)
            << testCase.name;
        EXPECT_EQ(copied.messages, std::vector<std::string>{copyMessage}) << testCase.name;
        // The clipboard receives the definition whatever the verdict.
        EXPECT_EQ(copied.clipboard, definition) << testCase.name;
    }
}

TEST(GunRules, NameOnlyNodesOfTheNodeTable) {
    for (const GunRule& rule : gunRules()) {
        // Every rule must name at least one node in its first slot. ASSERT stops the test, because
        // the loops below would only repeat the failure.
        ASSERT_FALSE(rule.named[0].empty()) << rule.sentence;
        for (const RuleCondition& condition : rule.when) {
            // An empty condition path is allowed. A non-empty one must be a row.
            EXPECT_TRUE(condition.path.empty() || findGunNode(condition.path) != nullptr) << condition.path;
            // Only an AboveNode condition compares against another node, so only there does other
            // have to be a row.
            EXPECT_TRUE(condition.holds != Holds::AboveNode || findGunNode(condition.other) != nullptr)
                << condition.other;
        }
        for (const std::string_view path : rule.named) {
            EXPECT_TRUE(path.empty() || findGunNode(path) != nullptr) << path;
        }
    }
}

TEST(GunRules, ConflictsAreRefusedAndMildOnesWarnedOf) {
    // The labels are fetched once from the node table, so each expected sentence names nodes
    // exactly as the messages do.
    const std::string fullyAutomatic = label("Fully_Automatic.Enable");
    const std::string shotDelay = label("Shooting.Delay_Between_Shots");
    const std::string action = label("Firearm_Action.Type");
    const std::string type = label("Shooting.Projectile_Type");
    const std::string explosions = label("Explosions.Enable");
    const std::string sneak = label("Sneak.Enable");
    const std::string ammo = label("Ammo.Enable");
    const std::string reload = label("Reload.Enable");
    const std::string takeOnReload = label("Reload.Take_Ammo_On_Reload");
    const std::string takePerShot = label("Ammo.Take_Ammo_Per_Shot");
    const std::string scope = label("Scope.Enable");
    const std::string dualWield = label("Shooting.Dual_Wield");
    const std::string activation = label("Potion_Effects.Activation");
    const std::string recoil = label("Shooting.Recoil_Amount");
    // fillParts fills the sentence's parts in order, so each case lists its labels in the order
    // they appear in its sentence.
    const auto said = [](std::string_view sentence, std::initializer_list<std::string_view> labels) {
        return fillParts(sentence, labels);
    };
    const std::string explode = "BALL-true-false-255-0-0";
    // The first case shows that the base gun passes every rule, so each later case is judged only
    // on what it types. Refusals are paired with added neighbours to pin the edges: a shot delay
    // of 2 is refused under full auto while 1 is added, and a Starting_Amount of 31 is refused
    // while 30, a full magazine, is added. Texts such as "Bolt", "LEVER", "EGG", "Headshot" and
    // "shoot,RELOAD" show that these choices are matched regardless of case. The second group
    // refuses silent undoing; the third warns of settings that do little.
    const std::vector<Case> cases = {
        {"the worked example's gun", {}, Verdict::Added, {}},

        // The gun would not fire.
        {"fully automatic and bursts",
         {{"Fully_Automatic.Enable", "true"}, {"Burstfire.Enable", "true"}},
         Verdict::Refused,
         said(values::kAutomaticWithBursts, {fullyAutomatic})},
        {"fully automatic with a shot delay of 2",
         {{"Fully_Automatic.Enable", "true"}, {"Shooting.Delay_Between_Shots", "2"}},
         Verdict::Refused,
         said(values::kAutomaticWithShotDelay, {shotDelay, fullyAutomatic})},
        {"fully automatic with a shot delay of 1",
         {{"Fully_Automatic.Enable", "true"}, {"Shooting.Delay_Between_Shots", "1"}},
         Verdict::Added,
         {}},
        {"ammunition that is never taken",
         {{"Reload.Take_Ammo_On_Reload", ""}},
         Verdict::Refused,
         said(values::kAmmoNeverTaken, {ammo, takeOnReload, takePerShot})},
        {"ammunition without a magazine, taken on reload",
         {{"Reload.Enable", ""}},
         Verdict::Refused,
         said(values::kAmmoNeverTaken, {ammo, takeOnReload, takePerShot})},
        {"ammunition taken per shot only",
         {{"Reload.Take_Ammo_On_Reload", ""}, {"Ammo.Take_Ammo_Per_Shot", "true"}},
         Verdict::Added,
         {}},
        {"take ammunition on reload in the ammunition module",
         {{"Ammo.Take_Ammo_On_Reload", "true"}},
         Verdict::Refused,
         said(values::kTakeAmmoOnReloadInAmmo, {label("Ammo.Take_Ammo_On_Reload"), takeOnReload})},
        {"one-time use with ammunition",
         {{"Extras.One_Time_Use", "true"}},
         Verdict::Refused,
         said(values::kOneTimeUseWithAmmo, {ammo, label("Extras.One_Time_Use")})},
        {"one-time use without ammunition",
         {{"Extras.One_Time_Use", "true"}, {"Ammo.Enable", ""}, {"Reload.Take_Ammo_On_Reload", ""}},
         Verdict::Added,
         {}},
        {"a grenade thrown zero at a time",
         {{"Shooting.Projectile_Type", "grenade"},
          {"Shooting.Projectile_Subtype", "46"},
          {"Explosions.Enable", "true"},
          {"Explosions.Explosion_Radius", "4"},
          {"Shooting.Projectile_Amount", "0"}},
         Verdict::Refused,
         said(values::kThrownWithoutAmount, {type, label("Shooting.Projectile_Amount")})},
        {"a snowball fired zero at a time, for the recoil alone",
         {{"Shooting.Projectile_Amount", "0"}},
         Verdict::Added,
         {}},
        {"shooting only when zoomed, with the scope switched off",
         {{"Scope.Enable", "false"}, {"Scope.Zoom_Before_Shooting", "true"}},
         Verdict::Refused,
         said(values::kZoomFirstWithoutScope, {label("Scope.Zoom_Before_Shooting"), scope})},

        // The plugin would silently undo a choice.
        {"dual wielding with the scope",
         {{"Shooting.Dual_Wield", "true"}},
         Verdict::Refused,
         said(values::kDualWieldWithScope, {dualWield, scope})},
        {"reloading with the mouse with the scope",
         {{"Reload.Reload_With_Mouse", "true"}},
         Verdict::Refused,
         said(values::kReloadWithMouseWithScope, {scope, label("Reload.Reload_With_Mouse")})},
        {"reloading with the mouse without the scope",
         {{"Reload.Reload_With_Mouse", "true"}, {"Scope.Enable", ""}},
         Verdict::Added,
         {}},
        {"an action with dual wielding",
         {{"Shooting.Dual_Wield", "true"}, {"Scope.Enable", ""}, {"Firearm_Action.Type", "slide"}},
         Verdict::Refused,
         said(values::kActionWithDualWield, {dualWield, action})},
        {"a bolt action with a shot delay",
         {{"Firearm_Action.Type", "Bolt"}, {"Shooting.Delay_Between_Shots", "5"}},
         Verdict::Refused,
         said(values::kActionSkipsShotDelay, {action, shotDelay})},
        {"a slide action with a shot delay",
         {{"Firearm_Action.Type", "slide"}, {"Shooting.Delay_Between_Shots", "5"}},
         Verdict::Added,
         {}},
        {"a pump action with no shot delay",
         {{"Firearm_Action.Type", "pump"}, {"Shooting.Delay_Between_Shots", "0"}},
         Verdict::Added,
         {}},
        {"more rounds at the start than the magazine holds",
         {{"Reload.Starting_Amount", "31"}},
         Verdict::Refused,
         said(values::kStartingAboveMagazine, {label("Reload.Starting_Amount"), label("Reload.Reload_Amount")})},
        {"a full magazine at the start", {{"Reload.Starting_Amount", "30"}}, Verdict::Added, {}},
        {"shrapnel without an explosion",
         {{"Shrapnel.Enable", "true"}, {"Shrapnel.Block_Type", "1"}},
         Verdict::Refused,
         said(values::kShrapnelWithoutExplosions, {label("Shrapnel.Enable"), explosions})},
        {"shrapnel with an explosion",
         {{"Shrapnel.Enable", "true"},
          {"Shrapnel.Block_Type", "1"},
          {"Explosions.Enable", "true"},
          {"Explosions.Explosion_Radius", "4"}},
         Verdict::Added,
         {}},
        {"the shooter's potion effects without a moment to give them",
         {{"Potion_Effects.Potion_Effect_Shooter", "SPEED-100-1"}},
         Verdict::Refused,
         said(values::kPotionsWithoutActivation, {label("Potion_Effects.Potion_Effect_Shooter"), activation})},
        {"the victim's potion effects without a moment to give them",
         {{"Potion_Effects.Potion_Effect_Victim", "SLOW-60-1"}},
         Verdict::Refused,
         said(values::kPotionsWithoutActivation, {label("Potion_Effects.Potion_Effect_Victim"), activation})},
        {"the victim's potion effects given only on shooting and reloading",
         {{"Potion_Effects.Potion_Effect_Victim", "SLOW-60-1"}, {"Potion_Effects.Activation", "shoot,RELOAD"}},
         Verdict::Refused,
         said(values::kVictimPotionsNeverGiven, {label("Potion_Effects.Potion_Effect_Victim"), activation})},
        {"the victim's potion effects given on headshots",
         {{"Potion_Effects.Potion_Effect_Victim", "SLOW-60-1"}, {"Potion_Effects.Activation", "Headshot"}},
         Verdict::Added,
         {}},
        {"a firework where a splash potion explodes",
         {{"Shooting.Projectile_Type", "splash"},
          {"Explosions.Enable", "true"},
          {"Explosions.Explosion_Radius", "4"},
          {"Fireworks.Enable", "true"},
          {"Fireworks.Firework_Explode", explode}},
         Verdict::Refused,
         said(values::kFireworkExplodeWithSplash, {type, label("Fireworks.Firework_Explode")})},
        {"a firework where a snowball explodes",
         {{"Shooting.Projectile_Type", "snowball"},
          {"Explosions.Enable", "true"},
          {"Explosions.Explosion_Radius", "4"},
          {"Fireworks.Enable", "true"},
          {"Fireworks.Firework_Explode", explode}},
         Verdict::Added,
         {}},

        // The gun works, but a setting does nothing or less than it seems to.
        {"ammunition taken per shot without a magazine",
         {{"Reload.Enable", ""}, {"Ammo.Take_Ammo_Per_Shot", "true"}},
         Verdict::Warned,
         said(values::kAmmoTakenWithoutReload, {takePerShot, reload})},
        {"ammunition taken on reload with the magazine switched off",
         {{"Reload.Enable", "false"}},
         Verdict::Warned,
         said(values::kAmmoTakenWithoutReload, {takeOnReload, reload})},
        {"one item for a magazine, without taking ammunition on reload",
         {{"Reload.Take_Ammo_On_Reload", ""},
          {"Ammo.Take_Ammo_Per_Shot", "true"},
          {"Reload.Take_Ammo_As_Magazine", "true"}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Reload.Take_Ammo_As_Magazine"), takeOnReload})},
        {"one item for a magazine, without ammunition",
         {{"Ammo.Enable", ""}, {"Reload.Take_Ammo_As_Magazine", "true"}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Reload.Take_Ammo_As_Magazine"), ammo})},
        {"a delay before the first round, loading the magazine at once",
         {{"Reload.First_Reload_Delay", "10"}, {"Reload.Reload_Bullets_Individually", ""}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Reload.First_Reload_Delay"), label("Reload.Reload_Bullets_Individually")})},
        {"a pump action firing fully automatic",
         {{"Firearm_Action.Type", "pump"}, {"Fully_Automatic.Enable", "true"}},
         Verdict::Warned,
         said(values::kActionWithRapidFire, {action, fullyAutomatic})},
        {"a lever action firing bursts",
         {{"Firearm_Action.Type", "LEVER"}, {"Burstfire.Enable", "true"}},
         Verdict::Warned,
         said(values::kActionWithRapidFire, {action, label("Burstfire.Enable")})},
        {"no recoil when sneaking, with sneaking switched off",
         {{"Sneak.Enable", "false"}, {"Sneak.No_Recoil", "true"}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Sneak.No_Recoil"), sneak})},
        {"a spread when sneaking, with sneaking switched off",
         {{"Sneak.Enable", "false"}, {"Sneak.Bullet_Spread", "0.5"}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Sneak.Bullet_Spread"), sneak})},
        {"sneaking switched on", {{"Sneak.Enable", "true"}, {"Sneak.Bullet_Spread", "0.5"}}, Verdict::Added, {}},
        {"setting victims on fire for no time",
         {{"Shooting.Projectile_Incendiary.Enable", "true"}},
         Verdict::Warned,
         said(values::kNeedsValue,
              {label("Shooting.Projectile_Incendiary.Enable"), label("Shooting.Projectile_Incendiary.Duration")})},
        {"a burning time without setting victims on fire",
         {{"Shooting.Projectile_Incendiary.Duration", "40"}},
         Verdict::Warned,
         said(values::kNeedsSwitch,
              {label("Shooting.Projectile_Incendiary.Duration"), label("Shooting.Projectile_Incendiary.Enable")})},
        {"a fireball without an explosion",
         {{"Shooting.Projectile_Type", "fireball"}},
         Verdict::Warned,
         said(values::kHurtsOnlyByExplosion, {type, explosions})},
        {"a fireball with an explosion",
         {{"Shooting.Projectile_Type", "fireball"},
          {"Explosions.Enable", "true"},
          {"Explosions.Explosion_Radius", "3"}},
         Verdict::Added,
         {}},
        {"arrows removed on impact from a snowball gun",
         {{"Shooting.Projectile_Type", "snowball"}, {"Shooting.Remove_Arrows_On_Impact", "true"}},
         Verdict::Warned,
         said(values::kOnlyArrow, {label("Shooting.Remove_Arrows_On_Impact"), type})},
        {"headshots of an energy beam",
         {{"Shooting.Projectile_Type", "energy"},
          {"Shooting.Projectile_Subtype", "30-0.5-NONE-1"},
          {"Headshot.Enable", "true"}},
         Verdict::Warned,
         said(values::kOnlyArrowEggSnowball, {label("Headshot.Enable"), type})},
        {"headshots of an egg", {{"Shooting.Projectile_Type", "EGG"}, {"Headshot.Enable", "true"}}, Verdict::Added, {}},
        {"damage by flight time of a splash potion",
         {{"Shooting.Projectile_Type", "splash"}, {"Damage_Based_On_Flight_Time.Enable", "true"}},
         Verdict::Warned,
         said(values::kOnlyArrowEggSnowball, {label("Damage_Based_On_Flight_Time.Enable"), type})},
        {"no vertical recoil without recoil",
         {{"Shooting.Recoil_Amount", ""}, {"Abilities.No_Vertical_Recoil", "true"}},
         Verdict::Warned,
         said(values::kNeedsValue, {label("Abilities.No_Vertical_Recoil"), recoil})},
        {"a jetpack with a recoil of 0",
         {{"Shooting.Recoil_Amount", "0"}, {"Abilities.Jetpack_Mode", "true"}},
         Verdict::Warned,
         said(values::kNeedsValue, {label("Abilities.Jetpack_Mode"), recoil})},
        {"a jetpack with recoil", {{"Abilities.Jetpack_Mode", "true"}}, Verdict::Added, {}},
        {"a melee attachment on a melee weapon",
         {{"Item_Information.Melee_Mode", "true"}, {"Item_Information.Melee_Attachment", "Knife"}},
         Verdict::Warned,
         said(values::kIgnoredWhen,
              {label("Item_Information.Melee_Attachment"), label("Item_Information.Melee_Mode")})},
        {"durability to match without an enchantment to convert",
         {{"Item_Information.Item_Has_Durability", "true"}},
         Verdict::Warned,
         said(values::kNeedsValue,
              {label("Item_Information.Item_Has_Durability"), label("Item_Information.Enchantment_To_Check")})},
        {"headshot particles without headshots",
         {{"Particles.Enable", "true"}, {"Particles.Particle_Headshot", "smoke"}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Particles.Particle_Headshot"), label("Headshot.Enable")})},
        {"backstab particles without backstabs",
         {{"Particles.Enable", "true"}, {"Particles.Particle_Backstab", "smoke"}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Particles.Particle_Backstab"), label("Backstab.Enable")})},
        {"critical-hit particles without critical hits",
         {{"Particles.Enable", "true"}, {"Particles.Particle_Critical", "smoke"}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Particles.Particle_Critical"), label("Critical_Hits.Enable")})},
        {"critical-hit particles with critical hits",
         {{"Particles.Enable", "true"}, {"Particles.Particle_Critical", "smoke"}, {"Critical_Hits.Enable", "true"}},
         Verdict::Added,
         {}},
        {"headshot fireworks without headshots",
         {{"Fireworks.Enable", "true"}, {"Fireworks.Firework_Headshot", explode}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Fireworks.Firework_Headshot"), label("Headshot.Enable")})},
        {"backstab fireworks without backstabs",
         {{"Fireworks.Enable", "true"}, {"Fireworks.Firework_Backstab", explode}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Fireworks.Firework_Backstab"), label("Backstab.Enable")})},
        {"critical-hit fireworks without critical hits",
         {{"Fireworks.Enable", "true"}, {"Fireworks.Firework_Critical", explode}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Fireworks.Firework_Critical"), label("Critical_Hits.Enable")})},
        {"explosion fireworks without an explosion",
         {{"Fireworks.Enable", "true"}, {"Fireworks.Firework_Explode", explode}},
         Verdict::Warned,
         said(values::kNeedsSwitch, {label("Fireworks.Firework_Explode"), explosions})},
    };
    // Each case gets its own file, addition and copy inside expectVerdicts.
    expectVerdicts(cases);
}

TEST(GunRules, ProjectileSubtypeIsReadByTheProjectileType) {
    // Both labels are fetched once and reused in the expected sentences below.
    const std::string subtype = label("Shooting.Projectile_Subtype");
    const std::string type = label("Shooting.Projectile_Type");
    // With an explosion, since a grenade, a flare or a fireball hurts nothing without one.
    const auto kind = [](std::string_view projectile, std::string_view written) {
        return Typed{{"Shooting.Projectile_Type", projectile},
                     {"Shooting.Projectile_Subtype", written},
                     {"Explosions.Enable", "true"},
                     {"Explosions.Explosion_Radius", "4"}};
    };
    // The format refusal names the subtype label, the type label, and the subtype exactly as
    // typed, blanks included.
    const auto format = [&](std::string_view shown) {
        return fillParts(values::kEnergyFormat, {subtype, type, shown});
    };
    // This is the consequence text the required-value message carries for a grenade with no item.
    // The energy case below passes its own text.
    const std::string noThrow = "插件不知道扔出什么,每次开枪都会在聊天栏报错,什么也扔不出去";
    // An energy subtype has four dash-separated parts. Accepted forms include "Energy", a leading
    // "+" and ".5". Three parts, "SOME", a decimal first part, or blanks around the dashes get
    // kEnergyFormat. A radius of 0 or 0.0 gets kEnergyRadius. By the case names, 500-0.5 makes
    // 1000 steps and is added, while 501-0.5 makes 1002 and is warned of. "046" is refused because
    // read as octal it is 4×8+6 = 38. A subtype the type does not read gives a warning for an
    // arrow.
    const std::vector<Case> cases = {
        {"an energy beam", kind("energy", "30-0.5-NONE-1"), Verdict::Added, {}},
        {"an energy beam through every wall, typed in another case",
         kind("Energy", "+30-.5-all-0"),
         Verdict::Added,
         {}},
        {"an energy beam through 3 walls", kind("energy", "30-2-3-0"), Verdict::Added, {}},
        {"an energy beam without its subtype", kind("energy", ""), Verdict::Refused,
         fillParts(values::kRequired, {subtype, "", "插件不知道 energy 射多远,每次开枪都会在聊天栏报错,枪无法开火"})},
        {"an energy beam of three parts", kind("energy", "30-0.5-NONE"), Verdict::Refused, format("30-0.5-NONE")},
        {"an energy beam through some walls", kind("energy", "30-0.5-SOME-1"), Verdict::Refused,
         format("30-0.5-SOME-1")},
        {"an energy beam of a decimal range", kind("energy", "30.5-1-NONE-1"), Verdict::Refused,
         format("30.5-1-NONE-1")},
        {"an energy beam with blanks", kind("energy", "30 - 1 - NONE - 1"), Verdict::Refused,
         format("30 - 1 - NONE - 1")},
        {"an energy beam of radius 0, which hangs the server", kind("energy", "30-0-ALL-0"), Verdict::Refused,
         fillParts(values::kEnergyRadius, {subtype})},
        {"an energy beam of radius 0.0", kind("energy", "30-0.0-NONE-1"), Verdict::Refused,
         fillParts(values::kEnergyRadius, {subtype})},
        {"an energy beam of 1000 steps", kind("energy", "500-0.5-NONE-0"), Verdict::Added, {}},
        {"an energy beam of 1002 steps", kind("energy", "501-0.5-NONE-0"), Verdict::Warned,
         fillParts(values::kEnergyManySteps, {subtype})},
        {"a grenade of TNT", kind("grenade", "46"), Verdict::Added, {}},
        {"a flare of a named item", kind("flare", "redstone_torch"), Verdict::Added, {}},
        {"a grenade without an item", kind("grenade", ""), Verdict::Refused,
         fillParts(values::kRequired, {subtype, "", noThrow})},
        {"a grenade of a broken item", kind("grenade", "46~x"), Verdict::Refused,
         fillParts(values::kNotItem, {subtype, "46~x"})},
        {"a grenade of an octal item", kind("grenade", "046"), Verdict::Refused,
         fillParts(values::kReadAsOctal, {subtype, "046", "38"})},
        {"a splash potion by id", kind("splash", "438"), Verdict::Added, {}},
        {"a splash potion by name", kind("splash", "minecraft:Splash_Potion"), Verdict::Added, {}},
        {"a splash potion by data before 1.9", kind("splash", "373~16421"), Verdict::Added, {}},
        {"a drinking potion", kind("splash", "373~8193"), Verdict::Refused,
         fillParts(values::kNotSplashPotion, {subtype, type, "373~8193"})},
        {"a stone thrown as a potion", kind("splash", "STONE"), Verdict::Refused,
         fillParts(values::kNotSplashPotion, {subtype, type, "STONE"})},
        {"a splash potion left to the plugin", kind("splash", ""), Verdict::Added, {}},
        {"a fireball that cannot be hit back", kind("fireball", "yes"), Verdict::Added, {}},
        {"a fireball of a number", kind("fireball", "1"), Verdict::Refused,
         fillParts(values::kNotTrueFalse, {subtype, "1"})},
        {"an arrow with a beam's subtype", kind("arrow", "40-1-NONE-0"), Verdict::Warned,
         fillParts(values::kSubtypeNotRead, {subtype, type, "40-1-NONE-0", "arrow"})},
        {"an arrow without a subtype", kind("arrow", ""), Verdict::Added, {}},
    };
    // The same harness checks the add message, the file bytes and the copy for each subtype case.
    expectVerdicts(cases);
}

TEST(GunRules, RefusalsNameTheFirstWeaponsValueThenItsRulesThenItsHeldName) {
    // Every weapon is named explicitly, and its held name defaults to "&e" followed by the weapon
    // name. Passing "&eA" for weapon A2 makes it share weapon A's held name.
    const auto gun = [](const std::string& name, const Typed& typed, const std::string& heldName = {}) {
        GunValues values = gunWith(typed);
        values[""] = name;
        values["Item_Information.Item_Name"] = heldName.empty() ? "&e" + name : heldName;
        return buildGunDefinition(values);
    };
    const Typed dualWield = {{"Shooting.Dual_Wield", "true"}};
    // "x" is no number, so the refusal is kNotNumber carrying the node's own lost-effect text.
    const Typed badSpread = {{"Sneak.Enable", "true"}, {"Sneak.Bullet_Spread", "x"}};
    // Sneaking switched off while No_Recoil is on is only warned of, so this is used to pair a
    // refusal with a warning.
    const Typed warned = {{"Sneak.Enable", "false"}, {"Sneak.No_Recoil", "true"}};
    const std::string dualWithScope =
        fillParts(values::kDualWieldWithScope, {label("Shooting.Dual_Wield"), label("Scope.Enable")});
    const std::string spread = fillParts(
        values::kNotNumber, {label("Sneak.Bullet_Spread"), "x", findGunNode("Sneak.Bullet_Spread")->lostEffect});
    // The dual wield comes first in the typed list, yet the first row expects the spread's value
    // problem. The order of checks, not the order of typing, decides which one is reported.
    Typed both = dualWield;
    both.insert(both.end(), badSpread.begin(), badSpread.end());
    Typed dualWarned = dualWield;
    dualWarned.insert(dualWarned.end(), warned.begin(), warned.end());
    struct Row {
        const char* name;
        std::string definition;
        std::optional<std::string> problem;
        std::optional<std::string> warning;
    };
    // Within one weapon, value problems come before rule conflicts, and rule conflicts come before
    // a shared held name. Across weapons, the earlier weapon's problem wins even if it is a rule
    // and the later one's is a value. The shared held name is reported with "A", the weapon that
    // already holds it. A refusal and a warning in the same definition are both reported, each by
    // its own function.
    const Row rows[] = {
        {"a value before a rule named earlier", gun("A", both), spread, {}},
        {"the first weapon's rule before the second's value",
         gun("A", dualWield) + gun("B", badSpread),
         dualWithScope,
         {}},
        {"the second weapon's rule", gun("A", {}) + gun("B", dualWield), dualWithScope, {}},
        {"a rule before the same weapon's held name", gun("A", {}) + gun("A2", dualWield, "&eA"), dualWithScope, {}},
        {"a held name shared",
         gun("A", {}) + gun("A2", {}, "&eA"),
         fillParts(values::kHeldNameTaken, {label("Item_Information.Item_Name"), "A"}),
         {}},
        {"a refusal beside a warning", gun("A", dualWarned), dualWithScope,
         fillParts(values::kNeedsSwitch, {label("Sneak.No_Recoil"), label("Sneak.Enable")})},
    };
    for (const Row& row : rows) {
        // An empty optional means neither a problem nor a warning. Every row but the last expects
        // no warning.
        EXPECT_EQ(definitionProblem(row.definition), row.problem) << row.name;
        EXPECT_EQ(definitionWarning(row.definition), row.warning) << row.name;
    }
}

}  // namespace
}  // namespace varnick
