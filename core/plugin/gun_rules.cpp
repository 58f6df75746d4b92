/*
 * Checks a parsed weapon definition for problems that span several nodes, and for how
 * Shooting.Projectile_Subtype is read for the chosen projectile type. gunRuleFindings tests every
 * row of kRules through holds, which reads each node with valueOf the way the plugin's YAML reader
 * would construct it, then names the row's nodes by their labels and sorts the findings by
 * checkOrder. projectileSubtypeFinding looks the projectile type up in kSubtypeReadings and either
 * reuses valueProblem on a reshaped copy of the subtype's node or parses an energy beam's four
 * dash-separated fields with energyFinding. All tables are constexpr and no state is kept between
 * calls.
 */
#include "core/plugin/gun_rules.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>

#include "core/messages.h"
#include "core/plugin/plugin_values.h"
#include "core/plugin/plugin_yaml.h"
#include "core/plugin/value_grammars.h"
#include "core/text/ascii.h"

namespace varnick {

namespace {

namespace texts = messages::values;
using enum RuleVerdict;

// Factories of conditions, one per kind of test.
// clang-format off
constexpr RuleCondition on(std::string_view path) { return {path, Holds::On, 0, {}, {}}; }
// NotOn holds for anything that is not a true Boolean, including a node the weapon leaves out.
constexpr RuleCondition notOn(std::string_view path) { return {path, Holds::NotOn, 0, {}, {}}; }
constexpr RuleCondition filled(std::string_view path) { return {path, Holds::Filled, 0, {}, {}}; }
constexpr RuleCondition empty(std::string_view path) { return {path, Holds::Empty, 0, {}, {}}; }
constexpr RuleCondition readAsZero(std::string_view path) { return {path, Holds::ReadAsZero, 0, {}, {}}; }
// Only Above reads the number; it is compared strictly, so above(kShotDelay, 1) holds for 2 and
// not for 1.
constexpr RuleCondition above(std::string_view path, std::int64_t least) { return {path, Holds::Above, least, {}, {}}; }
// AboveNode compares this node's whole number with the whole number of the node at other.
constexpr RuleCondition aboveNode(std::string_view path, std::string_view other) { return {path, Holds::AboveNode, 0, other, {}}; }
// The words are compared whole against the lowered text, so they must be written in lower case.
constexpr RuleCondition oneOf(std::string_view path, std::span<const std::string_view> words) { return {path, Holds::OneOf, 0, {}, words}; }
constexpr RuleCondition noneOf(std::string_view path, std::span<const std::string_view> words) { return {path, Holds::NoneOf, 0, {}, words}; }
// Unlike oneOf, lacksEvery looks for each word anywhere inside the text.
constexpr RuleCondition lacksEvery(std::string_view path, std::span<const std::string_view> words) { return {path, Holds::LacksEvery, 0, {}, words}; }
// clang-format on

constexpr std::string_view kType = "Shooting.Projectile_Type";
// The shot delay is refused above 1 with Fully_Automatic and above 0 with a cycling action.
constexpr std::string_view kShotDelay = "Shooting.Delay_Between_Shots";
constexpr std::string_view kAction = "Firearm_Action.Type";

// Actions that cycle a round after every shot, skipping the shot delay.
constexpr std::string_view kCyclingActions[] = {"bolt", "lever", "pump"};
// The projectiles whose hits the plugin follows itself (headshots, flight time, impacts).
constexpr std::string_view kTrackedProjectiles[] = {"arrow", "egg", "snowball"};
// One-word lists, so that a single projectile type can be passed to oneOf and noneOf as a span.
constexpr std::string_view kArrow[] = {"arrow"};
constexpr std::string_view kSplash[] = {"splash"};
// The projectiles whose own hits do no damage: only the weapon's explosion hurts.
constexpr std::string_view kExplodingProjectiles[] = {"fireball", "witherskull", "grenade", "flare"};
// Thrown projectiles are refused when Shooting.Projectile_Amount reads as zero.
constexpr std::string_view kThrown[] = {"grenade", "flare"};
// The words of Potion_Effects.Activation that give the victim its effects.
constexpr std::string_view kHitTriggers[] = {"hit", "head", "back", "crit"};

// The rules between a weapon's nodes that the plugin enforces, or that make a node do nothing. A rule applies when
// all of its conditions hold; its sentence names the nodes listed last, and the earliest of them in checkOrder places
// it among the others.
// clang-format off
constexpr GunRule kRules[] = {
    // The gun does not fire: the plugin says so in chat at every click.
    {Refused, {on("Fully_Automatic.Enable"), on("Burstfire.Enable")},                                                texts::kAutomaticWithBursts,        {"Fully_Automatic.Enable"}},
    {Refused, {on("Fully_Automatic.Enable"), above(kShotDelay, 1)},                                                  texts::kAutomaticWithShotDelay,     {kShotDelay, "Fully_Automatic.Enable"}},
    {Refused, {on("Ammo.Enable"), notOn("Reload.Take_Ammo_On_Reload"), notOn("Ammo.Take_Ammo_Per_Shot")},            texts::kAmmoNeverTaken,             {"Ammo.Enable", "Reload.Take_Ammo_On_Reload", "Ammo.Take_Ammo_Per_Shot"}},
    {Refused, {on("Ammo.Take_Ammo_On_Reload")},                                                                      texts::kTakeAmmoOnReloadInAmmo,     {"Ammo.Take_Ammo_On_Reload", "Reload.Take_Ammo_On_Reload"}},
    {Refused, {on("Ammo.Enable"), on("Extras.One_Time_Use")},                                                        texts::kOneTimeUseWithAmmo,         {"Ammo.Enable", "Extras.One_Time_Use"}},
    {Refused, {oneOf(kType, kThrown), readAsZero("Shooting.Projectile_Amount")},                                     texts::kThrownWithoutAmount,        {kType, "Shooting.Projectile_Amount"}},
    {Refused, {on("Scope.Zoom_Before_Shooting"), notOn("Scope.Enable")},                                             texts::kZoomFirstWithoutScope,      {"Scope.Zoom_Before_Shooting", "Scope.Enable"}},
    // The plugin silently undoes a choice: the scope never opens, a node is skipped or ignored, an effect never
    // happens.
    {Refused, {on("Shooting.Dual_Wield"), on("Scope.Enable")},                                                       texts::kDualWieldWithScope,         {"Shooting.Dual_Wield", "Scope.Enable"}},
    {Refused, {on("Reload.Reload_With_Mouse"), on("Scope.Enable")},                                                  texts::kReloadWithMouseWithScope,   {"Scope.Enable", "Reload.Reload_With_Mouse"}},
    {Refused, {on("Shooting.Dual_Wield"), filled(kAction)},                                                          texts::kActionWithDualWield,        {"Shooting.Dual_Wield", kAction}},
    {Refused, {oneOf(kAction, kCyclingActions), above(kShotDelay, 0)},                                               texts::kActionSkipsShotDelay,       {kAction, kShotDelay}},
    {Refused, {aboveNode("Reload.Starting_Amount", "Reload.Reload_Amount")},                                         texts::kStartingAboveMagazine,      {"Reload.Starting_Amount", "Reload.Reload_Amount"}},
    {Refused, {on("Shrapnel.Enable"), notOn("Explosions.Enable")},                                                   texts::kShrapnelWithoutExplosions,  {"Shrapnel.Enable", "Explosions.Enable"}},
    {Refused, {filled("Potion_Effects.Potion_Effect_Shooter"), empty("Potion_Effects.Activation")},                  texts::kPotionsWithoutActivation,   {"Potion_Effects.Potion_Effect_Shooter", "Potion_Effects.Activation"}},
    {Refused, {filled("Potion_Effects.Potion_Effect_Victim"), empty("Potion_Effects.Activation")},                   texts::kPotionsWithoutActivation,   {"Potion_Effects.Potion_Effect_Victim", "Potion_Effects.Activation"}},
    {Refused, {filled("Potion_Effects.Potion_Effect_Victim"), lacksEvery("Potion_Effects.Activation", kHitTriggers)}, texts::kVictimPotionsNeverGiven,    {"Potion_Effects.Potion_Effect_Victim", "Potion_Effects.Activation"}},
    // Without an entity to spawn it at, the firework stops the explosion itself.
    {Refused, {oneOf(kType, kSplash), on("Explosions.Enable"), on("Fireworks.Enable"), filled("Fireworks.Firework_Explode")}, texts::kFireworkExplodeWithSplash, {kType, "Fireworks.Firework_Explode"}},

    // Warnings: the gun works, but a node does nothing or less than it seems to.
    {Warned,  {on("Ammo.Enable"), on("Ammo.Take_Ammo_Per_Shot"), notOn("Reload.Enable")},                            texts::kAmmoTakenWithoutReload,     {"Ammo.Take_Ammo_Per_Shot", "Reload.Enable"}},
    {Warned,  {on("Ammo.Enable"), on("Reload.Take_Ammo_On_Reload"), notOn("Reload.Enable")},                         texts::kAmmoTakenWithoutReload,     {"Reload.Take_Ammo_On_Reload", "Reload.Enable"}},
    {Warned,  {on("Reload.Take_Ammo_As_Magazine"), notOn("Reload.Take_Ammo_On_Reload")},                             texts::kNeedsSwitch,                {"Reload.Take_Ammo_As_Magazine", "Reload.Take_Ammo_On_Reload"}},
    {Warned,  {on("Reload.Take_Ammo_As_Magazine"), notOn("Ammo.Enable")},                                             texts::kNeedsSwitch,                {"Reload.Take_Ammo_As_Magazine", "Ammo.Enable"}},
    {Warned,  {filled("Reload.First_Reload_Delay"), notOn("Reload.Reload_Bullets_Individually")},                    texts::kNeedsSwitch,                {"Reload.First_Reload_Delay", "Reload.Reload_Bullets_Individually"}},
    {Warned,  {oneOf(kAction, kCyclingActions), on("Fully_Automatic.Enable")},                                       texts::kActionWithRapidFire,        {kAction, "Fully_Automatic.Enable"}},
    {Warned,  {oneOf(kAction, kCyclingActions), on("Burstfire.Enable")},                                             texts::kActionWithRapidFire,        {kAction, "Burstfire.Enable"}},
    {Warned,  {on("Sneak.No_Recoil"), notOn("Sneak.Enable")},                                                        texts::kNeedsSwitch,                {"Sneak.No_Recoil", "Sneak.Enable"}},
    {Warned,  {filled("Sneak.Bullet_Spread"), notOn("Sneak.Enable")},                                                texts::kNeedsSwitch,                {"Sneak.Bullet_Spread", "Sneak.Enable"}},
    {Warned,  {on("Shooting.Projectile_Incendiary.Enable"), empty("Shooting.Projectile_Incendiary.Duration")},        texts::kNeedsValue,                 {"Shooting.Projectile_Incendiary.Enable", "Shooting.Projectile_Incendiary.Duration"}},
    {Warned,  {filled("Shooting.Projectile_Incendiary.Duration"), notOn("Shooting.Projectile_Incendiary.Enable")},    texts::kNeedsSwitch,                {"Shooting.Projectile_Incendiary.Duration", "Shooting.Projectile_Incendiary.Enable"}},
    {Warned,  {oneOf(kType, kExplodingProjectiles), notOn("Explosions.Enable")},                                     texts::kHurtsOnlyByExplosion,       {kType, "Explosions.Enable"}},
    {Warned,  {on("Shooting.Remove_Arrows_On_Impact"), noneOf(kType, kArrow)},                                       texts::kOnlyArrow,                  {"Shooting.Remove_Arrows_On_Impact", kType}},
    {Warned,  {on("Headshot.Enable"), noneOf(kType, kTrackedProjectiles)},                                           texts::kOnlyArrowEggSnowball,       {"Headshot.Enable", kType}},
    {Warned,  {on("Damage_Based_On_Flight_Time.Enable"), noneOf(kType, kTrackedProjectiles)},                        texts::kOnlyArrowEggSnowball,       {"Damage_Based_On_Flight_Time.Enable", kType}},
    {Warned,  {on("Abilities.No_Vertical_Recoil"), readAsZero("Shooting.Recoil_Amount")},                            texts::kNeedsValue,                 {"Abilities.No_Vertical_Recoil", "Shooting.Recoil_Amount"}},
    {Warned,  {on("Abilities.Jetpack_Mode"), readAsZero("Shooting.Recoil_Amount")},                                  texts::kNeedsValue,                 {"Abilities.Jetpack_Mode", "Shooting.Recoil_Amount"}},
    {Warned,  {filled("Item_Information.Melee_Attachment"), on("Item_Information.Melee_Mode")},                       texts::kIgnoredWhen,                {"Item_Information.Melee_Attachment", "Item_Information.Melee_Mode"}},
    {Warned,  {filled("Item_Information.Item_Has_Durability"), empty("Item_Information.Enchantment_To_Check")},      texts::kNeedsValue,                 {"Item_Information.Item_Has_Durability", "Item_Information.Enchantment_To_Check"}},
    {Warned,  {filled("Particles.Particle_Headshot"), notOn("Headshot.Enable")},                                     texts::kNeedsSwitch,                {"Particles.Particle_Headshot", "Headshot.Enable"}},
    {Warned,  {filled("Particles.Particle_Backstab"), notOn("Backstab.Enable")},                                     texts::kNeedsSwitch,                {"Particles.Particle_Backstab", "Backstab.Enable"}},
    {Warned,  {filled("Particles.Particle_Critical"), notOn("Critical_Hits.Enable")},                                texts::kNeedsSwitch,                {"Particles.Particle_Critical", "Critical_Hits.Enable"}},
    {Warned,  {filled("Fireworks.Firework_Headshot"), notOn("Headshot.Enable")},                                     texts::kNeedsSwitch,                {"Fireworks.Firework_Headshot", "Headshot.Enable"}},
    {Warned,  {filled("Fireworks.Firework_Backstab"), notOn("Backstab.Enable")},                                     texts::kNeedsSwitch,                {"Fireworks.Firework_Backstab", "Backstab.Enable"}},
    {Warned,  {filled("Fireworks.Firework_Critical"), notOn("Critical_Hits.Enable")},                                texts::kNeedsSwitch,                {"Fireworks.Firework_Critical", "Critical_Hits.Enable"}},
    {Warned,  {filled("Fireworks.Firework_Explode"), notOn("Explosions.Enable")},                                    texts::kNeedsSwitch,                {"Fireworks.Firework_Explode", "Explosions.Enable"}},
};
// clang-format on

// How the plugin reads Shooting.Projectile_Subtype for a projectile type.
enum class SubtypeReading { Energy, ThrownItem, SplashPotion, TrueFalse, NotRead };

// One row per projectile type whose subtype reading is known; type is lower case and is matched
// against the lowered Projectile_Type, and a type not listed gives no subtype finding.
struct SubtypeRow {
    std::string_view type;
    SubtypeReading reading;
    std::string_view lostWhenEmpty;  // what the plugin does when the type needs a subtype and finds none
};

// Shared by the grenade and flare rows, which both need an item to throw.
constexpr std::string_view kNoThrow = "插件不知道扔出什么,每次开枪都会在聊天栏报错,什么也扔不出去";

// clang-format off
constexpr SubtypeRow kSubtypeReadings[] = {
    {"energy",      SubtypeReading::Energy,       "插件不知道 energy 射多远,每次开枪都会在聊天栏报错,枪无法开火"},
    {"grenade",     SubtypeReading::ThrownItem,   kNoThrow},
    {"flare",       SubtypeReading::ThrownItem,   kNoThrow},
    {"splash",      SubtypeReading::SplashPotion, {}},
    {"fireball",    SubtypeReading::TrueFalse,    {}},
    {"arrow",       SubtypeReading::NotRead,      {}},
    {"snowball",    SubtypeReading::NotRead,      {}},
    {"egg",         SubtypeReading::NotRead,      {}},
    {"witherskull", SubtypeReading::NotRead,      {}},
};
// clang-format on

// An energy beam that checks more places than this on every shot slows the server down.
constexpr double kEnergyStepsWarned = 1000;

// A node's value as the definition's line gives it, and what the plugin's reader constructs from it.
struct NodeValue {
    // Points into the node table, so a rule can reach the node's kind and quoting.
    const GunNode* node = nullptr;  // nullptr when the weapon does not give the node
    std::string_view written;       // after the key's ": ", with the quotes of a quoted node
    std::string_view text;          // the scalar's text: without quotes, or without blanks at either end
    // Its type decides isOn, isWhole and isText; the text fields alone decide isFilled.
    ConstructedScalar scalar;       // a Null when the node is not given

