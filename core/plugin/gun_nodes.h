#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace varnick {

// What the plugin keeps of a node's value, after sorting it by the Java type its YAML reader constructs. Each kind
// has one checker.
enum class NodeKind {
    WeaponName,     // the top-level key: text, as the server turns keys into text
    WholeNumber,    // an Integer; anything else is read as 0
    AnyNumber,      // an Integer or a Double; anything else is read as 0
    TrueFalse,      // a Boolean; anything else is read as false
    Presence,       // only whether the node is there counts; written as true
    Text,           // a String; anything else gives no text
    HeldName,       // the text of any value, which must stay unique once its colour codes are processed
    Item,           // the text of any value, naming an item: ID, ID~data or a material name
    Choice,         // a String that must be one of the row's choices, in any case
    Sounds,         // a String: NAME-volume-pitch-delay, comma separated
    Particles,      // a String: smoke, lightning, explosion, potion_splash-N, block_break-ID, flames-N, comma separated
    PotionEffects,  // a String: NAME-duration-level, comma separated
    Fireworks,      // a String: TYPE-trail-flicker-red-green-blue, comma separated
    ProjectileSubtype,  // the text of any value, read by the weapon's projectile type
    RemovalOrDrag,      // a String: ticks-true or ticks-false
    ShopPrice,          // a String: an item and a whole amount, item-amount
    Enchantment,        // a String: ENCHANTMENT-level
    GroupNames,         // a String: group names, comma separated
    BreakBlocks,        // a String: true or false, a dash, then items, comma separated
    ItemList,           // a String: items, comma separated
    MobMultipliers,     // a String: ENTITY-multiplier, comma separated
    WholeNumberText,    // the text of any value, read as a whole number
    PotionTriggers,     // a String holding one or more of shoot, reload, hit, head, back, crit
    BlockType,          // the text of any value, naming a block: ID, ID~data (a byte) or a material name
};

inline constexpr std::int64_t kNoLowerLimit = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t kNoUpperLimit = std::numeric_limits<std::int32_t>::max();

// One module of a weapon: a section below the weapon's name that the plugin reads as one feature.
struct GunModule {
    std::string_view key;      // as the plugin spells it: Sneak, Firearm_Action
    std::string_view name;     // the Chinese name the gun maker shows
    std::string_view summary;  // one line on what it does
};

// One node of a gun definition that the plugin reads: where it stands, how the plugin reads it, and how the gun
// maker shows it.
struct GunNode {
    std::string_view path;  // below the weapon's name, dotted: Sneak.Bullet_Spread; empty for the name itself
    NodeKind kind = NodeKind::Text;
    std::int64_t min = kNoLowerLimit;  // the range of a number in which the plugin does what it says
    std::int64_t max = kNoUpperLimit;
    bool required = false;        // written even when empty while its module is written; empty is refused
    bool quoted = false;          // written in double quotes
    std::string_view initial;     // what the gun maker starts with, for a node on a module's page
    std::string_view label;       // the label beside its control, without unit and range
    std::string_view hint;        // unit and range, shown after the label on a module's page
    int tabOrder = 0;             // the creation number of the gun maker's own control; 0: on its module's page
    std::string_view lostEffect;  // what the plugin does when it finds no usable value here
    std::string_view outOfRange;  // what the plugin does with a number outside the range
    std::span<const std::string_view> choices;  // the values a Choice takes
    std::string_view meaning;                   // what the node does, for its tooltip

    // Modifiers for the table rows; each returns a changed copy.
    // clang-format off
    constexpr GunNode range(std::int64_t least, std::int64_t most) const { GunNode n = *this; n.min = least; n.max = most; return n; }
    constexpr GunNode atLeast(std::int64_t least) const { return range(least, kNoUpperLimit); }
    constexpr GunNode needed(std::string_view lost) const { GunNode n = *this; n.required = true; n.lostEffect = lost; return n; }
    constexpr GunNode inQuotes() const { GunNode n = *this; n.quoted = true; return n; }
    constexpr GunNode startingAs(std::string_view text) const { GunNode n = *this; n.initial = text; return n; }
    constexpr GunNode window(int creationNumber) const { GunNode n = *this; n.tabOrder = creationNumber; return n; }
    constexpr GunNode lost(std::string_view effect) const { GunNode n = *this; n.lostEffect = effect; return n; }
    constexpr GunNode outside(std::string_view effect) const { GunNode n = *this; n.outOfRange = effect; return n; }
    constexpr GunNode among(std::span<const std::string_view> values) const { GunNode n = *this; n.choices = values; return n; }
    // clang-format on
};

// Returns every module a gun definition can hold, in the order the definition writes them.
std::span<const GunModule> gunModules();

// Returns every node a gun definition can hold, in the order the definition writes them: the weapon's name first,
// then module by module in the order of gunModules().
std::span<const GunNode> gunNodes();

// Returns the module of a key, or nullptr.
const GunModule* findGunModule(std::string_view key);

// Returns the node of a dotted path below the weapon's name, or nullptr; an empty path gives the weapon's name.
const GunNode* findGunNode(std::string_view path);

// Returns whether a dotted path below the weapon's name opens a section of the node table: a module, or a section
// inside one (Shooting.Projectile_Incendiary), which some node's path continues with a dot.
bool isSectionPath(std::string_view path);

// Returns the row number of a node of gunNodes().
std::size_t nodeIndex(const GunNode& node);

// Returns the module key of a node's path (its first part), empty for the weapon's name.
std::string_view moduleKey(const GunNode& node);

// Returns the key of a node inside its module: the path after the module's key, dotted when it lies in a section
// of the module (Projectile_Incendiary.Enable).
std::string_view keyInModule(const GunNode& node);

// Returns the last key of a dotted path: Enable of Shooting.Projectile_Incendiary.Enable.
std::string_view lastKey(std::string_view path);

// Returns a dotted path without its last key (Shooting.Projectile_Incendiary of Shooting.Projectile_Incendiary.Enable),
// or empty for a path of one key.
std::string_view parentPath(std::string_view path);

// Returns the node that switches a module on and off (its Enable), or nullptr for a module without one.
const GunNode* moduleSwitch(std::string_view moduleKey);

// Returns the label a message names the node by: the gun maker's own label, or for a node on a module's page the
// page and its label.
std::string nodeLabel(const GunNode& node);

// Returns the order in which refusals name nodes: the gun maker's Tab order, then the pages in module order.
int checkOrder(const GunNode& node);

// Returns whether a text is one YAML 1.1 reads as true.
bool isYamlTrue(std::string_view text);

}  // namespace varnick
