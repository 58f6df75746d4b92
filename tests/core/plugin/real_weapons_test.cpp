// Every value of a node-table row in real servers' weapon files (fixtures/real_weapons, sources in its SOURCES.tsv),
// judged by the plugin's reader (SnakeYAML): a value that the reader gives the type the row's table keeps, and that
// the gun maker would write so that it reads back as in the file, passes the check, unless it is one of the known
// mistakes below; every other value is refused. The server's version is unknown, as for most of these files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_values.h"
#include "core/plugin/plugin_yaml.h"
#include "tests/core/plugin_judge.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;

const fs::path kRealWeapons = fs::path(VARNICK_CORE_FIXTURES) / "real_weapons";

// The value of each leaf as a file's lines write it after "key: ", by weapon and dotted path. The real files are
// block mappings with one key a line, which is all this reads.
std::map<std::string, std::map<std::string, std::string>> writtenValues(const std::string& text) {
    std::map<std::string, std::map<std::string, std::string>> values;
    std::vector<std::pair<std::size_t, std::string>> keys;  // the open keys with their indentation
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] == '#') {
            continue;
        }
        const std::size_t colon = line.find(':', indent);
        if (colon == std::string::npos) {
            continue;
        }
        while (!keys.empty() && keys.back().first >= indent) {
            keys.pop_back();
        }
        keys.emplace_back(indent, line.substr(indent, colon - indent));
        const std::string value(trimBlanks(std::string_view(line).substr(colon + 1)));
        if (value.empty() || keys.size() < 2) {
            continue;
        }
        std::string path;
        for (std::size_t i = 1; i < keys.size(); ++i) {
            path += (i > 1 ? "." : "") + keys[i].second;
        }
        values[keys.front().second][path] = value;
    }
    return values;
}

// Whether the plugin's table for the row keeps a value of the Java type the reader constructed.
bool keptByRow(const GunNode& node, std::string_view javaType) {
    switch (node.kind) {
        case NodeKind::WholeNumber:
            return javaType == "Integer";
        case NodeKind::AnyNumber:
            return javaType == "Integer" || javaType == "Double";
        case NodeKind::TrueFalse:
            return javaType == "Boolean";
        case NodeKind::Presence:
        case NodeKind::HeldName:
        case NodeKind::Item:
        case NodeKind::ProjectileSubtype:
        case NodeKind::WholeNumberText:
        case NodeKind::BlockType:
            return javaType != "null";
        default:
            return javaType == "String";
    }
}

// What the gun maker writes for a value typed into the row's field: quoted rows in double quotes; a plain row the
// file's own text, or the text inside its quotes, which the gun maker writes without them.
std::string gunMakerWrites(const GunNode& node, const std::string& inFile, const std::string& read) {
    if (node.quoted) {
        return "\"" + read + "\"";
    }
    if (!inFile.empty() && (inFile.front() == '\'' || inFile.front() == '"')) {
        return read;
    }
    const std::size_t comment = inFile.find(" #");
    return std::string(trimBlanks(std::string_view(inFile).substr(0, comment)));
}

// Whether the plugin's reader gives what the gun maker writes the type and value it gives the file's text.
bool readsAsInFile(const GunNode& node, const std::string& written, const std::string& read, std::string_view type) {
    if (node.quoted) {
        return read.find_first_of("\"\\") == std::string::npos;
    }
    const ConstructedScalar scalar = constructScalar(written, ScalarStyle::Plain);
    if (type == "Integer") {
        return scalar.type == JavaType::Integer && std::to_string(scalar.integer) == read && written == read;
    }
    if (type == "Boolean") {
        return scalar.type == JavaType::Boolean && (scalar.truth ? "true" : "false") == read;
    }
    if (type == "Double") {
        return scalar.type == JavaType::Double && scalar.number == std::stod(read);
    }
    return type == "String" && scalar.type == JavaType::String && written == read;
}

// A mistake of the real files that the plugin reads but cannot use, named by an entry of the comma-separated value
// (the whole entry, or its part before the first dash) on every row of a kind, or on one row.
struct KnownMistake {
    NodeKind kind;
    std::string_view path;  // empty: every row of the kind
    std::string_view entry;
    std::string_view why;
};