    // Empty text counts as not filled, so "" in quotes, or a line of only blanks, is treated like
    // an absent node.
    bool isFilled() const { return node != nullptr && !text.empty(); }
    // Only a constructed Boolean that is true; a Null from an absent node, a String or a number is
    // never on.
    bool isOn() const { return scalar.type == JavaType::Boolean && scalar.truth; }
    // A Double such as 1.5 is not whole, so Above and AboveNode ignore it and ReadAsZero treats it
    // as 0.
    bool isWhole() const { return scalar.type == JavaType::Integer; }
    bool isText() const { return scalar.type == JavaType::String; }
};

// Searches weapon.values linearly for the entry whose node has this path; the first match wins and
// an absent path returns the Null value prepared below.
NodeValue valueOf(const DefinedWeapon& weapon, std::string_view path) {
    NodeValue value;
    // Set explicitly so that an absent node is a Null, which ReadAsZero reads as zero and every
    // other test reads as off or empty.
    value.scalar.type = JavaType::Null;
    const auto given = std::find_if(weapon.values.begin(), weapon.values.end(),
                                    [path](const auto& entry) { return entry.first->path == path; });
    if (given == weapon.values.end()) {
        return value;
    }
    value.node = given->first;
    value.written = given->second;
    // Quotes are stripped only for a node written in quotes whose value starts and ends with one;
    // a lone " (size 1) or an unquoted end falls back to trimming.
    const bool quoted =
        value.node->quoted && value.written.size() >= 2 && value.written.front() == '"' && value.written.back() == '"';
    // Example: a quoted node written "\"abc\"" gives text abc, read as double quoted; an unquoted
    // node written "  12 " gives 12, read as plain.
    value.text = quoted ? value.written.substr(1, value.written.size() - 2) : trimBlanks(value.written);
    value.scalar = constructScalar(value.text, quoted ? ScalarStyle::DoubleQuoted : ScalarStyle::Plain);
    return value;
}

// Lowers only ASCII letters of the text and compares it whole, so Arrow matches arrow but arrows
// does not.
bool isAnyOf(std::string_view text, std::span<const std::string_view> words) {
    const std::string lower = asciiLowered(text);
    return std::find(words.begin(), words.end(), lower) != words.end();
}

// Reads the condition's node afresh each time; conditions of one rule are independent reads of the
// same weapon.
bool holds(const DefinedWeapon& weapon, const RuleCondition& condition) {
    const NodeValue value = valueOf(weapon, condition.path);
    switch (condition.holds) {
        case Holds::On:
            return value.isOn();
        case Holds::NotOn:
            return !value.isOn();
        case Holds::Filled:
            return value.isFilled();
        case Holds::Empty:
            return !value.isFilled();
        case Holds::ReadAsZero:
            // True for an absent node, for text and for a Double, as well as for an Integer 0:
            // everything the plugin reads as 0 for a whole number.
            return !value.isWhole() || value.scalar.integer == 0;
        case Holds::Above:
            // A node that is absent or not an Integer is never above the limit.
            return value.isWhole() && value.scalar.integer > condition.number;
        case Holds::AboveNode: {
            const NodeValue other = valueOf(weapon, condition.other);
            // Both nodes must be Integers; if either is missing or not whole the rule does not
            // apply. Example: Starting_Amount 12 with Reload_Amount 10 holds, 10 with 10 does not.
            return value.isWhole() && other.isWhole() && value.scalar.integer > other.scalar.integer;
        }
        case Holds::OneOf:
            // A Null or number satisfies neither OneOf nor NoneOf, so a missing Projectile_Type
            // triggers no type-based rule.
            return value.isText() && isAnyOf(value.text, condition.words);
        case Holds::NoneOf:
            return value.isText() && !isAnyOf(value.text, condition.words);
        case Holds::LacksEvery: {
            // Substring search: reload-hit contains hit and passes, reload alone lacks every hit
            // trigger. Empty text is excluded so the Empty rule alone covers a missing Activation.
            const std::string lower = asciiLowered(value.text);
            return value.isText() && !value.text.empty() &&
                   std::none_of(condition.words.begin(), condition.words.end(),
                                [&lower](std::string_view word) { return lower.find(word) != std::string::npos; });
        }
    }
    // Reached only for a Holds value outside the cases above.
    return false;
}

// Falls back to the raw path when the path is not in the node table.
std::string labelOf(std::string_view path) {
    const GunNode* node = findGunNode(path);
    return node != nullptr ? nodeLabel(*node) : std::string(path);
}

// A path not in the node table sorts as 0, ahead of every known node whose order is above 0.
int orderOf(std::string_view path) {
    const GunNode* node = findGunNode(path);
    return node != nullptr ? checkOrder(*node) : 0;
}

// Java's Integer.parseInt of a count: an optional plus sign, then digits that fit an int.
bool isJavaCount(std::string_view text) {
    // The leading '-' check keeps counts non-negative; 0 and +5 pass, -1 is refused here before
    // javaInt sees it.
    return !text.empty() && text.front() != '-' && javaInt(text).has_value();
}

// A plain decimal number, as Java's Double.parseDouble reads it; written without blanks, exponent or suffix.
std::optional<double> plainDecimal(std::string_view text) {
    // Only one leading plus is dropped; ++1 then fails the digit test.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Refuses an empty text, a lone dot and any sign or second dot; accepts 5, .5 and 5. since
    // either side of the dot may be empty.
    if (whole.size() + fraction.size() == 0 || !digits(whole) || !digits(fraction)) {
        return std::nullopt;
    }
    double value = 0;
    // Rebuilds the number so from_chars always sees digits on both sides of the point: 5 becomes
    // 5.0, .5 becomes 0.50, 5. becomes 5.0.
    const std::string canonical = std::string(whole.empty() ? "0" : whole) + "." + std::string(fraction) + "0";
    std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    return value;
}

// Splits the plugin's text of a value at each dash.
std::vector<std::string_view> dashParts(std::string_view text) {
    // Always returns at least one part: an empty text gives one empty part, a--b gives a, empty,
    // b, and a trailing dash gives a trailing empty part.
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t dash = text.find('-');
        parts.push_back(text.substr(0, dash));
        if (dash == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(dash + 1);
    }
}

// Whether an item the plugin can parse is a splash potion: 438 or SPLASH_POTION, or before 1.9 a potion (373)
// whose data has the splash bit.
bool isSplashPotion(std::string_view item) {
    std::string lower = asciiLowered(item);
    constexpr std::string_view kNamespace = "minecraft:";
    // The namespace prefix is dropped before the id is compared, so minecraft:splash_potion
    // matches too.
    if (std::string_view(lower).substr(0, kNamespace.size()) == kNamespace) {
        lower.erase(0, kNamespace.size());
    }
    const std::size_t tilde = lower.find('~');
    // With no tilde the whole lowered text is the id.
    const std::string id = lower.substr(0, tilde);
    if (id == "438" || id == "splash_potion") {
        return true;
    }
    // A 373 or potion without data has no splash bit and is not a splash potion.
    if (tilde == std::string::npos || (id != "373" && id != "potion")) {
        return false;
    }
    int data = 0;
    const std::string_view dataText = std::string_view(lower).substr(tilde + 1);
    // from_chars reads leading digits only; unparsable data leaves 0. Example: 373~16388 has the
    // bit and is splash, 373~8193 does not.
    std::from_chars(dataText.data(), dataText.data() + dataText.size(), data);
    constexpr int kSplashBit = 16384;
    return (data & kSplashBit) != 0;
}

// What is wrong with an energy beam's range-radius-walls-victims.
std::optional<RuleFinding> energyFinding(std::string_view text, int order,
                                         std::initializer_list<std::string_view> parts) {
    // The beam is range-radius-walls-victims, so any dash in a field, such as a negative number,
    // changes the field count and is refused as a format error.
    const std::vector<std::string_view> fields = dashParts(text);
    const auto refuse = [&](std::string_view sentence) {
        return RuleFinding{Refused, order, fillParts(sentence, parts)};
    };
    // The walls field may be all, none (in any case) or a non-negative count.
    const bool wallsKnown = fields.size() == 4 && (asciiLowered(fields[2]) == "all" ||
                                                   asciiLowered(fields[2]) == "none" || isJavaCount(fields[2]));
    const std::optional<double> radius = fields.size() == 4 ? plainDecimal(fields[1]) : std::nullopt;
    // Example: 50-1.5-all-3 passes; 50-1.5-all has three fields and gets kEnergyFormat.
    if (fields.size() != 4 || !isJavaCount(fields[0]) || !radius || !wallsKnown || !isJavaCount(fields[3])) {
        return refuse(texts::kEnergyFormat);
    }
    // Written as a negation so that a radius of 0 is refused; plainDecimal never yields a negative
    // value.
    if (!(*radius > 0)) {
        return refuse(texts::kEnergyRadius);
    }
    std::int32_t range = 0;
    // from_chars does not accept a plus sign, so it is dropped; isJavaCount already proved the
    // digits fit an int.
    const std::string_view rangeText = fields[0].front() == '+' ? fields[0].substr(1) : fields[0];
    std::from_chars(rangeText.data(), rangeText.data() + rangeText.size(), range);
    // The range divided by the radius counts the places checked. Example: 2000 and 1.5 give about
    // 1333, over 1000 and warned; 1000 and 1 give exactly 1000, which is not warned.
    if (range / *radius > kEnergyStepsWarned) {
        return RuleFinding{Warned, order, fillParts(texts::kEnergyManySteps, parts)};
    }
    return std::nullopt;
}

}  // namespace

// Exposes the same table that gunRuleFindings walks.
std::span<const GunRule> gunRules() {
    return kRules;
}

// Every applying rule adds one finding, so a weapon can get several findings with the same
// sentence.
std::vector<RuleFinding> gunRuleFindings(const DefinedWeapon& weapon) {
    std::vector<RuleFinding> findings;
    for (const GunRule& rule : kRules) {
        const bool applies = std::all_of(rule.when.begin(), rule.when.end(), [&weapon](const RuleCondition& c) {
            // An empty path marks an unused condition slot and counts as holding.
            return c.path.empty() || holds(weapon, c);
        });
        if (!applies) {
            continue;
        }
        // A rule names at most three nodes; the loop stops at the first empty name.
        std::string labels[3];
        // The finding takes the smallest checkOrder among its named nodes. Example: a rule naming
        // the shot delay and Fully_Automatic.Enable is placed wherever the earlier of the two
        // stands.
        int order = orderOf(rule.named[0]);
        for (std::size_t i = 0; i < rule.named.size() && !rule.named[i].empty(); ++i) {
            labels[i] = labelOf(rule.named[i]);
            order = std::min(order, orderOf(rule.named[i]));
        }
        // rule.named is carried along so callers can tell which nodes the finding concerns.
        findings.push_back(
            {rule.verdict, order, fillParts(rule.sentence, {labels[0], labels[1], labels[2]}), rule.named});
    }
    // Stable, so findings with equal order keep the table's order.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const RuleFinding& a, const RuleFinding& b) { return a.order < b.order; });
    return findings;
}

// Returns at most one finding; version is handed on to valueProblem for reading items and
// true/false values.
std::optional<RuleFinding> projectileSubtypeFinding(const DefinedWeapon& weapon,
                                                    const std::optional<ServerVersion>& version) {
    const NodeValue type = valueOf(weapon, kType);
    const NodeValue subtype = valueOf(weapon, "Shooting.Projectile_Subtype");
    // A type that is absent, a number or a Boolean gives no finding; only a String names a
    // projectile.
    if (!type.isText()) {
        return std::nullopt;
    }
    // Matched in any case: ARROW and Arrow find the arrow row.
    const std::string typeName = asciiLowered(type.text);
    const auto row = std::find_if(std::begin(kSubtypeReadings), std::end(kSubtypeReadings),
                                  [&typeName](const SubtypeRow& known) { return known.type == typeName; });
    if (row == std::end(kSubtypeReadings)) {
        return std::nullopt;
    }
    // A copy of the subtype's node, so the changes of kind and requiredness below stay local to
    // this check.
    GunNode read = *findGunNode("Shooting.Projectile_Subtype");
    const std::string label = nodeLabel(read);
    const std::string typeLabel = nodeLabel(*findGunNode(kType));
    const int order = checkOrder(read);
    // The subtype's text as messages show it, for the sentences that quote it.
    const std::string shown = shownValue(subtype.text);
    // Turns a sentence from valueProblem or fillParts into a refusal; no sentence means no
    // finding.
    const auto refuse = [&](std::optional<std::string> sentence) -> std::optional<RuleFinding> {
        if (!sentence) {
            return std::nullopt;
        }
        return RuleFinding{Refused, order, std::move(*sentence)};
    };

    // A subtype that is an item or a true/false is read as those kinds are; the node's checker says what is wrong.
    switch (row->reading) {
        // The plugin ignores the subtype for these types, so only a filled subtype is worth a
        // warning.
        case SubtypeReading::NotRead:
            if (!subtype.isFilled()) {
                return std::nullopt;
            }
            return RuleFinding{Warned, order, fillParts(texts::kSubtypeNotRead, {label, typeLabel, shown, type.text})};
        case SubtypeReading::TrueFalse:
            // Checked as a TrueFalse node, so anything not read as a Boolean is reported by
            // valueProblem.
            read.kind = NodeKind::TrueFalse;
            return refuse(valueProblem(read, subtype.written, version));
        case SubtypeReading::ThrownItem:
            read.kind = NodeKind::Item;
            // An empty subtype is refused with the row's text, since nothing can be thrown without
            // an item.
            read = read.needed(row->lostWhenEmpty);
            return refuse(valueProblem(read, subtype.written, version));
        case SubtypeReading::SplashPotion:
            read.kind = NodeKind::Item;
            // The item must first be readable at all; only a readable item is then tested for
            // being a splash potion.
            if (auto problem = valueProblem(read, subtype.written, version)) {
                return refuse(std::move(problem));
            }
            // An empty subtype is left alone here, as the row has no lost text and the node is not
            // made required.
            if (subtype.isFilled() && !isSplashPotion(subtype.text)) {
                return refuse(fillParts(texts::kNotSplashPotion, {label, typeLabel, shown}));
            }
            return std::nullopt;
        case SubtypeReading::Energy:
            // Required, so an empty subtype is refused by valueProblem with the row's lost text.
            read = read.needed(row->lostWhenEmpty);
            if (!subtype.isFilled()) {
                return refuse(valueProblem(read, subtype.written, version));
            }
            // The plugin reads the text of any value; a number or true/false never has the beam's four parts.
            return energyFinding(subtype.isText() ? subtype.text : std::string_view(), order,
                                 {label, typeLabel, shown, type.text});
    }
    // Reached only for a SubtypeReading outside the cases above.
    return std::nullopt;
}

}  // namespace varnick
