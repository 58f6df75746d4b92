// Listing the weapons of every file the plugin loads, and opening one for the gun maker: its values as the file holds
// them, what the form cannot edit, what the plugin misreads, and why a weapon opens read-only.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "core/messages.h"
#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_values.h"
#include "core/weapons_file/opened_weapon.h"
#include "core/weapons_file/weapon_listing.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;
using test::gbk;
using test::TempDir;
using test::writeBytes;

// Server facts with no version and the Unix platform. The tests whose outcome does not depend on
// the server share them; the cases that need a version or Windows build their own.
constexpr ServerFacts kUnknownServer{std::nullopt, Platform::Unix};

// Finds a listed weapon by its file's bare name and its weapon name. A missing weapon throws
// instead of returning a reference, so the failing test names the file and weapon.
const ListedWeapon& listed(const WeaponListing& listing, const std::string& file, const std::string& name) {
    const auto found = std::find_if(listing.weapons.begin(), listing.weapons.end(), [&](const ListedWeapon& weapon) {
        return weapon.file.filename() == file && weapon.name == name;
    });
    if (found == listing.weapons.end()) {
        throw std::runtime_error("not listed: " + file + " " + name);
    }
    return *found;
}

// Opens the weapon of a file written alone into a weapons folder.
OpenedWeapon openAlone(const std::string& bytes, const std::string& name, const ServerFacts& server = kUnknownServer) {
    // Lists a folder that holds only w.yml, then opens the named weapon using the listing made
    // under the same server facts.
    TempDir folder;
    writeBytes(folder.path() / "w.yml", bytes);
    const WeaponListing listing = listWeapons(folder.path(), server);
    auto opened = openWeapon(listing, listed(listing, "w.yml", name), server);
    // openWeapon returns either the weapon or a message. A message becomes an exception carrying
    // its text, so callers get a plain OpenedWeapon and a failed open stops the test with the
    // reason.
    if (std::holds_alternative<OwnedMessage>(opened)) {
        throw std::runtime_error(std::get<OwnedMessage>(opened).text);
    }
    return std::get<OpenedWeapon>(std::move(opened));
}

// The row index of a gun node, the index that marks and locked use. The path must be one that
// findGunNode knows, since its result is dereferenced as it is.
std::size_t row(std::string_view path) {
    return nodeIndex(*findGunNode(path));
}

TEST(WeaponListing, ListsTheWeaponsOfTheFilesThePluginLoads) {
    TempDir folder;
    // a.yml gives Gun1 a held name through Item_Name, and defines Gun2 with no Item_Name, so
    // Gun2's held name is expected empty.
    writeBytes(folder.path() / "a.yml", "Gun1:\n  Item_Information:\n    Item_Name: '&eOne'\nGun2:\n  Shooting: {}\n");
    // b.yml defines Gun2 again and gives Gun3 twice. NotAWeapon maps to a plain number, and it is
    // expected in neither set.
    writeBytes(folder.path() / "b.yml",
               "Gun2:\n  Sneak:\n    Enable: true\nGun3:\n  Reload:\n    Enable: true\n"
               "Gun3:\n  Item_Information:\n    Item_Name: Three\nNotAWeapon: 4\n");
    // An unclosed flow sequence makes broken.yml unreadable: it is listed with kListBrokenFile
    // filled in, and Gun4 is not listed at all.
    writeBytes(folder.path() / "broken.yml", "Gun4:\n  Shooting:\n    Projectile_Damage: [4\n");
    // c.YML, d.yaml, sub/e.yml and the directory f.yml all appear in neither expected set. Only
    // regular files ending in lowercase .yml, directly inside the folder, are listed.
    writeBytes(folder.path() / "c.YML", "Gun5:\n  Sneak: {}\n");
    writeBytes(folder.path() / "d.yaml", "Gun6:\n  Sneak: {}\n");
    fs::create_directories(folder.path() / "sub");
    writeBytes(folder.path() / "sub" / "e.yml", "Gun7:\n  Sneak: {}\n");
    fs::create_directories(folder.path() / "f.yml");

    const WeaponListing listing = listWeapons(folder.path(), kUnknownServer);
    // Results go into sets of tuples so the comparison ignores the order in which the listing
    // gives files and weapons.
    std::set<std::tuple<std::string, bool, std::string>> files;
    for (const ListedFile& file : listing.files) {
        files.insert({file.path.filename().string(), file.readable, file.problem});
    }
    const std::set<std::tuple<std::string, bool, std::string>> expectedFiles = {
        {"a.yml", true, ""},
        {"b.yml", true, ""},
        {"broken.yml", false, fillParts(messages::kListBrokenFile.text, {"4"})},
    };
    EXPECT_EQ(files, expectedFiles);
    std::set<std::tuple<std::string, std::string, std::string, bool>> weapons;
    for (const ListedWeapon& weapon : listing.weapons) {
        weapons.insert({weapon.file.filename().string(), weapon.name, weapon.heldName, weapon.inSeveralFiles});
    }
    // A name given twice in one file is one weapon, the later; a name in two files is one merged weapon.
    const std::set<std::tuple<std::string, std::string, std::string, bool>> expectedWeapons = {
        {"a.yml", "Gun1", "&eOne", false},
        {"a.yml", "Gun2", "", true},
        {"b.yml", "Gun2", "", true},
        {"b.yml", "Gun3", "Three", false},
    };
    EXPECT_EQ(weapons, expectedWeapons);
}

