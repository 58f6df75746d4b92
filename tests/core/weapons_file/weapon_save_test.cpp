// Saving an opened weapon back into its own file: the new bytes change what the form changed and nothing else, as a
// byte diff shows and the plugin's reader (SnakeYAML) confirms; the checks refuse what adding refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/messages.h"
#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_values.h"
#include "core/weapons_file/opened_weapon.h"
#include "core/weapons_file/weapon_listing.h"
#include "core/weapons_file/weapon_save.h"
#include "tests/core/plugin_judge.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;
namespace texts = messages::values;
using test::gbk;
using test::judgeFiles;
using test::PluginReading;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The same unknown-version Unix server as in the opening tests, used by every case that does not
// set its own.
constexpr ServerFacts kUnknownServer{std::nullopt, Platform::Unix};

// VARNICK_CORE_FIXTURES is a path given at build time; real_weapons holds the sample weapon files
// the first test walks.
const fs::path kRealWeapons = fs::path(VARNICK_CORE_FIXTURES) / "real_weapons";

// A weapons folder of its own with files in it, and the weapons opened from it.
class Folder {
public:
    // Writes each name and byte pair into a fresh TempDir. It keeps the server so that listing,
    // opening and planning all use the same facts.
    explicit Folder(const std::vector<std::pair<std::string, std::string>>& files,
                    const ServerFacts& server = kUnknownServer)
        : m_server(server) {
        for (const auto& [name, bytes] : files) {
            writeBytes(path() / name, bytes);
        }
    }

    const fs::path& path() const { return m_directory.path(); }
    // Lists afresh on each call, so the result follows the folder's current bytes, not those at
    // construction.
    WeaponListing listing() const { return listWeapons(path(), m_server); }

    // Opens the first listed weapon whose file and name match. An OwnedMessage or a missing weapon
    // throws, so tests get a plain OpenedWeapon.
    OpenedWeapon open(const std::string& file, const std::string& name) const {
        const WeaponListing weapons = listing();
        for (const ListedWeapon& weapon : weapons.weapons) {
            if (weapon.file.filename() == file && weapon.name == name) {
                auto opened = openWeapon(weapons, weapon, m_server);
                if (std::holds_alternative<OwnedMessage>(opened)) {
                    throw std::runtime_error(std::get<OwnedMessage>(opened).text);
                }
                return std::get<OpenedWeapon>(std::move(opened));
            }
        }
        throw std::runtime_error("not listed: " + name);
    }

    // Passes opened.fileBytes as the file's current bytes, so the plan never sees the file as
    // changed. The fresh listing serves the duplicate-name checks.
    ReplacePlan plan(const OpenedWeapon& opened, const GunValues& values) const {
        return planWeaponSave(opened, values, opened.fileBytes, listing(), m_server);
    }

private:
    TempDir m_directory;
    ServerFacts m_server;
};

// A refusal comes back as "refused: " plus its text instead of bytes. A byte comparison then fails
// showing the reason, and callers can detect it with rfind.
std::string edited(const OpenedWeapon& opened, const GunValues& values) {
    auto bytes = editedFileBytes(opened, values);
    if (std::holds_alternative<OwnedMessage>(bytes)) {
        return "refused: " + std::get<OwnedMessage>(bytes).text;
    }
    return std::get<std::string>(std::move(bytes));
}

// Splits bytes into lines, each with its break.
std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        // The first CR or LF ends the line. A CR directly followed by LF counts as one two-byte
        // break, a lone CR or LF as one byte, and a last line without a break runs to the end. For
        // example, "a\r\nb" gives "a\r\n" and "b"; empty input gives no lines.
        std::size_t end = bytes.find_first_of("\r\n");
        end = end == std::string_view::npos ? bytes.size() : end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
        lines.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end);
    }
    return lines;
}

// The lines one text replaces and inserts in another, matched line by line.
struct LineDiff {
    // Pairs of a first-text line and the second-text line that took its place.
    std::vector<std::pair<std::string, std::string>> replaced;
    // Lines of the second text with no counterpart in the first.
    std::vector<std::string> inserted;
    // Becomes false when the second text runs out while lines of the first remain, as when lines
    // are removed at the end.
    bool matched = true;
};

