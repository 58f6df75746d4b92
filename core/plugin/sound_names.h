#pragma once

#include <optional>
#include <string_view>

#include "core/plugin/server_version.h"

namespace varnick {

// Returns whether the plugin plays a sound name on a server of the version: the server's own name or one that the
// plugin's table of old and new names leads to one of them. The name is upper-cased first, as the plugin does; an
// unknown version plays a name that some version plays.
bool playsSound(std::string_view name, const std::optional<ServerVersion>& version);

}  // namespace varnick