TEST(OpenedWeapons, HoldEachRowAsTheFileWritesItAndKeepWhatTheFormCannotEdit) {
    const OpenedWeapon opened = openAlone(
        "AK:\n"
        "    Item_Information:\n"
        "        Item_Name: \"&eAK-47\"\n"
        "        Item_Type: 271\n"
        "        Item_Lore: |\n"
        "            first\n"
        "        Attachments:\n"
        "            Type: main\n"
        "    Shooting:\n"
        "        Projectile_Damage: 7   # per hit\n"
        "        Projectile_Damage: 8\n"
        "        Sounds_Shoot: 'BLAZE_HIT-1-2-0'\n"
        "        Sounds_Projectile: &hit BLAZE_HIT-1-2-0\n"
        "        Bullet_Spread: !!float 1\n"
        "        Projectile_Type: [arrow]\n"
        "    Backstabs:\n"
        "        Enable: true\n"
        "    Region_Check:\n"
        "        Enable: true\n",
        "AK");
    // nullopt means the weapon opens editable; the read-only test below checks the reasons held
    // here otherwise.
    EXPECT_EQ(opened.readOnly, std::nullopt);
    // The "" key holds the weapon's own name, the top-level key in the file.
    EXPECT_EQ(opened.values[""], "AK");
    EXPECT_EQ(opened.values["Item_Information.Item_Name"], "&eAK-47");
    // Projectile_Damage is given twice; the row holds the later 8. The earlier 7 is not lost: it
    // turns up in kept with kKeptTwice.
    EXPECT_EQ(opened.values["Shooting.Projectile_Damage"], "8");
    // The row holds the scalar without its single quotes.
    EXPECT_EQ(opened.values["Shooting.Sounds_Shoot"], "BLAZE_HIT-1-2-0");
    // A row the weapon lacks is empty, though a new gun starts it with a sound.
    EXPECT_EQ(opened.values["Reload.Sounds_Reloading"], "");
    // locked is indexed like gunNodes(), so each true entry is turned back into its node path for
    // a readable comparison.
    std::vector<std::string> locked;
    for (std::size_t at = 0; at < opened.locked.size(); ++at) {
        if (opened.locked[at]) {
            locked.emplace_back(gunNodes()[at].path);
        }
    }
    // Lore as a literal block, the type as a flow sequence, the spread with an explicit !!float
    // tag, and the sound behind an &hit anchor are the rows expected locked. The plain,
    // single-quoted and double-quoted rows are not.
    const std::vector<std::string> expectedLocked = {"Item_Information.Item_Lore", "Shooting.Projectile_Type",
                                                     "Shooting.Bullet_Spread", "Shooting.Sounds_Projectile"};
    // Both lists are sorted because locked follows the order of gunNodes(), not the order of the
    // file.
    std::vector<std::string> sortedLocked = locked;
    std::sort(sortedLocked.begin(), sortedLocked.end());
    std::vector<std::string> sortedExpected = expectedLocked;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(sortedLocked, sortedExpected);
    // Each kept entry is a path, the text as written, and a reason. Attachments.Type and
    // Region_Check are kept as not editable, the first damage as given twice, and Backstabs.Enable
    // with kKeptMisspelt.
    const std::vector<OpenedWeapon::Kept> expectedKept = {
        {"Item_Information.Attachments.Type", "main", std::string(messages::kKeptNotEditable)},
        {"Shooting.Projectile_Damage", "7", std::string(messages::kKeptTwice)},
        {"Backstabs.Enable", "true", std::string(messages::kKeptMisspelt)},
        {"Region_Check.Enable", "true", std::string(messages::kKeptNotEditable)},
    };
    EXPECT_EQ(opened.kept, expectedKept);
    // No marks here: every value in this weapon is expected to read as it is written.
    EXPECT_EQ(opened.marks, std::vector<OpenedWeapon::Mark>());
}

