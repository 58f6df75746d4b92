#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_yaml.h"
#include "core/plugin/server_version.h"

namespace varnick {

// One event the definition's lines call for.
struct ExpectedEvent {
    YamlEventKind kind;
    std::string_view value;  // of a scalar
    ScalarStyle style = ScalarStyle::Plain;
    std::size_t line = 0;  // of the definition, counted from 0
};

// Why the plugin would not hold one of the definition's values as typed.
struct ValueRefusal {
    std::size_t weapon = 0;  // which of the definition's weapons, counted from 0
    int order = 0;           // of the field in the order refusals name them (checkOrder)
    std::size_t line = 0;
    std::string sentence;
};

// One weapon of the definition: its name, the nodes its lines give values to, and its held name as the plugin
// processes it.
struct DefinedWeapon {
    std::string_view name;
    std::vector<std::pair<const GunNode*, std::string_view>> values;  // each node with its value as written
    std::optional<std::string> heldName;
};

// A definition as its lines say the plugin should read it.
struct Definition {
    std::vector<DefinedWeapon> weapons;
    std::vector<ExpectedEvent> events;      // between the root mapping's start and end
    std::vector<const GunNode*> lineNodes;  // for each line, the node named when it cannot be read
    std::vector<ValueRefusal> refusals;     // of the values, in the order of the lines
    std::vector<std::string> warnings;      // of settings that do nothing or less than they seem to, by weapon

    std::vector<std::string_view> names() const {
        std::vector<std::string_view> names;
        for (const DefinedWeapon& weapon : weapons) {
            names.push_back(weapon.name);
        }
        return names;
    }
};

// Reads the definition's lines into the definition, with the warnings of every weapon, and returns the first
// reason the plugin would not hold it as typed: of the first weapon with one, the field that comes first in the
// gun maker's Tab order, then the choices that do not go together (gunRuleFindings), then names shared between the
// definition's weapons, and last anything the YAML reader reads otherwise than the lines say. version is the
// server's (nothing when unknown), which decides the sound names.
std::optional<std::string> checkDefinition(std::string_view text, Definition& definition,
                                           const std::optional<ServerVersion>& version = std::nullopt);

// Returns why the plugin would not hold the definition as the user typed it, as one sentence naming the field by
// the label the gun maker shows, or nothing when every value would be held as typed, on a server of the version
// (nothing when unknown). Reads no file.
std::optional<std::string> definitionProblem(std::string_view definitionUtf8,
                                             const std::optional<ServerVersion>& version = std::nullopt);

// Returns the first warning of a definition: a setting the plugin would hold but that does nothing or less than it
// seems to, as one sentence naming the fields by their labels; nothing when there is none. Reads no file.
std::optional<std::string> definitionWarning(std::string_view definitionUtf8,
                                             const std::optional<ServerVersion>& version = std::nullopt);

// Returns whether a parser event is the one the definition's lines call for.
bool fitsExpected(const YamlEvent& event, const ExpectedEvent& expected);

// Returns whether an event is the given step (0 to 2) of what follows a definition's last event: the end of the
// root mapping, of the document and of the stream.
bool isClosingStep(const YamlEvent& event, std::size_t step);

// Returns the node of the name the plugin tells weapons apart by when they are held.
const GunNode& heldNameNode();

}  // namespace varnick
