#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/plugin/gun_nodes.h"
#include "core/plugin/server_version.h"

namespace varnick {

// Returns why the plugin would not read a text of a grammar kind (one of the plugin's own little languages: a sound
// list, a particle list, a price ...) as typed, as one sentence that names the field by
// its label, or nothing. text is the value as YAML reads it, which must already be a String; version is the
// server's, nothing when unknown (sound names are checked against it).
std::optional<std::string> grammarProblem(NodeKind kind, std::string_view label, std::string_view text,
                                          const std::optional<ServerVersion>& version);

// Returns the sentence that says how a value of a grammar kind is written, naming the value as shown: for a value
// that YAML does not read as a String, which the plugin drops.
std::string grammarFormatProblem(NodeKind kind, std::string_view label, std::string_view shown);

// Returns whether a text names an item the plugin can parse: an ID or a material name, with an optional ~data.
bool isItem(std::string_view text);

// Returns whether a text names a block the plugin can parse: an ID, an ID~data with data from -128 to 127, or a
// material name.
bool isBlock(std::string_view text);

// Returns the number Java's Integer.parseInt reads from a text, or nothing where it throws. Digits other than ASCII,
// which Java also takes, give nothing.
std::optional<std::int32_t> javaInt(std::string_view text);

}  // namespace varnick
