// One table a kind of node: values from real servers' weapon files and the plugin's own, good and bad, each with
// the sentence the check gives (or none where the plugin reads the value as typed).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_values.h"
#include "core/plugin/server_version.h"

namespace varnick {
namespace {

namespace texts = messages::values;

// version stays nullopt, meaning an unknown server, in every table except the sound lists, whose
// checks depend on it.
struct Case {
    const char* name;
    std::string_view path;
    // Text such as "4-false" or "" is compared exactly as given, with no trimming by the test.
    std::string written;                  // as the definition's line holds it after "key: "
    std::optional<std::string> expected;  // the refusal; nothing where the plugin reads the value as typed
    std::optional<ServerVersion> version = std::nullopt;
};

// Finds the node for a dotted path; a path with no node makes the test fail, with the path in the
// message.
const GunNode& row(std::string_view path) {
    const GunNode* node = findGunNode(path);
    EXPECT_NE(node, nullptr) << path;
    return *node;
}

// The sentence of a refusal of a row's value: its label, then the parts the sentence takes.
std::string refusal(std::string_view path, std::string_view sentence, std::string_view a = {}, std::string_view b = {},
                    std::string_view c = {}, std::string_view d = {}) {
    // The label always fills the first part, and a to d follow in order. Parts a sentence does not
    // take stay as empty views. For kOutOfRange, the parts are label, typed text, the node's range
    // text, min and max.
    return fillParts(sentence, {nodeLabel(row(path)), a, b, c, d});
}

// An expected nullopt means valueProblem must accept the text. Otherwise its sentence must match
// exactly, including every filled part.
void check(const std::vector<Case>& cases) {
    for (const Case& testCase : cases) {
        EXPECT_EQ(valueProblem(row(testCase.path), testCase.written, testCase.version), testCase.expected)
            << testCase.name << ": " << testCase.path << " = " << testCase.written;
    }
}

constexpr ServerVersion v(int major, int minor, int patch = 0) {
    return {major, minor, patch};
}

// The cases set the ranges: fire rate 1..16, zoom 1..10, chance 0..99 and radius 1..20. Damage and
// projectile amount only have a least value of 0, and recoil may be negative. A decimal or a
// number beyond an int is refused with the node's lostEffect in the sentence.
TEST(KindChecks, WholeNumbersInTheirRanges) {
    constexpr std::string_view kDamage = "Shooting.Projectile_Damage";
    constexpr std::string_view kFireRate = "Fully_Automatic.Fire_Rate";
    constexpr std::string_view kZoom = "Scope.Zoom_Amount";
    constexpr std::string_view kChance = "Critical_Hits.Chance";
    constexpr std::string_view kRadius = "Explosions.Explosion_Radius";
    constexpr std::string_view kAmount = "Shooting.Projectile_Amount";
    const std::string noDamage(row(kDamage).lostEffect);
    // Used for nodes with both bounds; min and max go in as decimal text from std::to_string.
    const auto outside = [](std::string_view path, std::string_view typed) {
        const GunNode& node = row(path);
        return refusal(path, texts::kOutOfRange, typed, node.outOfRange, std::to_string(node.min),
                       std::to_string(node.max));
    };
    // Used for nodes with only a least value, so the sentence takes the min but no max.
    const auto below = [](std::string_view path, std::string_view typed) {
        const GunNode& node = row(path);
        return refusal(path, texts::kBelowLeast, typed, node.outOfRange, std::to_string(node.min));
    };
    check({
        {"damage", kDamage, "8", {}},
        {"decimal damage, read as 0", kDamage, "6.5", refusal(kDamage, texts::kNotWholeNumber, "6.5", noDamage)},
        {"decimal damage of a real file", kDamage, "1.2", refusal(kDamage, texts::kNotWholeNumber, "1.2", noDamage)},
        {"least damage", kDamage, "0", {}},
        {"negative damage", kDamage, "-1", below(kDamage, "-1")},
        {"octal", kDamage, "010", refusal(kDamage, texts::kReadAsOctal, "010", "8")},
        {"beyond an int", kDamage, "3000000000", refusal(kDamage, texts::kTooLarge, "3000000000", noDamage)},
        {"slowest fire rate", kFireRate, "1", {}},
        {"fastest fire rate", kFireRate, "16", {}},
        {"fire rate below", kFireRate, "0", outside(kFireRate, "0")},
        {"fire rate above", kFireRate, "17", outside(kFireRate, "17")},
        {"least zoom", kZoom, "1", {}},
        {"most zoom", kZoom, "10", {}},
        {"zoom 0 of a real file", kZoom, "0", outside(kZoom, "0")},
        {"zoom above", kZoom, "11", outside(kZoom, "11")},
        {"1% crits", kChance, "0", {}},
        {"every hit a crit", kChance, "99", {}},
        {"never a crit", kChance, "-1", outside(kChance, "-1")},
        {"chance above", kChance, "100", outside(kChance, "100")},
        {"least radius", kRadius, "1", {}},
        {"greatest radius", kRadius, "20", {}},
        {"radius 0", kRadius, "0", outside(kRadius, "0")},
        {"radius cut to 20", kRadius, "21", outside(kRadius, "21")},
        {"a jetpack fires nothing", kAmount, "0", {}},
        {"negative amount", kAmount, "-1", below(kAmount, "-1")},
        {"recoil that pulls forward", "Shooting.Recoil_Amount", "-20", {}},
        {"decimal burst delay of a real file", "Burstfire.Delay_Between_Shots_In_Burst", "0.5",
         refusal("Burstfire.Delay_Between_Shots_In_Burst", texts::kNotWholeNumber, "0.5",
                 row("Burstfire.Delay_Between_Shots_In_Burst").lostEffect)},
        {"decimal knockback of a real file", "Abilities.Knockback", ".2",
         refusal("Abilities.Knockback", texts::kNotWholeNumber, ".2", row("Abilities.Knockback").lostEffect)},
    });
}

// Spread accepts any decimal form, flags accept the YAML words true, yes and false but not 1, and
// a presence node is refused when written false.
TEST(KindChecks, AnyNumbersTrueFalseAndPresence) {
    constexpr std::string_view kSpread = "Sneak.Bullet_Spread";
    constexpr std::string_view kFlag = "Scope.Night_Vision";
    constexpr std::string_view kPresence = "Item_Information.Item_Has_Durability";
    check({
        {"decimal spread", kSpread, "0.5", {}},
        {"spread without a leading digit", kSpread, ".5", {}},
        {"whole spread", kSpread, "1", {}},
        {"spread as text", kSpread, "half", refusal(kSpread, texts::kNotNumber, "half", row(kSpread).lostEffect)},
        {"true", kFlag, "true", {}},
        {"YAML's yes", kFlag, "yes", {}},
        {"false", kFlag, "false", {}},
        {"one is no truth", kFlag, "1", refusal(kFlag, texts::kNotTrueFalse, "1")},
        {"present", kPresence, "true", {}},
        {"false is present too", kPresence, "false", refusal(kPresence, texts::kPresenceFalse, "false")},
    });
}

// An item may be an ID, an ID with "~data" or a material name. Block data must fit a signed byte,
// -128..127, so "35~128" is refused. A block name cannot take data, and an empty block is refused
// as required.
TEST(KindChecks, ItemsAndBlocks) {
    constexpr std::string_view kItem = "Item_Information.Item_Type";
    constexpr std::string_view kBlock = "Shrapnel.Block_Type";
    const std::string noBlast(row(kBlock).lostEffect);
    check({
        {"item ID", kItem, "417", {}},
        {"item ID with data", kItem, "351~8", {}},
        {"material name", kItem, "IRON_HORSE_ARMOR", {}},
        {"data missing", kItem, "351~", refusal(kItem, texts::kNotItem, "351~")},
        {"decimal", kItem, "1.5", refusal(kItem, texts::kNotItem, "1.5")},
        {"octal item", kItem, "0417", refusal(kItem, texts::kReadAsOctal, "0417", "271")},
        {"block ID", kBlock, "77", {}},
        {"block ID with data", kBlock, "35~14", {}},
        {"negative data", kBlock, "35~-1", {}},
        {"least data", kBlock, "35~-128", {}},
        {"data beyond a byte", kBlock, "35~128", refusal(kBlock, texts::kNotBlock, "35~128", noBlast)},
        {"block name", kBlock, "STONE_BUTTON", {}},
        {"name with data", kBlock, "WOOL~14", refusal(kBlock, texts::kNotBlock, "WOOL~14", noBlast)},
        {"no block", kBlock, "", refusal(kBlock, texts::kRequired, "", noBlast)},
    });
}

// Choices match in any case. The refusal lists every choice in the order and with the separator
// written in the lambda below.
TEST(KindChecks, Choices) {
    constexpr std::string_view kAction = "Firearm_Action.Type";
    const auto notAction = [kAction](std::string_view typed) {
        return refusal(kAction, texts::kNotChoice, typed, row(kAction).lostEffect,
                       "slide、bolt、lever、pump、break、revolver");
    };
    check({
        {"action", kAction, "slide", {}},
        {"any case", kAction, "Bolt", {}},
        {"a made-up action", kAction, "bolt-action", notAction("bolt-action")},
        {"semi of a real file", kAction, "semi", notAction("semi")},
        {"projectile in capitals", "Shooting.Projectile_Type", "SNOWBALL", {}},
    });
}

// Each entry is NAME-volume-pitch-delay. A trailing dash or comma and blanks around parts are
// tolerated, but "--", a blank entry or a lone number breaks the format. Volume and pitch take
// float forms, including a hexadecimal that has its "p" exponent, while the delay must be whole.
// Names are checked against the server's version: a name no version has is always refused, and a
// newer name passes on an unknown server.
TEST(KindChecks, SoundListsByTheServersVersion) {
    constexpr std::string_view kShoot = "Shooting.Sounds_Shoot";
    const auto format = [kShoot](std::string_view entry) { return refusal(kShoot, texts::kSoundFormat, entry); };
    const auto number = [kShoot](std::string_view entry) { return refusal(kShoot, texts::kSoundNumber, entry); };
    const auto nowhere = [kShoot](std::string_view name) {
        return refusal(kShoot, texts::kSoundNameOnNoVersion, name);
    };
    // The version appears as the refusal prints it: v(1, 13) as "1.13" and v(1, 8, 8) as "1.8.8".
    const auto notOn = [kShoot](std::string_view name, std::string_view version) {
        return refusal(kShoot, texts::kSoundNameOnVersion, name, version);
    };
    check({
        {"the gun maker's sounds", kShoot, "BLAZE_HIT-1-2-0,ZOMBIE_WOOD-1-2-0", {}},
        {"1.8 names on 1.21.11 through the plugin's table",
         kShoot,
         "IRONGOLEM_HIT-1-2-0,SKELETON_HURT-1-2-0",
         {},
         v(1, 21, 11)},
        {"three parts", kShoot, "IRONGOLEM_HIT-1-2", format("IRONGOLEM_HIT-1-2")},
        {"five parts", kShoot, "BLAZE_HIT--1-2-0", format("BLAZE_HIT--1-2-0")},
        {"no name", kShoot, "-1-1-0", format("-1-1-0")},
        {"a name no server has", kShoot, "HURT-1-1-0", nowhere("HURT")},
        {"a made-up 1.9 name", kShoot, "EXPLODE-2-2-0,ENTITY_ZOMBIE_WOOD-1-2-0", nowhere("ENTITY_ZOMBIE_WOOD")},
        {"nowhere, on a known server too", kShoot, "HURT-1-1-0", nowhere("HURT"), v(1, 8, 8)},
        {"1.9 name on 1.8.8", kShoot, "ENTITY_SHULKER_SHOOT-2-1-0", notOn("ENTITY_SHULKER_SHOOT", "1.8.8"), v(1, 8, 8)},
        {"1.9 name on an unknown server", kShoot, "ENTITY_SHULKER_SHOOT-2-1-0", {}},
        {"1.9 name on 1.10.2, taken as 1.12.2", kShoot, "ENTITY_SHULKER_SHOOT-2-1-0", {}, v(1, 10, 2)},
        {"1.9 name on 1.8.8 through the plugin's table", kShoot, "ENTITY_GHAST_SHOOT-2-1-0", {}, v(1, 8, 8)},
        {"a 1.12 name the table lacks, on 1.12.2", kShoot, "ENTITY_ENDERDRAGON_AMBIENT-1-1-0", {}, v(1, 12, 2)},
        {"the same on 1.13", kShoot, "ENTITY_ENDERDRAGON_AMBIENT-1-1-0", notOn("ENTITY_ENDERDRAGON_AMBIENT", "1.13"),
         v(1, 13)},
        {"zombie pigmen on 1.15.2", kShoot, "ZOMBIE_PIG_ANGRY-1-1-0", {}, v(1, 15, 2)},
        {"zombie pigmen renamed by 1.16.5", kShoot, "ZOMBIE_PIG_ANGRY-1-1-0", notOn("ZOMBIE_PIG_ANGRY", "1.16.5"),
         v(1, 16, 5)},
        {"howling on 1.21.4", kShoot, "WOLF_HOWL-1-1-0", {}, v(1, 21, 4)},
        {"howling gone in 1.21.5", kShoot, "WOLF_HOWL-1-1-0", notOn("WOLF_HOWL", "1.21.5"), v(1, 21, 5)},
        {"a version newer than any sampled", kShoot, "WOLF_HOWL-1-1-0", notOn("WOLF_HOWL", "1.22"), v(1, 22)},
        {"lower case", kShoot, "blaze_hit-1-2-0", {}},
        {"blanks anywhere", kShoot, "BLAZE_HIT - 1 - 2 - 0 , ZOMBIE_WOOD-1-2-0", {}},
        {"a dash at the end", kShoot, "BLAZE_HIT-1-2-0-", {}},
        {"a comma at the end", kShoot, "BLAZE_HIT-1-2-0,", {}},
        {"a blank between commas", kShoot, "BLAZE_HIT-1-2-0, ,EXPLODE-1-1-0", refusal(kShoot, texts::kEmptyEntry)},
        {"two commas", kShoot, "BLAZE_HIT-1-2-0,,EXPLODE-1-1-0", refusal(kShoot, texts::kEmptyEntry)},
        {"decimal volume and pitch", kShoot, "BLAZE_HIT-1.5-.5-0", {}},
        {"Java's other float forms", kShoot, "BLAZE_HIT-1e1-2f-+5,BLAZE_HIT-NaN-0x1p3-0", {}},
        {"a hexadecimal without its exponent", kShoot, "BLAZE_HIT-0x1-1-0", number("BLAZE_HIT-0x1-1-0")},
        {"decimal delay", kShoot, "BLAZE_HIT-1-2-1.5", number("BLAZE_HIT-1-2-1.5")},
        {"a word for a volume", kShoot, "BLAZE_HIT-loud-2-0", number("BLAZE_HIT-loud-2-0")},
        {"a number, which the plugin drops", kShoot, "5", format("5")},
    });
}

// Particle names match in any case but must be known. block_break takes a block ID of at most 255,
// flames needs a number and smoke takes none. A name with three dash parts is unknown as a whole
// entry.
TEST(KindChecks, ParticleLists) {
    constexpr std::string_view kShoot = "Particles.Particle_Player_Shoot";
    const auto unknown = [kShoot](std::string_view entry) { return refusal(kShoot, texts::kParticleUnknown, entry); };
    check({
        {"block breaking of a real file", kShoot, "BLOCK_BREAK-80", {}},
        {"flames of a real file", kShoot, "FLAMES-1", {}},
        {"three without a number", kShoot, "smoke,lightning, explosion", {}},
        {"potion splash", kShoot, "potion_splash-2", {}},
        {"greatest block ID", kShoot, "block_break-255", {}},
        {"block ID too large", kShoot, "block_break-256", refusal(kShoot, texts::kParticleBlockId, "block_break-256")},
        {"flames without their number", kShoot, "flames",
         refusal(kShoot, texts::kParticleNeedsNumber, "flames", {}, "flames")},
        {"smoke with a number, of a real file", kShoot, "SMOKE-1",
         refusal(kShoot, texts::kParticleTakesNoNumber, "SMOKE-1", {}, "SMOKE")},
        {"a word for a number", kShoot, "flames-x", refusal(kShoot, texts::kParticleNumber, "flames-x")},
        {"a modern particle name", kShoot, "FLAME", unknown("FLAME")},
        {"three parts, of a real file", kShoot, "BLOCK-BREAK-79", unknown("BLOCK-BREAK-79")},
        {"two commas", kShoot, "smoke,,lightning", refusal(kShoot, texts::kEmptyEntry)},
    });
}

// Each effect is NAME-duration-level with whole numbers and a level of at least 1. Names match in
// any case but cannot hold other signs. Only the faulty entry is quoted, so a bad last entry
// quotes just "JUMP".
TEST(KindChecks, PotionEffectLists) {
    constexpr std::string_view kShooter = "Potion_Effects.Potion_Effect_Shooter";
    constexpr std::string_view kBlast = "Explosions.Explosion_Potion_Effect";
    check({
        {"effects of a real file", kShooter, "SPEED-9000-1,INCREASE_DAMAGE-900-1,HEALTH_BOOST-1000-3", {}},
        {"with a blank, of a real file", kShooter, "SLOW-250-10, CONFUSION-250-10", {}},
        {"lower case", kBlast, "poison-100-2", {}},
        {"no duration nor level, of a real file", kShooter, "SPEED-1200-4,BLINDNESS-60-1,JUMP",
         refusal(kShooter, texts::kPotionFormat, "JUMP")},
        {"decimal duration", kShooter, "SPEED-1.5-1", refusal(kShooter, texts::kPotionNumber, "SPEED-1.5-1")},
        {"level 0", kShooter, "SPEED-100-0", refusal(kShooter, texts::kPotionLevel, "SPEED-100-0")},
        {"not a name", kBlast, "SPEED!-100-1", refusal(kBlast, texts::kPotionName, "SPEED!-100-1")},
    });
}

// Six parts: a type, two true/false parts that match in any case but refuse yes, and three colour
// parts in 0..255.
TEST(KindChecks, FireworkLists) {
    constexpr std::string_view kHeadshot = "Fireworks.Firework_Headshot";
    check({
        {"a real file's", kHeadshot, "STAR-TRUE-TRUE-250-0-0", {}},
        {"another real file's", kHeadshot, "BALL_LARGE-TRUE-TRUE-80-200-10", {}},
        {"least and greatest colours", kHeadshot, "ball-false-false-0-0-255", {}},
        {"not a firework type", kHeadshot, "ROCKET-true-true-1-1-1",
         refusal(kHeadshot, texts::kFireworkType, "ROCKET-true-true-1-1-1")},
        {"yes for a trail", kHeadshot, "STAR-yes-true-1-1-1",
         refusal(kHeadshot, texts::kFireworkTrueFalse, "STAR-yes-true-1-1-1")},
        {"colour above", kHeadshot, "STAR-true-true-256-0-0",
         refusal(kHeadshot, texts::kFireworkColour, "STAR-true-true-256-0-0")},
        {"five parts", kHeadshot, "STAR-true-true-255-0",
         refusal(kHeadshot, texts::kFireworkFormat, "STAR-true-true-255-0")},
    });
}

// Drag is ticks-true/false with no blanks, and yes is refused. A price is an item followed by a
// whole amount. An enchantment is an upper-case NAME-level pair.
TEST(KindChecks, TheOneNodeGrammars) {
    constexpr std::string_view kDrag = "Shooting.Removal_Or_Drag_Delay";
    constexpr std::string_view kPrice = "SignShops.Price";
    constexpr std::string_view kEnchantment = "Item_Information.Enchantment_To_Check";
    check({
        {"drag of a real file", kDrag, "4-false", {}},
        {"removal in capitals", kDrag, "4-TRUE", {}},
        {"ticks alone", kDrag, "4", refusal(kDrag, texts::kRemovalOrDrag, "4")},
        {"yes is false to the plugin", kDrag, "4-yes", refusal(kDrag, texts::kRemovalOrDrag, "4-yes")},
        {"blanks", kDrag, "4 - false", refusal(kDrag, texts::kRemovalOrDrag, "4 - false")},
        {"price of a real file", kPrice, "266-10", {}},
        {"price in an item with data", kPrice, "351~4-3", {}},
        {"a bare amount, dropped", kPrice, "266", refusal(kPrice, texts::kShopPrice, "266")},
        {"decimal amount", kPrice, "266-1.5", refusal(kPrice, texts::kShopPrice, "266-1.5")},
        {"enchantment of a real file", kEnchantment, "THORNS-1", {}},
        {"true, of a real file", kEnchantment, "true", refusal(kEnchantment, texts::kEnchantment, "true")},
        {"a sound list, of a real file", kEnchantment, "BLAZE_HIT-1-2-0",
         refusal(kEnchantment, texts::kEnchantment, "BLAZE_HIT-1-2-0")},
        {"lower case", kEnchantment, "thorns-1", refusal(kEnchantment, texts::kEnchantment, "thorns-1")},
    });
}

// Groups are comma-separated, with no dots and no empty entries. Breakable blocks need true or
// false first. Drop lists allow no blanks, and one bare ID needs a trailing comma. Mob names are
// exact upper case with a decimal multiplier. A trigger value passes when it contains a trigger
// word in any case.
TEST(KindChecks, NamesAndItemsInLists) {
    constexpr std::string_view kGroups = "Item_Information.Inventory_Control";
    constexpr std::string_view kBreak = "Abilities.Break_Blocks";
    constexpr std::string_view kDrops = "Abilities.Bonus_Drops";
    constexpr std::string_view kMobs = "Abilities.Super_Effective";
    constexpr std::string_view kTriggers = "Potion_Effects.Activation";
    check({
        {"group of a real file", kGroups, "Group_Bazookas", {}},
        {"two groups", kGroups, "Rifles, Pistols", {}},
        {"an empty group", kGroups, "Rifles,,Pistols", refusal(kGroups, texts::kEmptyEntry)},
        {"a dot in a group", kGroups, "Rifles.Big", refusal(kGroups, texts::kGroupNames, "Rifles.Big")},
        {"blocks spared", kBreak, "true-7,49", {}},
        {"blocks broken", kBreak, "false-20,102~1", {}},
        {"no true or false", kBreak, "20,102", refusal(kBreak, texts::kBreakBlocks, "20,102")},
        {"maybe", kBreak, "maybe-20", refusal(kBreak, texts::kBreakBlocks, "maybe-20")},
        {"drops", kDrops, "264,DIAMOND,351~4", {}},
        {"a blank before an item", kDrops, "264, 265", refusal(kDrops, texts::kItemList, " 265")},
        {"one bare ID, dropped", kDrops, "264", refusal(kDrops, texts::kItemListNumber, "264")},
        {"one ID as text", kDrops, "264,", {}},
        {"mobs of a real file", kMobs, "ZOMBIE-2,SKELETON-2", {}},
        {"decimal multiplier of a real file", kMobs, "PLAYER-0.80", {}},
        {"entity names are exact", kMobs, "zombie-2", refusal(kMobs, texts::kMobMultiplier, "zombie-2")},
        {"no multiplier", kMobs, "ZOMBIE", refusal(kMobs, texts::kMobMultiplier, "ZOMBIE")},
        {"hit of a real file", kTriggers, "hit", {}},
        {"a longer word holds one", kTriggers, "Headshot", {}},
        {"no trigger", kTriggers, "explosion", refusal(kTriggers, texts::kPotionTriggers, "explosion")},
    });
}

// Octal and negative text follow the whole-number rules, but a decimal, a percent sign and a
// number beyond an int all share kNotWholeNumberText with the node's lostEffect.
TEST(KindChecks, WholeNumbersAsText) {
    constexpr std::string_view kMultiplier = "Explosions.Damage_Multiplier";
    const GunNode& node = row(kMultiplier);
    const std::string vanilla(node.lostEffect);
    check({
        {"percent of a real file", kMultiplier, "10", {}},
        {"none", kMultiplier, "0", {}},
        {"decimal", kMultiplier, "1.5", refusal(kMultiplier, texts::kNotWholeNumberText, "1.5", vanilla)},
        {"a percent sign", kMultiplier, "50%", refusal(kMultiplier, texts::kNotWholeNumberText, "50%", vanilla)},
        {"negative", kMultiplier, "-5",
         refusal(kMultiplier, texts::kBelowLeast, "-5", node.outOfRange, std::to_string(node.min))},
        {"octal", kMultiplier, "010", refusal(kMultiplier, texts::kReadAsOctal, "010", "8")},
        {"beyond an int", kMultiplier, "3000000000",
         refusal(kMultiplier, texts::kNotWholeNumberText, "3000000000", vanilla)},
    });
}

}  // namespace
}  // namespace varnick
