/*
 * Holds the node paths the plugin reads, split once from the newline-separated data::kPluginPaths
 * into a sorted list that isPluginPath searches by halves.
 */
#include "core/plugin/plugin_paths.h"

#include <algorithm>
#include <vector>

#include "core/plugin/data/plugin_paths.h"

namespace varnick {

std::span<const std::string_view> pluginPaths() {
    static const std::vector<std::string_view> paths = [] {
        std::vector<std::string_view> lines;
        std::string_view text = data::kPluginPaths;
        while (!text.empty()) {
            const std::size_t end = std::min(text.find('\n'), text.size());
            // A zero-length line, such as the middle of "a\n\nb", is skipped, so only a and b are
            // kept.
            if (end > 0) {
                lines.push_back(text.substr(0, end));
            }
            text.remove_prefix(std::min(end + 1, text.size()));
        }
        // std::binary_search in isPluginPath is only correct on this sorted order.
        std::sort(lines.begin(), lines.end());
        return lines;
    }();
    return paths;
}

bool isPluginPath(std::string_view path) {
    const auto paths = pluginPaths();
    return std::binary_search(paths.begin(), paths.end(), path);
}

}  // namespace varnick
