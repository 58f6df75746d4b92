// Where the reader of a weapons file places each node in the file's bytes, as the server decodes them.

#include "core/weapons_file/weapon_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "tests/core/test_support.h"

namespace varnick {
namespace {

using test::gbk;

// Slices the half-open range [begin, end) out of the file's bytes; begin must not exceed the size,
// or substr throws.
std::string_view spanOf(std::string_view bytes, ByteSpan span) {
    return bytes.substr(span.begin, span.end - span.begin);
}

// Returns the first node with this path that is not shadowed, which is the copy the plugin reads,
// or nullptr when there is none.
const LaidNode* nodeAt(const LaidWeapon& weapon, std::string_view path) {
    const auto found = std::find_if(weapon.nodes.begin(), weapon.nodes.end(),
                                    [path](const LaidNode& node) { return node.path == path && !node.shadowed; });
    return found == weapon.nodes.end() ? nullptr : &*found;
}

// One placement check: the expected bytes of the key, the value and the node's whole lines, plus
// the scalar's decoded text.
struct PlaceCase {
    const char* name;
    std::string bytes;
    FileEncoding encoding;
    const char* path;
    std::string key;    // the key's bytes
    std::string value;  // the value's bytes
    std::string text;   // the scalar as YAML reads it
    std::string line;   // the node's lines, with their breaks
};

// Notable cases: a NEL byte pair counts as a line break, so B starts a line of its own.
// Undecodable bytes keep their raw span while text holds U+FFFD. A block text's value span
// includes its trailing blank line, while its text is just "x\n".
TEST(WeaponLayout, PlacesKeysValuesAndLinesInTheFilesBytes) {
    const PlaceCase cases[] = {
        {"a comment after the value", "Gun:\n    Shooting:\n        Projectile_Damage: 4  # old\n", FileEncoding::Utf8,
         "Shooting.Projectile_Damage", "Projectile_Damage", "4", "4", "        Projectile_Damage: 4  # old\n"},
        {"CR LF line ends", "Gun:\r\n  A: 1\r\n  B: 'x y'\r\n", FileEncoding::Utf8, "B", "B", "'x y'", "x y",
         "  B: 'x y'\r\n"},
        {"CR line ends", "Gun:\r  A: 1\r  B: 2\r", FileEncoding::Utf8, "B", "B", "2", "2", "  B: 2\r"},
        {"a byte-order mark", "\xEF\xBB\xBFGun:\n  A: 1\n", FileEncoding::Utf8, "A", "A", "1", "1", "  A: 1\n"},
        {"Chinese before the node", "Gun:\n  Item_Lore: \"中文\" # 注释\n  B: 1\n", FileEncoding::Utf8, "B", "B", "1",
         "1", "  B: 1\n"},
        {"code page 936", gbk("Gun:\n  L: \"中文\"\n  M: 中x\n"), FileEncoding::CodePage936, "M", "M", gbk("中x"),
         "中x", gbk("  M: 中x\n")},
        {"bytes UTF-8 cannot decode", "Gun:\n  A: \"\xE9t\xE9\"\n  B: 2\n", FileEncoding::Utf8, "A", "A",
         "\"\xE9t\xE9\"", "\xEF\xBF\xBDt\xEF\xBF\xBD", "  A: \"\xE9t\xE9\"\n"},
        {"a NEL line break", "Gun:\n  A: x\xC2\x85  B: 1\n", FileEncoding::Utf8, "B", "B", "1", "1", "  B: 1\n"},
        {"no line break at the end", "Gun:\n  A: 1\n  B: 2", FileEncoding::Utf8, "B", "B", "2", "2", "  B: 2"},
        {"a key without a value", "Gun:\n  A:\n  B: 1\n", FileEncoding::Utf8, "A", "A", "", "", "  A:\n"},
        {"a block text", "Gun:\n  A: |\n    x\n\n  B: 1\n", FileEncoding::Utf8, "A", "A", "|\n    x\n\n", "x\n",
         "  A: |\n    x\n\n"},
        {"a section", "Gun:\n  S:\n    A: 1\n    B: 2\n# after\nNext:\n  A: 1\n", FileEncoding::Utf8, "S", "S",
         "A: 1\n    B: 2", "", "  S:\n    A: 1\n    B: 2\n"},
    };
    for (const PlaceCase& testCase : cases) {
        const FileLayout layout =
            readFileLayout(testCase.bytes, testCase.encoding, [](std::string_view name) { return name == "Gun"; });
        ASSERT_EQ(layout.reading, FileLayout::Reading::Readable) << testCase.name;
        ASSERT_FALSE(layout.weapons.empty()) << testCase.name;
        const LaidNode* node = nodeAt(layout.weapons.front(), testCase.path);
        ASSERT_NE(node, nullptr) << testCase.name;
        EXPECT_EQ(spanOf(testCase.bytes, node->key), testCase.key) << testCase.name;
        EXPECT_EQ(spanOf(testCase.bytes, node->value), testCase.value) << testCase.name;
        EXPECT_EQ(node->text, testCase.text) << testCase.name;
        // The line span runs from lineStart, including indentation, to end, including the line
        // break. For the section, it stops before the "# after" comment while the value span
        // leaves out the last break.
        EXPECT_EQ(spanOf(testCase.bytes, {node->lineStart, node->end}), testCase.line) << testCase.name;
    }
}

TEST(WeaponLayout, TellsWhatTheServerMakesOfTheWholeFile) {
    struct Case {
        const char* name;
        std::string bytes;
        FileLayout::Reading reading;
        std::size_t brokenLine;
        std::size_t weapons;
    };
    const Case cases[] = {
        {"empty", "", FileLayout::Reading::Readable, 0, 0},
        {"only a comment", "# nothing\n", FileLayout::Reading::Readable, 0, 0},
        {"an unclosed flow list", "A:\n  B: 1\n  C: [\n", FileLayout::Reading::Broken, 4, 0},
        {"a control character", "A:\n  B: \x01\n", FileLayout::Reading::Broken, 2, 0},
        {"a list at the top", "- A\n", FileLayout::Reading::NotWeapons, 0, 0},
        {"two documents", "A:\n  B: 1\n---\nC:\n  D: 1\n", FileLayout::Reading::NotWeapons, 0, 1},
        {"a name given twice", "A:\n  B: 1\nA:\n  C: 2\n", FileLayout::Reading::Readable, 0, 2},
    };
    for (const Case& testCase : cases) {
        const FileLayout layout = readFileLayout(testCase.bytes, FileEncoding::Utf8);
        EXPECT_EQ(layout.reading, testCase.reading) << testCase.name;
        EXPECT_EQ(layout.brokenLine, testCase.brokenLine) << testCase.name;
        EXPECT_EQ(layout.weapons.size(), testCase.weapons) << testCase.name;
    }
}

TEST(WeaponLayout, KnowsWhichOfTwoKeysThePluginReadsAndWhatEachWeaponHolds) {
    const std::string bytes =
        "A:\n  Item_Information:\n    Item_Name: '&eOld'\n  Item_Information:\n    Item_Name: \"&eNew\"\n"
        "  Shooting:\n    Projectile_Damage: 4\n    Projectile_Damage: 5\nB:\n  Shooting:\n    Projectile_Damage: 4\n"
        "A:\n  Shooting: {Projectile_Damage: 4}\n";
    // The predicate accepts every name, so both A definitions and B are laid out.
    const FileLayout layout = readFileLayout(bytes, FileEncoding::Utf8, [](std::string_view) { return true; });
    ASSERT_EQ(layout.weapons.size(), 3u);
    const LaidWeapon& first = layout.weapons[0];
    // The earlier A is shadowed by the later one, which the plugin reads.
    EXPECT_TRUE(first.shadowed);
    EXPECT_FALSE(layout.weapons[2].shadowed);
    // The held name comes from the second Item_Information with its quotes removed, not from the
    // shadowed '&eOld'.
    EXPECT_EQ(first.heldName, "&eNew");
    EXPECT_EQ(nodeAt(first, "Item_Information.Item_Name")->text, "&eNew");
    EXPECT_EQ(nodeAt(first, "Shooting.Projectile_Damage")->text, "5");
    const std::size_t shadowed = static_cast<std::size_t>(
        std::count_if(first.nodes.begin(), first.nodes.end(), [](const LaidNode& node) { return node.shadowed; }));
    EXPECT_EQ(shadowed, 3u);  // the first Item_Information with its Item_Name, and the first damage
    // The first weapon's lines run from the start of the file up to B, including both of its
    // duplicated sections.
    EXPECT_EQ(spanOf(bytes, {first.lineStart, first.end}), bytes.substr(0, bytes.find("B:")));
    // The same definition elsewhere reads the same; a flow collection reads differently.
    const LaidWeapon& other = layout.weapons[1];
    const FileLayout alone = readFileLayout("B:\n  Shooting:\n    Projectile_Damage: 4\n", FileEncoding::Utf8);
    // The digest depends on content, not position: B alone in a file matches B in the middle of
    // this one.
    EXPECT_EQ(other.digest, alone.weapons[0].digest);
    EXPECT_NE(layout.weapons[2].digest, other.digest);
    // The second node of the last A is the damage written inside the braces, so it is marked flow.
    EXPECT_TRUE(layout.weapons[2].nodes[1].flow);
}

}  // namespace
}  // namespace varnick