const KnownMistake kKnownMistakes[] = {
    // 1.8 sound names given a prefix of the 1.9 names; no server has them.
    {NodeKind::Sounds, {}, "HURT", "1.8 calls it HURT_FLESH"},
    {NodeKind::Sounds, {}, "ENTITY_BLAZE_HIT", "1.9 calls it ENTITY_BLAZE_HURT"},
    {NodeKind::Sounds, {}, "ENTITY_ZOMBIE_WOOD", "1.9 calls it ENTITY_ZOMBIE_ATTACK_DOOR_WOOD"},
    {NodeKind::Sounds, {}, "ENTITY_IRONGOLEM_HIT", "1.9 calls it ENTITY_IRONGOLEM_HURT"},
    {NodeKind::Sounds, {}, "ENTITY_IRONGOLEM_THROW", "1.9 calls it ENTITY_IRONGOLEM_ATTACK"},
    {NodeKind::Sounds, {}, "ENTITY_HURT_FLESH", "1.9 calls it ENTITY_PLAYER_HURT"},
    {NodeKind::Sounds, {}, "BLOCK_DOOR_OPEN", "1.9 calls it BLOCK_WOODEN_DOOR_OPEN"},
    {NodeKind::Sounds, {}, "BLOCK_DOOR_CLOSE", "1.9 calls it BLOCK_WOODEN_DOOR_CLOSE"},
    {NodeKind::Sounds, {}, "BLOCK_FIRE_IGNITE", "1.9 calls it ITEM_FLINTANDSTEEL_USE"},
    {NodeKind::Sounds, {}, "BLOCK_PISTON_RETRACT", "1.9 calls it BLOCK_PISTON_CONTRACT"},
    {NodeKind::Sounds, {}, "BLOCK-BREAK-79", "a particle in a sound list: three parts"},
    {NodeKind::Particles, {}, "BLOCK-BREAK-79", "the particle is block_break; three parts are ignored"},
    {NodeKind::Particles, {}, "SMOKE-1", "smoke takes no number; with one it is ignored"},
    {NodeKind::Choice, "Firearm_Action.Type", "semi", "no firearm action"},
    {NodeKind::WholeNumber, "Scope.Zoom_Amount", "0", "never zooms (left in a scope that is off)"},
};

// The known mistake a row's value makes, or nullptr.
const KnownMistake* knownMistake(const GunNode& node, std::string_view value) {
    for (const KnownMistake& mistake : kKnownMistakes) {
        if (mistake.kind != node.kind || (!mistake.path.empty() && mistake.path != node.path)) {
            continue;
        }
        for (std::size_t start = 0; start <= value.size();) {
            const std::size_t comma = std::min(value.find(',', start), value.size());
            std::string entry(value.substr(start, comma - start));
            entry.erase(std::remove(entry.begin(), entry.end(), ' '), entry.end());
            if (entry == mistake.entry || entry.rfind(std::string(mistake.entry) + "-", 0) == 0) {
                return &mistake;
            }
            start = comma + 1;
        }
    }
    return nullptr;
}

TEST(RealWeaponFiles, ValuesTheReaderKeepsAsWrittenPassAndMistakesAreRefused) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kRealWeapons)) {
        if (entry.path().extension() == ".yml") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    const std::vector<test::PluginReading> readings = test::judgeFiles("UTF-8", files);
    std::size_t passed = 0;
    std::set<const KnownMistake*> met;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string file = files[i].filename().string();
        ASSERT_TRUE(readings[i].readable) << file << ": " << readings[i].error;
        const auto written = writtenValues(test::readBytes(files[i]));
        for (const auto& [weapon, leaves] : readings[i].leaves) {
            for (const auto& [path, read] : leaves) {
                const GunNode* node = findGunNode(path);
                const std::string& type = readings[i].types.at(weapon).at(path);
                if (node == nullptr || type == "null" || type == "ArrayList") {
                    // Not a row; empty, which the plugin reads as if it were not written; or a list, which a row
                    // never holds.
                    continue;
                }
                const auto inFile = written.find(weapon);
                ASSERT_NE(inFile, written.end()) << file << " " << weapon;
                const auto line = inFile->second.find(path);
                ASSERT_NE(line, inFile->second.end()) << file << " " << weapon << " " << path;
                const std::string value = gunMakerWrites(*node, line->second, read);
                const KnownMistake* mistake = knownMistake(*node, value);
                met.insert(mistake);
                const bool asWritten = keptByRow(*node, type) && readsAsInFile(*node, value, read, type);
                const std::optional<std::string> problem = valueProblem(*node, value);
                passed += problem ? 0 : 1;
                EXPECT_EQ(problem.has_value(), !asWritten || mistake != nullptr)
                    << file << ", " << weapon << ", " << path << ": " << value << " (" << type << ") "
                    << problem.value_or("passes") << (mistake != nullptr ? mistake->why : "");
            }
        }
    }
    EXPECT_GT(passed, 1000u);
    for (const KnownMistake& mistake : kKnownMistakes) {
        EXPECT_TRUE(met.count(&mistake)) << mistake.entry << " is in no fixture";
    }
}

}  // namespace
}  // namespace varnick
