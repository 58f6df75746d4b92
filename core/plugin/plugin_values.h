#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_yaml.h"
#include "core/plugin/server_version.h"

namespace varnick {

// Returns why the plugin would not hold a node's value as the user typed it, as one sentence that names the field
// by its label, or nothing when the plugin holds it as typed. written is the value as the definition's line holds
// it after the key's ": " (with its quotes, for a quoted node), or the weapon's name for the name node. version is
// the server's, which decides the sound names it plays; nothing when it is unknown.
std::optional<std::string> valueProblem(const GunNode& node, std::string_view written,
                                        const std::optional<ServerVersion>& version = std::nullopt);

// Returns why the plugin does not hold a node's value as a file gives it, as the sentence valueProblem gives for the
// same value typed into the field, or nothing. text is the scalar as YAML read it (after its quotes and escapes) and
// style how it was written, so a sound in single quotes is judged as the text inside them. version as for
// valueProblem.
std::optional<std::string> scalarProblem(const GunNode& node, std::string_view text, ScalarStyle style,
                                         const std::optional<ServerVersion>& version = std::nullopt);

// Returns a text without the blanks and tabs at either end, as YAML reads a plain value.
std::string_view trimBlanks(std::string_view text);

// Returns whether a character after a section sign makes a colour code: 0-9, a-f, k-o or r, in either case.
bool isColourCode(char character);

// Returns whether a text holds a character that the plugin's reader refuses, that breaks a line, or that a
// converter may drop unseen.
bool holdsUnreadableCharacter(std::string_view text);

// Returns an item name as the plugin keeps it to tell weapons apart: every & becomes §, and the name's last colour
// code is repeated at its end, or the name is wrapped in white when it has none.
std::string processedHeldName(std::string_view heldName);

// Returns a text with each %1 to %9 replaced by the part of that number, in one pass: a part is never searched.
std::string fillParts(std::string_view text, std::initializer_list<std::string_view> parts);

// Returns a value as a message shows it: at most a couple of dozen characters, cut with an ellipsis.
std::string shownValue(std::string_view text);

}  // namespace varnick
