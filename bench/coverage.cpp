// Measures how much of real weapon files the gun maker can make: per file and in total, how many weapons it can
// make whole (every node of theirs that the plugin reads is a row of the node table) and how many node occurrences
// its rows cover, then what keeps the other weapons out and which nodes the plugin never reads at all.
//
// Usage: varnick_coverage FILE...   (each file UTF-8, as servers from 1.9 on read them)

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_paths.h"
#include "core/plugin/plugin_yaml.h"
#include "core/text/utf8.h"

namespace {

using varnick::YamlEvent;
using varnick::YamlEventKind;

// One weapon of a file: the dotted paths of its leaves below its name, a path once for each time the file gives it.
struct Weapon {
    std::string name;
    std::vector<std::string> leaves;
};

struct FileReading {
    bool readable = true;
    std::vector<Weapon> weapons;
};

// The text a scalar key stands for, as the server takes it.
std::string keyText(const YamlEvent& event) {
    return varnick::pluginKeyText(event.value, event.style, event.hasTag, event.tag).value_or(std::string(event.value));
}

// Reads the weapons of a file: every value below a weapon's name that is not itself a mapping is a leaf, a list too.
FileReading readWeapons(const std::string& bytes) {
    std::string text = varnick::replaceMalformedUtf8(bytes);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    varnick::YamlEventStream stream([text = std::string_view(text)](char* buffer, std::size_t capacity) mutable {
        const std::size_t count = std::min(capacity, text.size());
        std::copy_n(text.data(), count, buffer);
        text.remove_prefix(count);
        return std::optional<std::size_t>(count);
    });
    FileReading reading;
    std::vector<std::string> keys;  // the open keys, the weapon's name first
    std::vector<bool> awaitingKey;  // for each open mapping: whether its next scalar is a key
    int skipped = 0;                // depth inside a list, whose content is one leaf
    while (const YamlEvent* event = stream.next()) {
        if (skipped > 0) {
            skipped += event->kind == YamlEventKind::SequenceStart || event->kind == YamlEventKind::MappingStart;
            skipped -= event->kind == YamlEventKind::SequenceEnd || event->kind == YamlEventKind::MappingEnd;
            continue;
        }
        const bool value = !awaitingKey.empty() && !awaitingKey.back();
        const auto leaf = [&] {
            if (keys.size() >= 2) {
                std::string path = keys[1];
                for (std::size_t i = 2; i < keys.size(); ++i) path += "." + keys[i];
                reading.weapons.back().leaves.push_back(path);
            }
            keys.pop_back();
            awaitingKey.back() = true;
        };
        switch (event->kind) {
            case YamlEventKind::MappingStart:
                awaitingKey.push_back(true);
                break;
            case YamlEventKind::MappingEnd:
                awaitingKey.pop_back();
                if (!keys.empty() && !awaitingKey.empty()) {
                    keys.pop_back();
                    awaitingKey.back() = true;
                }
                break;
            case YamlEventKind::Scalar:
            case YamlEventKind::Alias:
                if (awaitingKey.empty()) {
                    break;
                }
                if (value) {
                    leaf();
                } else {
                    keys.push_back(keyText(*event));
                    awaitingKey.back() = false;
                    if (keys.size() == 1) {
                        // A name given twice keeps its later weapon only, as the plugin's reader does.
                        std::erase_if(reading.weapons, [&keys](const Weapon& w) { return w.name == keys.front(); });
                        reading.weapons.push_back({keys.front(), {}});
                    }
                }
                break;
            case YamlEventKind::SequenceStart:
                if (value) {
                    ++skipped;
                    leaf();
                }
                break;
            default:
                break;
        }
    }
    reading.readable = !stream.failed();
    return reading;
}

// Where a node path falls: a row of the gun maker, a node the plugin reads that no row holds (named by its module,
// or by Item_Information.Attachments), or a node the plugin never reads.
enum class Place { Row, PluginOnly, Unread };

Place placeOf(const std::string& path) {
    if (varnick::findGunNode(path) != nullptr) return Place::Row;
    return varnick::isPluginPath(path) ? Place::PluginOnly : Place::Unread;
}

std::string keeperOf(const std::string& path) {
    if (path.rfind("Item_Information.Attachments.", 0) == 0) return "Item_Information.Attachments";
    return path.substr(0, path.find('.'));
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Counts {
    int weapons = 0;
    int whole = 0;
    int occurrences = 0;
    int covered = 0;

    void add(const Counts& other) {
        weapons += other.weapons;
        whole += other.whole;
        occurrences += other.occurrences;
        covered += other.covered;
    }
};

void printRow(const std::string& name, const Counts& counts) {
    const double share = counts.occurrences == 0 ? 100.0 : 100.0 * counts.covered / counts.occurrences;
    std::printf("%-52s %7d %6d %11d %8d %6.1f%%\n", name.c_str(), counts.weapons, counts.whole, counts.occurrences,
                counts.covered, share);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: varnick_coverage FILE...\n");
        return 2;
    }
    std::map<std::string, std::pair<int, int>> keepers;  // module -> weapons kept out, occurrences
    std::map<std::string, int> unread;                   // path -> occurrences
    Counts total;
    int status = 0;
    std::printf("%-52s %7s %6s %11s %8s %7s\n", "file", "weapons", "whole", "occurrences", "covered", "share");
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "varnick_coverage: cannot read %s\n", argv[i]);
            status = 1;
            continue;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const FileReading reading = readWeapons(bytes);
        if (!reading.readable) {
            std::printf("%-52s the plugin cannot read this file\n", baseName(argv[i]).c_str());
            continue;
        }
        Counts counts;
        for (const Weapon& weapon : reading.weapons) {
            ++counts.weapons;
            std::set<std::string> kept;
            for (const std::string& path : weapon.leaves) {
                ++counts.occurrences;
                switch (placeOf(path)) {
                    case Place::Row:
                        ++counts.covered;
                        break;
                    case Place::PluginOnly:
                        kept.insert(keeperOf(path));
                        ++keepers[keeperOf(path)].second;
                        break;
                    case Place::Unread:
                        ++unread[path];
                        break;
                }
            }
            counts.whole += kept.empty() ? 1 : 0;
            for (const std::string& module : kept) ++keepers[module].first;
        }
        printRow(baseName(argv[i]), counts);
        total.add(counts);
    }
    printRow("total", total);
    std::printf("\nkept out by nodes the plugin reads that no row holds (weapons, occurrences):\n");
    std::vector<std::pair<std::string, std::pair<int, int>>> byWeapons(keepers.begin(), keepers.end());
    std::stable_sort(byWeapons.begin(), byWeapons.end(),
                     [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    for (const auto& [module, count] : byWeapons) {
        std::printf("  %-32s %4d %6d\n", module.c_str(), count.first, count.second);
    }
    std::printf("\nnever read by the plugin, so keeping no weapon out (occurrences):\n");
    for (const auto& [path, count] : unread) {
        std::printf("  %-48s %4d\n", path.c_str(), count);
    }
    return status;
}