TEST(OpenedWeapons, MarkWhatThePluginMisreadsWithTheSentenceOfTheAddAction) {
    struct Case {
        const char* name;
        const char* path;
        std::string line;     // in the Shooting or Scope module
        std::string written;  // the same value typed into the field, as the gun maker writes it
        ServerFacts server;
    };
    const Case cases[] = {
        {"a decimal damage", "Shooting.Projectile_Damage", "Projectile_Damage: 4.5", "4.5", kUnknownServer},
        {"a sound of three parts", "Shooting.Sounds_Shoot", "Sounds_Shoot: 'IRONGOLEM_HIT-1-2'", "IRONGOLEM_HIT-1-2",
         kUnknownServer},
        {"a 1.13 sound on a 1.8.8 server",
         "Shooting.Sounds_Shoot",
         "Sounds_Shoot: ITEM_TRIDENT_THROW-1-1-0",
         "ITEM_TRIDENT_THROW-1-1-0",
         {ServerVersion{1, 8, 8}, Platform::Unix}},
        {"a word for true", "Shooting.Remove_Bullet_Drop", "Remove_Bullet_Drop: yes please", "yes please",
         kUnknownServer},
        {"an octal item", "Item_Information.Item_Type", "Item_Type: 010", "010", kUnknownServer},
        {"a missing zoom while the scope is on", "Scope.Zoom_Amount", "Enable: true", "", kUnknownServer},
    };
    for (const Case& testCase : cases) {
        // The module is the text before the first dot, so "Scope.Zoom_Amount" gives "Scope". The
        // last case then writes Scope with only Enable: true, leaving the zoom missing.
        const std::string module = std::string(testCase.path).substr(0, std::string(testCase.path).find('.'));
        const OpenedWeapon opened =
            openAlone("Gun:\n  " + module + ":\n    " + testCase.line + "\n", "Gun", testCase.server);
        const GunNode& node = *findGunNode(testCase.path);
        // The expected mark is whatever valueProblem says of the same value typed into the form
        // under the case's server version. Opening and adding must therefore agree word for word.
        const std::optional<std::string> refusal = valueProblem(node, testCase.written, testCase.server.version);
        // ASSERT, so a case that valueProblem accepts stops here instead of comparing marks
        // against an empty refusal.
        ASSERT_TRUE(refusal.has_value()) << testCase.name;
        // Exactly one mark is expected, on the row of the case's path.
        const std::vector<OpenedWeapon::Mark> expected = {{row(testCase.path), *refusal}};
        EXPECT_EQ(opened.marks, expected) << testCase.name;
    }
    // A true/false in quotes is text to the plugin, which it reads as false.
    const std::vector<OpenedWeapon::Mark> quotedTrue = {
        {row("Shooting.Remove_Bullet_Drop"),
         fillParts(messages::values::kNotTrueFalse, {nodeLabel(*findGunNode("Shooting.Remove_Bullet_Drop")), "true"})}};
    // The mark names the value as true without the quotes, filled into kNotTrueFalse with the
    // row's label.
    EXPECT_EQ(openAlone("Gun:\n  Shooting:\n    Remove_Bullet_Drop: \"true\"\n", "Gun").marks, quotedTrue);
    // What the plugin reads as typed is not marked, quotes or not.
    EXPECT_TRUE(openAlone("Gun:\n  Shooting:\n    Sounds_Shoot: 'BLAZE_HIT-1-2-0'\n    Projectile_Type: \"Arrow\"\n"
                          "    Projectile_Damage: +4\n",
                          "Gun")
                    .marks.empty());
}