LineDiff diffLines(std::string_view before, std::string_view after) {
    const std::vector<std::string> was = linesOf(before);
    const std::vector<std::string> is = linesOf(after);
    LineDiff diff;
    std::size_t i = 0;
    std::size_t j = 0;
    // The lines inserted before the next line of the first text, if a few are.
    const auto insertedBefore = [&](std::size_t next) -> std::size_t {
        for (std::size_t count = 1; count <= 3 && j + count < is.size(); ++count) {
            if (was[next] == is[j + count]) {
                return count;
            }
        }
        return 0;
    };
    // Runs until both texts are used up; each branch advances i, j or both, or stops.
    while (i < was.size() || j < is.size()) {
        if (i < was.size() && j < is.size() && was[i] == is[j]) {
            ++i;
            ++j;
        } else if (i == was.size() && j < is.size()) {
            diff.inserted.push_back(is[j++]);
        } else if (const std::size_t count = i < was.size() ? insertedBefore(i) : 0; count > 0) {
            diff.inserted.insert(diff.inserted.end(), is.begin() + static_cast<std::ptrdiff_t>(j),
                                 is.begin() + static_cast<std::ptrdiff_t>(j + count));
            j += count;
        } else if (i < was.size() && j < is.size()) {
            // A line removed in the middle also lands here. For example, [A, B, C] against [A, C]
            // pairs B with C and then ends unmatched.
            diff.replaced.emplace_back(was[i++], is[j++]);
        } else {
            diff.matched = false;
            break;
        }
    }
    return diff;
}

// One weapon of a real file, changed and waiting for the judge.
struct RealChange {
    std::string label;
    std::size_t original;  // the index of the original file among the judged ones
    std::size_t result;    // and of the changed file
    std::string weapon;
    std::map<std::string, std::pair<std::string, std::string>> changed;  // path -> value and Java type read back
};

