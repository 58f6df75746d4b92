#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "core/definitions/gun_definition.h"

namespace varnick {

// What the plugin keeps of a node's value, after sorting it by the Java type its YAML reader constructs.
enum class NodeKind {
    WeaponName,      // the top-level key: text, as the server turns keys into text
    WholeNumber,     // an Integer; anything else is read as 0
    AnyNumber,       // an Integer or a Double; anything else is read as 0
    Text,            // a String; anything else gives no text
    HeldName,        // the text of any value, which must stay unique once its colour codes are processed
    Item,            // the text of any value, naming an item: ID, ID~data or a material name
    ProjectileType,  // a String naming one of the plugin's projectiles, in any case
    TrueFalse,       // a Boolean; anything else is read as false
    Sounds,          // a String: NAME-volume-pitch-delay, comma separated
};

// Which choice of the gun maker writes a node. ShotDelay: a filled shot delay, except on a fully automatic gun.
enum class GunPart { Always, DualWield, ShotDelay, FullyAutomatic, Burstfire, Scope, AmmoAndReload };

inline constexpr std::int64_t kNoLowerLimit = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t kNoUpperLimit = std::numeric_limits<std::int32_t>::max();

// One node of a gun definition: where it stands, where its value comes from, and how the plugin reads it.
struct GunNode {
    GunPart part;
    std::string_view section;       // empty for the weapon's name, the top-level key
    std::string_view key;           // empty for the weapon's name
    std::string GunValues::*field;  // the record field that supplies the value, or none for a fixed value
    std::string_view fixedValue;    // the value when no field supplies one
    bool quoted;                    // written in double quotes
    NodeKind kind;
    std::int64_t min;  // the range of a number in which the plugin does what it says
    std::int64_t max;
    bool required;                // an empty value leaves the plugin unable to use the weapon
    std::string_view label;       // the label the gun maker shows beside the field or option
    int tabOrder;                 // the field's place in the gun maker's Tab order (its creation number)
    std::string_view lostEffect;  // what the plugin does when it finds no usable value here
    std::string_view outOfRange;  // what the plugin does with a number outside the range
};

// Returns every node a gun definition can hold, in the order the definition writes them.
std::span<const GunNode> gunNodes();

// Returns the node of a key inside a section of a gun definition, or nothing if a gun definition has no such key;
// an empty section and key give the weapon's name.
const GunNode* findGunNode(std::string_view section, std::string_view key);

// Returns the label a message names the node by: the window's label, or for a fixed value its key.
std::string_view nodeLabel(const GunNode& node);

// Returns whether the record's choices write the node.
bool writesNode(const GunValues& values, const GunNode& node);

}  // namespace varnick
