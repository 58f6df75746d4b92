// The node table against what the plugin reads: every row is a node the plugin reads, every node it reads in the
// gun's modules is a row, and the table is laid out as the builder and the pages rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_paths.h"

namespace varnick {
namespace {

// The part of Item_Information that describes attachments, which the gun maker leaves to a later maker.
bool isAttachmentPath(std::string_view path) {
    return path.substr(0, 29) == "Item_Information.Attachments.";
}

TEST(NodeTable, HoldsExactlyThePathsThePluginReadsInItsModules) {
    std::set<std::string_view> rows;
    for (const GunNode& node : gunNodes()) {
        if (node.path.empty()) {
            continue;
        }
        EXPECT_TRUE(rows.insert(node.path).second) << node.path << " is a row twice";
        EXPECT_TRUE(isPluginPath(node.path)) << node.path << " is no node the plugin reads";
        EXPECT_FALSE(isAttachmentPath(node.path)) << node.path;
    }
    for (const std::string_view path : pluginPaths()) {
        const std::string_view module = path.substr(0, path.find('.'));
        if (findGunModule(module) != nullptr && !isAttachmentPath(path)) {
            EXPECT_EQ(rows.count(path), 1u) << path << " is read by the plugin in module " << module << " but no row";
        }
    }
    EXPECT_EQ(pluginPaths().size(), 239u);
}

// Modules follow gunModules() in the table, each in one run of rows, and a section inside a module in one run of
// its rows, so that the builder opens each key once.
TEST(NodeTable, ModulesAndTheirSectionsAreRunsInModuleOrder) {
    const auto modules = gunModules();
    std::map<std::string_view, std::size_t> place;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        place[modules[i].key] = i;
    }
    std::size_t lastModule = 0;
    std::string lastSection;
    std::set<std::string> closedSections;
    for (const GunNode& node : gunNodes()) {
        if (node.path.empty()) {
            continue;
        }
        ASSERT_EQ(place.count(moduleKey(node)), 1u) << node.path << ": module not in gunModules()";
        EXPECT_GE(place[moduleKey(node)], lastModule) << node.path << " stands outside its module's run";
        lastModule = place[moduleKey(node)];
        const std::string_view key = keyInModule(node);
        const std::size_t dot = key.rfind('.');
        const std::string section =
            dot == std::string_view::npos ? std::string() : std::string(node.path.substr(0, node.path.rfind('.')));
        if (section != lastSection) {
            if (!lastSection.empty()) closedSections.insert(lastSection);
            EXPECT_EQ(closedSections.count(section), 0u) << node.path << " reopens " << section;
            lastSection = section;
        }
    }
    for (const GunModule& module : modules) {
        const auto nodes = gunNodes();
        EXPECT_TRUE(
            std::any_of(nodes.begin(), nodes.end(), [&](const GunNode& n) { return moduleKey(n) == module.key; }))
            << module.key << " has no row";
    }
}

// What a row must carry for its kind: a range that is one, choices for a choice, a label and a meaning to show.
// A section is a path that some row's path continues with a dot: a module or a section inside one, never a row's
// own path, a part of a key, or the weapon itself.
TEST(NodeTable, SectionsAreWhatRowsContinueWithADot) {
    struct Case {
        std::string_view path;
        bool section;
    } const cases[] = {
        {"Shooting", true},
        {"Shooting.Projectile_Incendiary", true},
        {"Reload.Dual_Wield", true},
        {"Explosions", true},
        {"Shooting.Projectile_Damage", false},
        {"Shooting.Projectile_Incendiary.Enable", false},
        {"Shoot", false},
        {"Shooting.", false},
        {"Backstabs", false},
        {"", false},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(isSectionPath(testCase.path), testCase.section) << testCase.path;
    }
    for (const GunNode& node : gunNodes()) {
        for (std::size_t dot = node.path.find('.'); dot != std::string_view::npos; dot = node.path.find('.', dot + 1)) {
            EXPECT_TRUE(isSectionPath(node.path.substr(0, dot))) << node.path;
        }
    }
}

TEST(NodeTable, RowsCarryWhatTheirKindNeeds) {
    for (const GunNode& node : gunNodes()) {
        const std::string path(node.path.empty() ? "(name)" : node.path);
        EXPECT_LE(node.min, node.max) << path;
        EXPECT_FALSE(node.label.empty()) << path;
        EXPECT_FALSE(node.meaning.empty()) << path;
        EXPECT_EQ(node.kind == NodeKind::Choice, !node.choices.empty()) << path;
        if (node.kind == NodeKind::WholeNumber && (node.min != kNoLowerLimit || node.max != kNoUpperLimit)) {
            EXPECT_FALSE(node.outOfRange.empty()) << path << " has a range but no word on what lies outside it";
        }
        if (node.required) {
            EXPECT_FALSE(node.lostEffect.empty()) << path << " is required but says not what is lost";
        }
        if (!node.initial.empty()) {
            EXPECT_EQ(node.tabOrder, 0) << path << ": the window's own controls hold their starting texts";
        }
    }
}

}  // namespace
}  // namespace varnick