TEST(RealWeaponFiles, SaveUnchangedIsTheSameFileAndChangesOnlyTheValuesThatChanged) {
    std::vector<fs::path> files;
    // Only .yml files directly in the fixture folder are taken.
    for (const auto& entry : fs::directory_iterator(kRealWeapons)) {
        if (entry.path().extension() == ".yml") {
            files.push_back(entry.path());
        }
    }
    // Sorting fixes the order, since directory_iterator gives entries in no set order; the judged
    // indices rely on it.
    std::sort(files.begin(), files.end());
    TempDir results;
    std::vector<fs::path> judged;
    std::vector<RealChange> changes;
    std::size_t weapons = 0;
    std::size_t saved = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string bytes = readBytes(file);
        // Each real file sits alone in its own folder, so the duplicate checks of a plan see no
        // other file's weapons.
        const Folder folder({{name, bytes}});
        judged.push_back(file);
        const std::size_t original = judged.size() - 1;
        for (const ListedWeapon& listed : folder.listing().weapons) {
            ++weapons;
            const OpenedWeapon opened = folder.open(name, listed.name);
            const std::string label = name + " " + listed.name;
            // Saving the opened values unchanged must give back the file's exact bytes, comments
            // and layout included.
            EXPECT_EQ(edited(opened, opened.values), bytes) << label;
            EXPECT_EQ(folder.plan(opened, opened.values).refusal.text, messages::kSaveNothingChanged.text) << label;

            GunValues values = opened.values;
            RealChange change{label, original, 0, listed.name, {}};
            std::vector<std::pair<std::string, std::string>> expectedLines;  // old line -> new line
            // Sets the form's value. If the row has a node in the file, it also builds the
            // expected line by splicing the text over the value's byte range within that line; a
            // comment after the value stays. A row that has no node (kNoParent) adds no expected
            // replacement, because its line is inserted instead.
            const auto replaceValue = [&](std::string_view path, const std::string& text) {
                const std::size_t row = nodeIndex(*findGunNode(path));
                values.at(row) = text;
                const std::size_t at = opened.rowNodes[row];
                if (at == kNoParent) {
                    return;
                }
                const LaidNode& node = opened.layout.nodes[at];
                std::string line = bytes.substr(node.lineStart, node.end - node.lineStart);
                const std::string oldLine = line;
                line.replace(node.value.begin - node.lineStart, node.value.end - node.value.begin, text);
                expectedLines.emplace_back(oldLine, line);
            };
            // Picks 8 when the damage is already 7 and 7 otherwise, so the value always changes.
            const std::string damage = opened.values["Shooting.Projectile_Damage"] == "7" ? "8" : "7";
            replaceValue("Shooting.Projectile_Damage", damage);
            change.changed["Shooting.Projectile_Damage"] = {damage, "Integer"};
            // Changes the first sound row that has a value, is not locked, and whose module the
            // plugin reads as on. It swaps between two sounds so the value differs, and the break
            // limits each weapon to one sound change.
            for (std::size_t row = 0; row < gunNodes().size(); ++row) {
                const GunNode& node = gunNodes()[row];
                if (node.kind == NodeKind::Sounds && !opened.values.at(row).empty() && !opened.locked[row] &&
                    moduleReadOn(opened.values, moduleKey(node))) {
                    const std::string sound =
                        opened.values.at(row) == "NOTE_PLING-1-1-0" ? "BLAZE_HIT-1-2-0" : "NOTE_PLING-1-1-0";
                    replaceValue(node.path, sound);
                    change.changed[std::string(node.path)] = {sound, "String"};
                    break;
                }
            }
            const std::string after = edited(opened, values);
            // ASSERT, since an edit refused outright has no bytes to diff.
            ASSERT_NE(after.rfind("refused: ", 0), 0u) << label << ": " << after;
            const LineDiff diff = diffLines(bytes, after);
            ASSERT_TRUE(diff.matched) << label;
            // Both lists are sorted because the expected lines follow the order of the edits, not
            // the order of the file.
            std::sort(expectedLines.begin(), expectedLines.end());
            std::vector<std::pair<std::string, std::string>> replaced = diff.replaced;
            std::sort(replaced.begin(), replaced.end());
            EXPECT_EQ(replaced, expectedLines) << label;
            // A weapon without a damage gets its line, in a shooting module of its own if need be.
            for (const std::string& line : diff.inserted) {
                // Each inserted line is compared without its line break and surrounding blanks.
                const std::string text(trimBlanks(std::string_view(line).substr(0, line.find_first_of("\r\n"))));
                EXPECT_TRUE(text == "Projectile_Damage: " + damage || text == "Shooting:") << label << ": " << line;
            }
            // Lines are inserted exactly when the file had no Projectile_Damage node for this
            // weapon.
            const bool hadDamage = opened.rowNodes[nodeIndex(*findGunNode("Shooting.Projectile_Damage"))] != kNoParent;
            EXPECT_EQ(diff.inserted.empty(), hadDamage) << label;

            const ReplacePlan plan = folder.plan(opened, values);
            if (plan.refusal.text.empty()) {
                ++saved;
                EXPECT_EQ(plan.bytes, after) << label;
            } else {
                // Only what the plugin misreads today, or what it cannot load as one weapon, keeps it from saving.
                const bool valueRefused =
                    plan.refusal.text.size() > messages::kNotWritten.size() &&
                    plan.refusal.text.substr(plan.refusal.text.size() - messages::kNotWritten.size()) ==
                        messages::kNotWritten;
                EXPECT_TRUE(valueRefused || plan.refusal.text == opened.readOnly) << label << ": " << plan.refusal.text;
            }
            // Result files are named after the count of changes so far. They are written whether
            // the plan saves or refuses, so the judge reads every edited text.
            const fs::path result = results.path() / (std::to_string(changes.size()) + ".yml");
            writeBytes(result, after);
            // The result's index is taken before the push, so it is the position the file gets in
            // judged.
            change.result = judged.size();
            judged.push_back(result);
            changes.push_back(std::move(change));
        }
    }
    // Guards against a fixture folder that is missing or thin, and against most weapons being
    // refused.
    EXPECT_GT(weapons, 150u);
    EXPECT_GT(saved, weapons / 2);

    // All files are read in one call as UTF-8; readings come back in the order of judged.
    const std::vector<PluginReading> readings = judgeFiles("UTF-8", judged);
    for (std::size_t index = 0; index < changes.size(); ++index) {
        const RealChange& change = changes[index];
        const PluginReading& before = readings[change.original];
        const PluginReading& after = readings[change.result];
        ASSERT_TRUE(after.readable) << change.label << ": " << after.error;
        // The edited file must define the same weapons, and each one's leaves and Java types must
        // match the original. The only exception is the changed paths of the changed weapon, which
        // take the new value and the type noted with it.
        EXPECT_EQ(after.weapons, before.weapons) << change.label;
        for (const std::string& weapon : before.weapons) {
            auto leaves = before.leaves.at(weapon);
            auto types = before.types.at(weapon);
            if (weapon == change.weapon) {
                for (const auto& [path, value] : change.changed) {
                    leaves[path] = value.first;
                    types[path] = value.second;
                }
            }
            EXPECT_EQ(after.leaves.at(weapon), leaves) << change.label << ", " << weapon;
            EXPECT_EQ(after.types.at(weapon), types) << change.label << ", " << weapon;
        }
    }
}

