#include "core/plugin/sound_names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/plugin/sound_name_table.h"

namespace varnick {

namespace {

static_assert(std::is_sorted(std::begin(sound_table::kNames), std::end(sound_table::kNames),
                             [](const sound_table::Name& a, const sound_table::Name& b) { return a.name < b.name; }));
static_assert(std::size(sound_table::kVersions) <= 32);

// The bits of the versions whose names a server plays. The lists hold 1.8.8, 1.12.2 and sampled versions from 1.13.2
// on: a server before 1.9 plays 1.8.8's names; 1.9 to 1.11 are taken as 1.12.2, whose names they mostly share (each
// added some, and 1.12 renamed few); from 1.13 on, the newest sampled version not after the server stands for it, and
// 1.13 and 1.13.1 for which none is sampled take 1.13.2's.
std::uint32_t versionBits(const std::optional<ServerVersion>& version) {
    constexpr std::size_t kFirstModern = 2;
    if (!version) {
        return ~std::uint32_t{0};
    }
    if (*version < ServerVersion{1, 9, 0}) {
        return 1u << 0;
    }
    if (*version < ServerVersion{1, 13, 0}) {
        return 1u << 1;
    }
    std::size_t column = kFirstModern;
    for (std::size_t at = kFirstModern; at < std::size(sound_table::kVersions); ++at) {
        if (sound_table::kVersions[at] <= *version) {
            column = at;
        }
    }
    return std::uint32_t{1} << column;
}

}  // namespace

bool playsSound(std::string_view name, const std::optional<ServerVersion>& version) {
    // Only ASCII letters are upper-cased: a name with another character is taken as unknown, even the rare ones that
    // Java upper-cases into ASCII (the dotless i, the long s).
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    const auto found =
        std::lower_bound(std::begin(sound_table::kNames), std::end(sound_table::kNames), upper,
                         [](const sound_table::Name& entry, const std::string& wanted) { return entry.name < wanted; });
    return found != std::end(sound_table::kNames) && found->name == upper &&
           (found->versions & versionBits(version)) != 0;
}

}  // namespace varnick