TEST(OpenedWeapons, OpenReadOnlyWhereASaveCouldNotChangeOnePlaceOnly) {
    struct Case {
        const char* name;
        std::string file;
        std::string other;  // another file of the folder, when there is one
        ServerFacts server;
        std::string readOnly;
    };
    const std::string gun = "Gun:\n  Shooting:\n    Projectile_Damage: 4\n";
    const std::string chinese = "Gun:\n  Item_Information:\n    Item_Name: \"中文\"\n";
    // gbk() turns the UTF-8 text into code page 936 bytes. By their names, the two Windows cases
    // pair each encoding with a server version that reads the other one.
    const Case cases[] = {
        {"defined in two files", gun, "Gun:\n  Sneak:\n    Enable: true\n", kUnknownServer,
         fillParts(messages::kOpenInSeveralFiles.text, {"a.yml", "b.yml"})},
        {"code page 936 on a server that reads UTF-8",
         gbk(chinese),
         {},
         {ServerVersion{1, 12, 2}, Platform::Windows},
         std::string(messages::kAddFileNotUtf8.text)},
        {"UTF-8 on a server that reads code page 936",
         chinese,
         {},
         {ServerVersion{1, 8, 8}, Platform::Windows},
         std::string(messages::kAddFileNotCodePage936.text)},
        {"a section in flow style",
         "Gun:\n  Shooting: {Projectile_Damage: 4}\n",
         {},
         kUnknownServer,
         std::string(messages::kOpenUnsupportedShape.text)},
        {"a section shared through an anchor",
         "Gun:\n  Shooting: &s\n    Projectile_Damage: 4\n",
         {},
         kUnknownServer,
         std::string(messages::kOpenUnsupportedShape.text)},
        {"a merge key",
         "Base: &b\n  Shooting:\n    Projectile_Damage: 4\nGun:\n  <<: *b\n",
         {},
         kUnknownServer,
         std::string(messages::kOpenUnsupportedShape.text)},
        {"a name given twice",
         "Gun:\n  Sneak:\n    Enable: true\n" + gun,
         {},
         kUnknownServer,
         std::string(messages::kOpenNameTwiceInFile.text)},
    };
    for (const Case& testCase : cases) {
        TempDir folder;
        writeBytes(folder.path() / "a.yml", testCase.file);
        // b.yml is written only for the case that has another file, so the other cases list a.yml
        // alone.
        if (!testCase.other.empty()) {
            writeBytes(folder.path() / "b.yml", testCase.other);
        }
        const WeaponListing listing = listWeapons(folder.path(), testCase.server);
        // Listing and opening both use the case's server, since the charset cases depend on it.
        const auto opened = openWeapon(listing, listed(listing, "a.yml", "Gun"), testCase.server);
        // A read-only weapon still opens as an OpenedWeapon; only readOnly carries the reason.
        ASSERT_TRUE(std::holds_alternative<OpenedWeapon>(opened)) << testCase.name;
        EXPECT_EQ(std::get<OpenedWeapon>(opened).readOnly, testCase.readOnly) << testCase.name;
    }
}

TEST(OpenedWeapons, AreNotOpenedFromAFileThatChangedSinceItWasListed) {
    TempDir folder;
    writeBytes(folder.path() / "a.yml", "Gun:\n  Sneak:\n    Enable: true\n");
    // The listing is taken while a.yml still defines Gun.
    const WeaponListing listing = listWeapons(folder.path(), kUnknownServer);
    // Rewriting the file under the listing removes Gun, so the listed weapon no longer matches the
    // bytes.
    writeBytes(folder.path() / "a.yml", "Other:\n  Sneak:\n    Enable: true\n");
    // front() is Gun, the only weapon the listing holds.
    const auto opened = openWeapon(listing, listing.weapons.front(), kUnknownServer);
    ASSERT_TRUE(std::holds_alternative<OwnedMessage>(opened));
    // Opening fails with a message naming the file, not with a weapon read from the new bytes.
    EXPECT_EQ(std::get<OwnedMessage>(opened).text, fillParts(messages::kOpenFailed.text, {"a.yml"}));
}

}  // namespace
}  // namespace varnick