// A file and what the form changes in one of its weapons.
struct EditCase {
    const char* name;
    std::string file;
    std::vector<std::pair<std::string, std::string>> form;  // path -> text; "" is the weapon's name
    std::string expected;
    // The charset the judge reads the before and after files in; GBK cases also open on the code
    // page 936 server.
    std::string charset = "UTF-8";
    // What the plugin then reads differently in the weapon (path -> value, "" for none), when it is not the form.
    std::optional<std::vector<std::pair<std::string, std::string>>> reads = std::nullopt;
};

std::vector<EditCase> editCases() {
    const std::string gun =
        "# the shop's guns\n"
        "AK:\n"
        "    Item_Information:\n"
        "        Item_Name: \"&eAK\"\n"
        "        Item_Type: 271\n"
        "    Shooting:\n"
        "        Right_Click_To_Shoot: true\n"
        "        # hits hard\n"
        "        Projectile_Damage: 4  # per hit\n"
        "        Sounds_Shoot: BLAZE_HIT-1-2-0\n"
        "    Reload:\n"
        "        Enable: true\n"
        "        Reload_Amount: 30\n"
        "        Dual_Wield:\n"
        "            Sounds_Single_Reload: CLICK-1-1-0\n"
        "\n"
        "M4:\n"
        "    Shooting:\n"
        "        Projectile_Damage: 5\n";
    // Replaces the first occurrence of from in gun. A from that is not in gun makes find return
    // npos, and replace then throws std::out_of_range.
    const auto with = [&gun](std::string_view from, std::string_view to) {
        std::string text = gun;
        return text.replace(text.find(from), from.size(), to);
    };
    const auto crLf = [](std::string text) {
        // Each LF becomes CR LF. Stepping two bytes past the inserted pair keeps the new LF from
        // being found again, so "a\nb\n" becomes "a\r\nb\r\n".
        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
            text.replace(at, 1, "\r\n");
        }
        return text;
    };
    const std::string chinese = "大枪:\n  Item_Information:\n    Item_Name: \"&e大枪\"\n    Item_Lore: \"旧的\"\n";
    // In the expected texts, a new node goes above "# hits hard" and a new module goes before
    // Reload. Emptying Reload's two rows removes only its Enable line, and reads says the plugin
    // then sees only Enable gone. In the mixed-break case, the inserted line takes the break of
    // the line it follows. Blanks typed around a value are dropped, quoted blanks in the file
    // stay, and "yes" and "off" stay as written where the form shows the same truth.
    return {
        {"a value with a comment after it",
         gun,
         {{"Shooting.Projectile_Damage", "12"}},
         with("Projectile_Damage: 4  # per hit", "Projectile_Damage: 12  # per hit")},
        {"a node into its module, among its neighbours",
         gun,
         {{"Shooting.Recoil_Amount", "2"}},
         with("        # hits hard\n", "        Recoil_Amount: 2\n        # hits hard\n")},
        {"a node into a section inside a module",
         gun,
         {{"Reload.Dual_Wield.Single_Reload_Duration", "20"}},
         with("            Sounds_Single_Reload",
              "            Single_Reload_Duration: 20\n            Sounds_Single_Reload")},
        {"a new section inside a module",
         gun,
         {{"Shooting.Projectile_Incendiary.Enable", "true"}, {"Shooting.Projectile_Incendiary.Duration", "40"}},
         with("        Sounds_Shoot",
              "        Projectile_Incendiary:\n            Enable: true\n            Duration: 40\n"
              "        Sounds_Shoot")},
        {"a new module at its place",
         gun,
         {{"Sneak.Enable", "true"}, {"Sneak.Bullet_Spread", "0.5"}},
         with("    Reload:\n", "    Sneak:\n        Enable: true\n        Bullet_Spread: 0.5\n    Reload:\n")},
        {"an emptied node, its comment line staying",
         gun,
         {{"Shooting.Projectile_Damage", ""}},
         with("        Projectile_Damage: 4  # per hit\n", "")},
        {"a module switched off",
         gun,
         {{"Reload.Enable", ""}, {"Reload.Reload_Amount", ""}},
         with("        Enable: true\n", ""),
         "UTF-8",
         {{{"Reload.Enable", ""}}}},
        {"a renamed weapon", gun, {{"", "AK-74"}}, with("AK:", "AK-74:")},
        {"a quoted value", gun, {{"Item_Information.Item_Name", "&6AK 金"}}, with("&eAK", "&6AK 金")},
        {"CR LF line ends",
         crLf(gun),
         {{"Shooting.Recoil_Amount", "2"}},
         crLf(with("        # hits hard\n", "        Recoil_Amount: 2\n        # hits hard\n"))},
        {"two-space indentation",
         "AK:\n  Shooting:\n    Projectile_Damage: 4\n  Reload:\n    Enable: true\n    Reload_Amount: 8\n",
         {{"Scope.Enable", "true"}, {"Scope.Zoom_Amount", "4"}},
         "AK:\n  Shooting:\n    Projectile_Damage: 4\n  Scope:\n    Enable: true\n    Zoom_Amount: 4\n  Reload:\n"
         "    Enable: true\n    Reload_Amount: 8\n"},
        {"the last weapon without a line break at the end",
         "AK:\n  Shooting:\n    Projectile_Damage: 4",
         {{"Shooting.Projectile_Damage", ""}, {"Shooting.Projectile_Speed", "20"}, {"Extras.One_Time_Use", "true"}},
         "AK:\n  Shooting:\n    Projectile_Speed: 20\n  Extras:\n    One_Time_Use: true"},
        {"a line break of the line it follows",
         "AK:\r\n  Shooting:\n    Projectile_Damage: 4\r\n  Sneak:\r\n"
         "    Enable: true\r\n",
         {{"Shooting.Projectile_Speed", "20"}},
         "AK:\r\n  Shooting:\n    Projectile_Damage: 4\r\n    Projectile_Speed: 20\r\n  Sneak:\r\n    Enable: "
         "true\r\n"},
        {"blanks: those inside a file's quotes stay, those typed around a value go",
         "AK:\n  Shooting:\n    Projectile_Subtype: ' x '\n    Projectile_Damage: 4\n",
         {{"Shooting.Projectile_Damage", " 5 "}},
         "AK:\n  Shooting:\n    Projectile_Subtype: ' x '\n    Projectile_Damage: 5\n"},
        {"true/false written otherwise, with the box showing the same",
         "AK:\n  Item_Information:\n    Item_Has_Durability: yes\n  Sneak:\n    Enable: off\n    No_Recoil: false\n",
         {{"Item_Information.Item_Has_Durability", "true"},
          {"Sneak.Enable", ""},
          {"Sneak.No_Recoil", ""},
          {"Shooting.Projectile_Damage", "4"}},
         "AK:\n  Item_Information:\n    Item_Has_Durability: yes\n  Shooting:\n    Projectile_Damage: 4\n  Sneak:\n"
         "    Enable: off\n    No_Recoil: false\n",
         "UTF-8",
         {{{"Shooting.Projectile_Damage", "4"}}}},
        {"a key written without a value",
         "AK:\n  Sneak:\n    Enable:\n",
         {{"Sneak.Enable", "true"}},
         "AK:\n  Sneak:\n    Enable: true\n"},
        {"a byte-order mark",
         "\xEF\xBB\xBF" + chinese,
         {{"Item_Information.Item_Lore", "新的"}},
         "\xEF\xBB\xBF大枪:\n  Item_Information:\n    Item_Name: \"&e大枪\"\n    Item_Lore: \"新的\"\n"},
        {"code page 936",
         gbk(chinese),
         {{"Item_Information.Item_Lore", "新的"}, {"", "小枪"}},
         gbk("小枪:\n  Item_Information:\n    Item_Name: \"&e大枪\"\n    Item_Lore: \"新的\"\n"),
         "GBK"},
    };
}

