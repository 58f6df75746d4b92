#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/plugin/definition_check.h"
#include "core/plugin/gun_nodes.h"
#include "core/plugin/server_version.h"

namespace varnick {

// What the gun maker does about a combination of nodes: refuses it (the gun would not fire, the server would
// suffer, or the plugin would silently undo what the user chose), or adds it and warns of it (a setting that does
// nothing, or does less than it seems to).
enum class RuleVerdict { Refused, Warned };

// What a condition of a rule asks of a node's value, as the plugin reads it.
enum class Holds {
    On,          // a YAML true
    NotOn,       // absent, or anything but a YAML true
    Filled,      // written with a value that is not empty
    Empty,       // absent or written empty
    ReadAsZero,  // the plugin's whole-number reading gives 0: absent, 0, or anything but a whole number
    Above,       // a whole number greater than the condition's number
    AboveNode,   // a whole number greater than the whole number of the condition's other node
    OneOf,       // a text equal, in any case, to one of the condition's words
    NoneOf,      // a text equal to none of the condition's words
    LacksEvery,  // a text that contains none of the condition's words, in any case
};

// One condition of a rule: a node and what its value must be.
struct RuleCondition {
    std::string_view path;  // below the weapon's name; empty for an unused condition
    Holds holds = Holds::On;
    std::int64_t number = 0;                  // for Above
    std::string_view other;                   // for AboveNode: the other node's path
    std::span<const std::string_view> words;  // for OneOf, NoneOf and LacksEvery
};

// One rule between a weapon's nodes: it applies when all its conditions hold.
struct GunRule {
    RuleVerdict verdict = RuleVerdict::Warned;
    std::array<RuleCondition, 4> when;
    std::string_view sentence;              // from messages::values; %1 to %3 are the labels of the named nodes
    std::array<std::string_view, 3> named;  // the paths of the nodes the sentence names, the first one or more
};

// One thing the rules find in a weapon.
struct RuleFinding {
    RuleVerdict verdict = RuleVerdict::Warned;
    int order = 0;  // of the earliest node it names, in the order refusals name nodes (checkOrder)
    std::string sentence;
    std::array<std::string_view, 3> named{};  // the paths of the nodes a rule of the table names; empty otherwise
};

// Returns every rule between a weapon's nodes, in the order they are tried.
std::span<const GunRule> gunRules();

// Returns what the rules find in a weapon, as its definition's lines give it: in the order of the nodes they name
// (checkOrder), then of the rule table.
std::vector<RuleFinding> gunRuleFindings(const DefinedWeapon& weapon);

// Returns what is wrong with the weapon's Shooting.Projectile_Subtype as its projectile type reads it, or nothing:
// a refusal when the plugin would stop the gun, hang the server or misread it, a warning when the type never
// reads it. version is the server's (nothing when unknown), which decides the item names.
std::optional<RuleFinding> projectileSubtypeFinding(const DefinedWeapon& weapon,
                                                    const std::optional<ServerVersion>& version = std::nullopt);

}  // namespace varnick
