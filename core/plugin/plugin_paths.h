#pragma once

#include <span>
#include <string_view>

namespace varnick {

// Returns every node path below a weapon's name that the plugin reads (Sneak.Bullet_Spread), in name order; the
// plugin reads no other node of a weapon.
std::span<const std::string_view> pluginPaths();

// Returns whether the plugin reads a node path below a weapon's name.
bool isPluginPath(std::string_view path);

}  // namespace varnick