TEST(WeaponSaves, ChangeTheWeaponInPlaceAsTheFormSays) {
    TempDir results;
    std::vector<fs::path> judged;
    std::vector<std::pair<const EditCase*, OpenedWeapon>> opened;
    const std::vector<EditCase> cases = editCases();
    for (const EditCase& testCase : cases) {
        // Only GBK cases open on the code page 936 server; all the others use an unknown-version
        // Unix server.
        const ServerFacts server =
            testCase.charset == "GBK" ? test::kCodePage936Server : ServerFacts{std::nullopt, Platform::Unix};
        const Folder folder({{"w.yml", testCase.file}}, server);
        const std::string weapon = folder.listing().weapons.front().name;
        OpenedWeapon weaponOpened = folder.open("w.yml", weapon);
        GunValues values = weaponOpened.values;
        for (const auto& [path, text] : testCase.form) {
            // Each form entry overwrites the row with that path; "" sets the weapon's name.
            values[path] = text;
        }
        const std::string after = edited(weaponOpened, values);
        // The edit must give the expected bytes exactly, the plan must accept it, and the plan's
        // bytes must equal the edit.
        EXPECT_EQ(after, testCase.expected) << testCase.name;
        const ReplacePlan plan = folder.plan(weaponOpened, values);
        EXPECT_EQ(plan.refusal.text, "") << testCase.name;
        EXPECT_EQ(plan.bytes, after) << testCase.name;
        // The original and the edited bytes are written as consecutive numbered files. judged
        // holds them at 2 * index and 2 * index + 1, which the checks below rely on.
        const fs::path before = results.path() / (std::to_string(judged.size()) + ".yml");
        writeBytes(before, testCase.file);
        writeBytes(results.path() / (std::to_string(judged.size() + 1) + ".yml"), after);
        judged.push_back(before);
        judged.push_back(results.path() / (std::to_string(judged.size()) + ".yml"));
        // The edited values are stored so the check below finds the weapon's new name in
        // values[""].
        weaponOpened.values = values;
        opened.emplace_back(&testCase, std::move(weaponOpened));
    }
    // The plugin reads the form's values in the changed weapon and every other value as before; a module switched
    // off keeps its other nodes.
    std::map<std::string, std::vector<fs::path>> byCharset;
    for (std::size_t index = 0; index < opened.size(); ++index) {
        byCharset[opened[index].first->charset].push_back(judged[2 * index]);
        byCharset[opened[index].first->charset].push_back(judged[2 * index + 1]);
    }
    std::map<fs::path, PluginReading> readings;
    for (const auto& [charset, files] : byCharset) {
        const std::vector<PluginReading> read = judgeFiles(charset, files);
        for (std::size_t at = 0; at < files.size(); ++at) {
            readings[files[at]] = read[at];
        }
    }
    for (std::size_t index = 0; index < opened.size(); ++index) {
        const auto& [testCase, weapon] = opened[index];
        const PluginReading& before = readings.at(judged[2 * index]);
        const PluginReading& after = readings.at(judged[2 * index + 1]);
        ASSERT_TRUE(after.readable) << testCase->name << ": " << after.error;
        // The expected reading is the original one with the edited weapon taken out and put back
        // under its possibly new name. Its leaves are changed by reads when the case gives it,
        // else by the form.
        auto expected = before.leaves;
        auto leaves = expected.at(weapon.name);
        expected.erase(weapon.name);
        for (const auto& [path, text] : testCase->reads.value_or(testCase->form)) {
            // The "" entry is the name, handled by re-keying below, not a leaf.
            if (path.empty()) {
                continue;
            }
            if (text.empty()) {
                leaves.erase(path);
            } else {
                // An emptied path is expected to vanish. Otherwise the text is kept as typed for a
                // node flagged quoted, and trimmed of blanks for the others.
                leaves[path] = findGunNode(path)->quoted ? text : std::string(trimBlanks(text));
            }
        }
        expected[weapon.values[""]] = leaves;
        EXPECT_EQ(after.leaves, expected) << testCase->name;
    }
}

// The refusal of a value: its sentence and "not written".
std::string refusal(std::string_view sentence, std::initializer_list<std::string_view> parts) {
    // A value refusal is its filled sentence with kNotWritten appended; the save test on the real
    // files detects value refusals by that ending.
    return fillParts(sentence, parts) + std::string(messages::kNotWritten);
}

// The form label of a node; the path must be one findGunNode knows.
std::string label(std::string_view path) {
    return nodeLabel(*findGunNode(path));
}

TEST(WeaponSaves, AreRefusedAsAdditionsAreAndLeaveTheFileAsItWas) {
    const std::string ak =
        "AK:\n  Item_Information:\n    Item_Name: \"&eAK\"\n    Item_Type: 271\n"
        "  Shooting:\n    Projectile_Damage: 4\n  Scope:\n    Enable: false\n"
        "    Zoom_Before_Shooting: true\n";
    const std::string m4 = "M4:\n  Item_Information:\n    Item_Name: \"&eM4\"\n";
    const std::string other = "G3:\n  Item_Information:\n    Item_Name: \"&fG3\"\n";
    const std::string chinese = "AK:\n  Item_Information:\n    Item_Lore: \"旧\"\n";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // the first holds AK
        ServerFacts server;
        std::vector<std::pair<std::string, std::string>> form;
        std::string refusal;  // empty: the save goes ahead
    };
    // Each file holds AK first. Two cases save: a misread Bullet_Spread left in Sneak while Sneak
    // is switched off, and a damage change while AK's switched-off Scope still sets
    // Zoom_Before_Shooting.
    const Case cases[] = {
        {"nothing changed", {{"a.yml", ak + m4}}, kUnknownServer, {}, std::string(messages::kSaveNothingChanged.text)},
        {"a name another weapon of the file has",
         {{"a.yml", ak + m4}},
         kUnknownServer,
         {{"", "M4"}},
         std::string(messages::kAddDuplicateName.text)},
        {"a name another file has",
         {{"a.yml", ak}, {"b.yml", other}},
         kUnknownServer,
         {{"", "G3"}},
         fillParts(messages::kAddDuplicateInOtherFile.text, {"b.yml"})},
        {"a held name another weapon of the file has",
         {{"a.yml", ak + m4}},
         kUnknownServer,
         {{"Item_Information.Item_Name", "&eM4"}},
         refusal(texts::kHeldNameTaken, {label("Item_Information.Item_Name"), "M4"})},
        {"a held name another file has, once colour codes are processed",
         {{"a.yml", ak}, {"b.yml", other}},
         kUnknownServer,
         {{"Item_Information.Item_Name", "G3"}},
         refusal(texts::kHeldNameTakenInOtherFile, {label("Item_Information.Item_Name"), "G3", "b.yml"})},
        {"a weapon another file defines too",
         {{"a.yml", ak}, {"b.yml", "AK:\n  Sneak:\n    Enable: true\n"}},
         kUnknownServer,
         {{"Shooting.Projectile_Damage", "5"}},
         fillParts(messages::kOpenInSeveralFiles.text, {"a.yml", "b.yml"})},
        {"a value the plugin would misread",
         {{"a.yml", ak}},
         kUnknownServer,
         {{"Shooting.Projectile_Damage", "4.5"}},
         refusal(texts::kNotWholeNumber, {label("Shooting.Projectile_Damage"), "4.5", "枪没有伤害"})},
        {"a field the plugin cannot do without, emptied",
         {{"a.yml", ak}},
         kUnknownServer,
         {{"Item_Information.Item_Type", ""}},
         refusal(texts::kRequired, {label("Item_Information.Item_Type"), "", "插件做不出这把枪的物品"})},
        {"a misread value left as it was while its module is on",
         {{"a.yml", "AK:\n  Shooting:\n    Projectile_Damage: 4\n    Recoil_Amount: 0.5\n"}},
         kUnknownServer,
         {{"Shooting.Projectile_Damage", "5"}},
         refusal(texts::kNotWholeNumber, {label("Shooting.Recoil_Amount"), "0.5", "开火时没有后坐力"})},
        {"a misread value left in a module switched off",
         {{"a.yml",
           "AK:\n  Shooting:\n    Projectile_Damage: 4\n  Sneak:\n    Enable: false\n"
           "    Bullet_Spread: wide\n"}},
         kUnknownServer,
         {{"Shooting.Projectile_Damage", "5"}},
         ""},
        {"an emptied value the weapon gives twice",
         {{"a.yml", "AK:\n  Shooting:\n    Recoil_Amount: 1\n    Recoil_Amount: 2\n"}},
         kUnknownServer,
         {{"Shooting.Recoil_Amount", ""}},
         refusal(texts::kGivenTwice, {label("Shooting.Recoil_Amount")})},
        {"choices that do not go together",
         {{"a.yml", ak}},
         kUnknownServer,
         {{"Fully_Automatic.Enable", "true"},
          {"Fully_Automatic.Fire_Rate", "8"},
          {"Burstfire.Enable", "true"},
          {"Burstfire.Shots_Per_Burst", "3"}},
         refusal(texts::kAutomaticWithBursts, {label("Fully_Automatic.Enable")})},
        {"a rule about a module switched off",
         {{"a.yml", ak}},
         kUnknownServer,
         {{"Shooting.Projectile_Damage", "5"}},
         ""},
        {"a file in the charset the server does not read",
         {{"a.yml", gbk(chinese)}},
         {ServerVersion{1, 12, 2}, Platform::Windows},
         {{"Item_Information.Item_Lore", "新"}},
         std::string(messages::kAddFileNotUtf8.text)},
        {"a character the file's charset cannot hold",
         {{"a.yml", gbk(chinese)}},
         test::kCodePage936Server,
         {{"Item_Information.Item_Lore", "新€"}},
         refusal(texts::kUnencodable, {label("Item_Information.Item_Lore"), "GBK"})},
    };
    for (const Case& testCase : cases) {
        const Folder folder(testCase.files, testCase.server);
        // AK is always opened from the first file of the case.
        const OpenedWeapon opened = folder.open(testCase.files.front().first, "AK");
        GunValues values = opened.values;
        for (const auto& [path, text] : testCase.form) {
            values[path] = text;
        }
        const ReplacePlan plan = folder.plan(opened, values);
        EXPECT_EQ(plan.refusal.text, testCase.refusal) << testCase.name;
        // A plan has bytes exactly when it is not refused.
        EXPECT_EQ(plan.bytes.empty(), !testCase.refusal.empty()) << testCase.name;
    }
}

TEST(WeaponSaves, ReplaceTheFileOnlyWhileItHoldsWhatWasOpened) {
    const std::string file = "AK:\n  Shooting:\n    Projectile_Damage: 4\n";
    const Folder folder({{"a.yml", file}});
    const OpenedWeapon opened = folder.open("a.yml", "AK");
    GunValues values = opened.values;
    values["Shooting.Projectile_Damage"] = "6";

    // The bytes given as the file's current content differ from what was opened, so the plan
    // refuses with kSaveFileChanged.
    EXPECT_EQ(planWeaponSave(opened, values, file + "#\n", folder.listing(), kUnknownServer).refusal.text,
              messages::kSaveFileChanged.text);
    // With the change written to disk, saveWeapon reads the file through platformFileSystem,
    // refuses in the same way, and leaves the file as the server left it.
    writeBytes(folder.path() / "a.yml", file + "# the server wrote this\n");
    EXPECT_EQ(saveWeapon(opened, values, platformFileSystem(), kUnknownServer).text, messages::kSaveFileChanged.text);
    EXPECT_EQ(readBytes(folder.path() / "a.yml"), file + "# the server wrote this\n");

    writeBytes(folder.path() / "a.yml", file);
    // Unchanged values are refused before anything is written.
    EXPECT_EQ(saveWeapon(opened, opened.values, platformFileSystem(), kUnknownServer).text,
              messages::kSaveNothingChanged.text);
    // A projectile that hurts only by exploding is worth a warning, as when the gun is added.
    values["Shooting.Projectile_Type"] = "fireball";
    // The save goes ahead and succeeds. The warning follows the done sentence after a CR LF,
    // behind kCopyWarning.
    const OwnedMessage done = saveWeapon(opened, values, platformFileSystem(), kUnknownServer);
    EXPECT_EQ(done.kind, MessageKind::Success);
    EXPECT_EQ(done.text, std::string(messages::kSaveDone.text) + "\r\n" + std::string(messages::kCopyWarning) +
                             fillParts(texts::kHurtsOnlyByExplosion,
                                       {label("Shooting.Projectile_Type"), label("Explosions.Enable")}));
    // The new Projectile_Type line is placed above the existing damage line, and the damage takes
    // the new 6.
    EXPECT_EQ(readBytes(folder.path() / "a.yml"),
              "AK:\n  Shooting:\n    Projectile_Type: fireball\n    Projectile_Damage: 6\n");
    // Only a.yml remains in the folder; the save leaves no other file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace varnick
