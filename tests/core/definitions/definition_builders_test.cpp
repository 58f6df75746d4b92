/*
 * Tests the gun and throwable definition builders against fixture files of a worked example. Most
 * tests derive the expected document from the fixture's CRLF lines by dropping or inserting lines,
 * join them with joinCrLf and compare the whole text with the builder's output. Others check
 * single lines by their 1-based number. Case tables carry a name that is streamed into each
 * failure message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/definitions/throwable_definition.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

using test::crLfLines;
using test::fixture;
using test::workedExampleGun;

// Puts "\r\n" between lines and none after the last, so {"a", "b"} gives "a\r\nb". Expected
// documents therefore end without a trailing line break.
std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += lines[i];
    }
    return text;
}

// The throwable counterpart of workedExampleGun. Its explosion delay of "3" seconds is written as
// 60 ticks, as the tick test below shows.
ThrowableValues workedExampleThrowable() {
    ThrowableValues values;
    values.name = "C4";
    values.heldName = "&cC4";
    values.itemType = "46";
    values.lore = "boom";
    values.explosionPower = "9";
    values.explosionRadius = "4";
    values.explosionDelay = "3";
    values.projectileAmount = "1";
    values.projectileSubtype = "46";
    values.projectileSpeed = "2";
    values.shootSound = "BLAZE_HIT-1-2-0";
    values.deathMessage = "&b<shooter> 使用 xxx 把 <victim> 给炸死了";
    return values;
}

TEST(GunDefinition, WorkedExampleMatchesFixtureByteForByte) {
    EXPECT_EQ(buildGunDefinition(workedExampleGun()), fixture("gun_worked_example.yml"));
}

TEST(ThrowableDefinition, WorkedExampleMatchesFixtureByteForByte) {
    EXPECT_EQ(buildThrowableDefinition(workedExampleThrowable()), fixture("throwable_worked_example.yml"));
}

// Every flag combination is the worked example with the lines of the unset options taken out: line 11 for
// dual wielding, 21-24 for the scope, 25-36 for ammunition and reloading.
TEST(GunDefinition, EveryFlagCombinationKeepsExactlyItsLines) {
    // The line numbers used below assume the fixture's 36 lines, so a different count stops the
    // test.
    const std::vector<std::string> all = crLfLines(fixture("gun_worked_example.yml"));
    ASSERT_EQ(all.size(), 36u);
    for (int mask = 0; mask < 8; ++mask) {
        const bool dualWield = (mask & 1) != 0;
        const bool scope = (mask & 2) != 0;
        const bool ammo = (mask & 4) != 0;
        GunValues values = workedExampleGun();
        values.setOn("Shooting.Dual_Wield", dualWield);
        values.setOn("Scope.Enable", scope);
        values.setOn("Ammo.Enable", ammo);
        values.setOn("Reload.Enable", ammo);
        std::vector<std::string> expected;
        for (int number = 1; number <= 36; ++number) {
            const bool dropped =
                (number == 11 && !dualWield) || (number >= 21 && number <= 24 && !scope) || (number >= 25 && !ammo);
            if (!dropped) {
                expected.push_back(all[static_cast<std::size_t>(number - 1)]);
            }
        }
        EXPECT_EQ(buildGunDefinition(values), joinCrLf(expected))
            << "dualWield=" << dualWield << " scope=" << scope << " ammo=" << ammo;
    }
}

// Each fire mode is the worked example with its lines put where the plugin's own weapons have them: the shot delay
// inside Shooting after the click nodes, the mode's module right after Shooting. Lines are numbered as in the worked
// example, and each case's lines go in after the line given.
TEST(GunDefinition, FireModesAddTheirLinesWhereThePluginsWeaponsHaveThem) {
    // after is a 1-based line number of the unchanged worked example, not of the document being
    // built, so several insertions never shift one another.
    struct Insertion {
        std::size_t after;
        std::vector<std::string> lines;
    };
    enum Mode { SingleShot, FullyAutomatic, Burstfire };
    struct Case {
        const char* name;
        Mode mode;
        std::string shotDelay;
        bool dualWield;
        std::vector<Insertion> insertions;
    };
    const std::vector<std::string> automatic = {"    Fully_Automatic:", "        Enable: true",
                                                "        Fire_Rate: 12"};
    const std::vector<std::string> bursts = {"    Burstfire:", "        Enable: true", "        Shots_Per_Burst: 3",
                                             "        Delay_Between_Shots_In_Burst: 2"};
    const Case cases[] = {
        {"single shot, no delay", SingleShot, "", true, {}},
        {"single shot with a delay", SingleShot, "8", true, {{11, {"        Delay_Between_Shots: 8"}}}},
        {"a delay after the click nodes without dual wielding",
         SingleShot,
         "8",
         false,
         {{10, {"        Delay_Between_Shots: 8"}}}},
        {"a delay of blanks is still filled", SingleShot, " ", true, {{11, {"        Delay_Between_Shots:  "}}}},
        {"fully automatic", FullyAutomatic, "", true, {{18, automatic}}},
        {"fully automatic with a delay of one tick, which the plugin allows",
         FullyAutomatic,
         "1",
         true,
         {{11, {"        Delay_Between_Shots: 1"}}, {18, automatic}}},
        {"bursts", Burstfire, "", true, {{18, bursts}}},
        {"bursts with a delay between them",
         Burstfire,
         "8",
         true,
         {{11, {"        Delay_Between_Shots: 8"}}, {18, bursts}}},
    };
    const std::vector<std::string> worked = crLfLines(fixture("gun_worked_example.yml"));
    for (const Case& testCase : cases) {
        GunValues values = workedExampleGun();
        values.setOn("Fully_Automatic.Enable", testCase.mode == FullyAutomatic);
        values.setOn("Burstfire.Enable", testCase.mode == Burstfire);
        // Fire rate and burst values are filled in every case, so the cases where a module is off
        // also show those values left out.
        values["Shooting.Delay_Between_Shots"] = testCase.shotDelay;
        values["Fully_Automatic.Fire_Rate"] = "12";
        values["Burstfire.Shots_Per_Burst"] = "3";
        values["Burstfire.Delay_Between_Shots_In_Burst"] = "2";
        values.setOn("Shooting.Dual_Wield", testCase.dualWield);
        std::vector<std::string> expected;
        // Insertions are still checked after a line that is dropped, because they are keyed by the
        // original numbering.
        for (std::size_t number = 1; number <= worked.size(); ++number) {
            if (number != 11 || testCase.dualWield) {
                expected.push_back(worked[number - 1]);
            }
            // Insertions sharing a number go in the order the case lists them.
            for (const Insertion& insertion : testCase.insertions) {
                if (insertion.after == number) {
                    expected.insert(expected.end(), insertion.lines.begin(), insertion.lines.end());
                }
            }
        }
        EXPECT_EQ(buildGunDefinition(values), joinCrLf(expected)) << testCase.name;
    }
}

// Modules beyond the window's: a switched module is written with its switch and its filled nodes only, a module
// without a switch once any node is filled, a section inside a module one level further in, and each in the node
// table's order; a switched-off module keeps nothing of its values, and an empty node is left out for the plugin's
// default unless the plugin cannot do without it.
TEST(GunDefinition, ModulesFollowTheirSwitchesAndTheNodeTablesOrder) {
    // An empty lines list marks the case whose section sits inside Shooting and is checked by
    // search instead.
    struct Case {
        const char* name;
        std::function<void(GunValues&)> change;
        std::vector<std::string> lines;  // the document from the Custom_Death_Message section on
    };
    const std::vector<std::string> death = {"    Custom_Death_Message:", "        Normal: \"x\""};
    // Builds before, then the death-message section, then after. For example, with({}, {"
    // Shrapnel:", ...}) expects the module to follow the death message.
    const auto with = [&death](std::vector<std::string> before, std::vector<std::string> after = {}) {
        before.insert(before.end(), death.begin(), death.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const Case cases[] = {
        {"nothing beyond the window", [](GunValues&) {}, with({})},
        {"a switched-off module keeps its values out", [](GunValues& v) { v["Sneak.Bullet_Spread"] = "0.5"; },
         with({})},
        {"a switched module with one node filled",
         [](GunValues& v) {
             v.setOn("Sneak.Enable", true);
             v["Sneak.Bullet_Spread"] = "0.5";
         },
         with({"    Sneak:", "        Enable: true", "        Bullet_Spread: 0.5"})},
        {"a module without a switch, written once filled, after the window's modules",
         [](GunValues& v) {
             v["Firearm_Action.Type"] = "bolt";
             v["Firearm_Action.Sound_Close"] = "CLICK-1-1-0";
         },
         with({}, {"    Firearm_Action:", "        Type: bolt", "        Sound_Close: CLICK-1-1-0"})},
        {"a section inside a module",
         [](GunValues& v) {
             v.setOn("Shooting.Projectile_Incendiary.Enable", true);
             v["Shooting.Projectile_Incendiary.Duration"] = "60";
         },
         {}},
        {"a switched module's required node is written even when empty",
         [](GunValues& v) { v.setOn("Shrapnel.Enable", true); },
         with({}, {"    Shrapnel:", "        Enable: true", "        Block_Type: "})},
        {"text nodes are quoted, lists are not",
         [](GunValues& v) {
             v.setOn("Headshot.Enable", true);
             v["Headshot.Message_Shooter"] = "&c爆头!";
             v["Headshot.Sounds_Victim"] = "ANVIL_LAND-1-1-0";
         },
         with({}, {"    Headshot:", "        Enable: true", "        Message_Shooter: \"&c爆头!\"",
                   "        Sounds_Victim: ANVIL_LAND-1-1-0"})},
    };
    for (const Case& testCase : cases) {
        // Minimal values: the name under the key "" and a few nodes, so with no change the
        // document ends with the death-message section.
        GunValues values;
        values[""] = "G";
        values["Item_Information.Item_Name"] = "&eG";
        values["Item_Information.Item_Type"] = "418";
        values["Shooting.Projectile_Amount"] = "1";
        values["Shooting.Projectile_Type"] = "arrow";
        values["Custom_Death_Message.Normal"] = "x";
        testCase.change(values);
        const std::vector<std::string> lines = crLfLines(buildGunDefinition(values));
        const auto death = std::find(lines.begin(), lines.end(), "    Custom_Death_Message:");
        if (testCase.lines.empty()) {
            // The section goes inside Shooting, after the nodes before it in the table.
            const std::vector<std::string> incendiary = {"        Projectile_Incendiary:", "            Enable: true",
                                                         "            Duration: 60"};
            const auto at = std::search(lines.begin(), lines.end(), incendiary.begin(), incendiary.end());
            ASSERT_NE(at, lines.end()) << testCase.name << ":\n" << joinCrLf(lines);
            // The section is expected right after Projectile_Type. The line after its three lines
            // is expected to be Sounds_Shoot with that text, though these values never set it.
            EXPECT_EQ(*(at - 1), "        Projectile_Type: arrow") << testCase.name;
            EXPECT_EQ(*(at + 3), "        Sounds_Shoot: BLAZE_HIT-1-2-0,ZOMBIE_WOOD-1-2-0") << testCase.name;
            continue;
        }
        // In the Sneak case the comparison starts three lines before the death section, because
        // Sneak's three lines are expected there.
        EXPECT_EQ(std::vector<std::string>(death - (testCase.lines.front() == "    Sneak:" ? 3 : 0), lines.end()),
                  testCase.lines)
            << testCase.name;
    }
}

// The page nodes that the gun maker used to write as fixed values start with those values, so an untouched gun
// maker still writes them; changed, they are written as typed.
TEST(GunDefinition, FormerFixedValuesStartAsTheyWereAndCanChange) {
    // The untouched worked example must still equal the fixture. Then one formerly fixed sound is
    // replaced, a switch turned off and a value cleared; the last two nodes are expected to vanish
    // from the document.
    GunValues values = workedExampleGun();
    EXPECT_EQ(buildGunDefinition(values), fixture("gun_worked_example.yml"));
    values["Shooting.Sounds_Shoot"] = "ENTITY_GENERIC_EXPLODE-1-1-0";
    values.setOn("Scope.Night_Vision", false);
    values["Reload.Take_Ammo_On_Reload"].clear();
    const std::string text = buildGunDefinition(values);
    EXPECT_NE(text.find("\r\n        Sounds_Shoot: ENTITY_GENERIC_EXPLODE-1-1-0\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Night_Vision"), std::string::npos);
    EXPECT_EQ(text.find("Take_Ammo_On_Reload"), std::string::npos);
}

TEST(GunDefinition, ValuesAreInsertedUnchanged) {
    struct Case {
        const char* name;
        std::function<void(GunValues&)> change;
        std::size_t lineNumber;  // 1-based, in the document with all three flags set
        std::string expectedLine;
    };
    const Case cases[] = {
        {"empty name leaves the colon alone", [](GunValues& v) { v[""].clear(); }, 2, ":"},
        {"trailing blank of the name is kept", [](GunValues& v) { v[""] = "M4A1 "; }, 2, "M4A1 :"},
        {"Chinese name", [](GunValues& v) { v[""] = "大狙"; }, 2, "大狙:"},
        {"empty held name gives two quotes", [](GunValues& v) { v["Item_Information.Item_Name"].clear(); }, 4,
         "        Item_Name: \"\""},
        {"double quote copied unchanged", [](GunValues& v) { v["Item_Information.Item_Name"] = "a\"b"; }, 4,
         "        Item_Name: \"a\"b\""},
        {"bar in the lore is not split", [](GunValues& v) { v["Item_Information.Item_Lore"] = "first|second"; }, 6,
         "        Item_Lore: \"first|second\""},
        {"empty item type ends in the blank", [](GunValues& v) { v["Item_Information.Item_Type"].clear(); }, 5,
         "        Item_Type: "},
        {"leading blank never trimmed", [](GunValues& v) { v["Shooting.Projectile_Damage"] = " 4"; }, 15,
         "        Projectile_Damage:  4"},
        {"combo text copied", [](GunValues& v) { v["Shooting.Projectile_Type"] = "egg"; }, 14,
         "        Projectile_Type: egg"},
        {"death message placeholders stay text",
         [](GunValues& v) { v["Custom_Death_Message.Normal"] = "<shooter>|<victim>"; }, 20,
         "        Normal: \"<shooter>|<victim>\""},
        {"empty zoom ends in the blank", [](GunValues& v) { v["Scope.Zoom_Amount"].clear(); }, 24,
         "        Zoom_Amount: "},
        {"line break in a value splits the line", [](GunValues& v) { v["Item_Information.Item_Lore"] = "a\r\nb"; }, 7,
         "b\""},
        {"tab copied unchanged", [](GunValues& v) { v["Reload.Reload_Duration"] = "\t60"; }, 35,
         "        Reload_Duration: \t60"},
    };
    // The size assertion keeps the 1-based index in range before the line is read.
    for (const Case& testCase : cases) {
        GunValues values = workedExampleGun();
        testCase.change(values);
        const std::vector<std::string> lines = crLfLines(buildGunDefinition(values));
        ASSERT_GE(lines.size(), testCase.lineNumber) << testCase.name;
        EXPECT_EQ(lines[testCase.lineNumber - 1], testCase.expectedLine) << testCase.name;
    }
}

// With the scope on and ammunition and reloading off, the document must end at the Zoom_Amount
// line with nothing after it. The size is checked first so that substr cannot be given a start
// past the end.
TEST(GunDefinition, ScopeWithoutAmmunitionEndsAtZoomEvenWithEmptyZoom) {
    GunValues values = workedExampleGun();
    values.setOn("Scope.Enable", true);
    values.setOn("Ammo.Enable", false);
    values.setOn("Reload.Enable", false);
    values["Scope.Zoom_Amount"].clear();
    const std::string text = buildGunDefinition(values);
    const std::string ending = "\r\n        Zoom_Amount: ";
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
}

// Default values with only a death message still give 22 lines. Empty text fields are written as
// two quotes, and other empty fields end in the blank after the colon.
TEST(ThrowableDefinition, EmptyEntriesStillGiveTwentyTwoLines) {
    ThrowableValues values;
    values.deathMessage = "&b<shooter> 使用 xxx 把 <victim> 给炸死了";
    const std::vector<std::string> lines = crLfLines(buildThrowableDefinition(values));
    ASSERT_EQ(lines.size(), 22u);
    const std::vector<std::pair<std::size_t, std::string>> expected = {
        {1, ":"},
        {3, "        Item_Name: \"\""},
        {4, "        Item_Type: "},
        {5, "        Item_Lore: \"\""},
        {8, "        Explosion_Radius: "},
        {9, "        Explosion_Delay: "},
        {10, "    Extras: "},
        {16, "        Projectile_Amount: "},
        {18, "        Projectile_Subtype: "},
        {19, "        Projectile_Speed: "},
        {20, "        Sounds_Shoot: "},
        {22, "        Normal: \"&b<shooter> 使用 xxx 把 <victim> 给炸死了\""},
    };
    for (const auto& [number, line] : expected) {
        EXPECT_EQ(lines[number - 1], line) << "line " << number;
    }
}

// The explosion power is left out of the document, so changing it leaves the output identical.
TEST(ThrowableDefinition, ExplosionPowerIsWrittenNowhere) {
    ThrowableValues other = workedExampleThrowable();
    other.explosionPower = "100";
    EXPECT_EQ(buildThrowableDefinition(other), buildThrowableDefinition(workedExampleThrowable()));
}

TEST(ThrowableDefinition, ExplosionDelaySecondsBecomeTicks) {
    struct Case {
        const char* seconds;
        const char* written;
    };
    const Case cases[] = {
        {"3", "60"},
        {"1.5", "30"},
        {"-1", "-20"},
        {"0", "0"},
        {"-0", "0"},
        {"-0.01", "0"},
        {"007", "140"},
        {"2.50", "50"},
        {"0.05", "1"},
        {"0.024", "0"},
        {"0.025", "1"},
        {"-0.025", "-1"},
        {"0.0249999", "0"},
        {"0.975", "20"},
        {"4.99", "100"},
        {"123456789012345678901234567890", "2469135780246913578024691357800"},
        // Anything that is not a plain decimal number of seconds stays as typed.
        {"", ""},
        {"abc", "abc"},
        {" 3", " 3"},
        {"3 ", "3 "},
        {"1.", "1."},
        {".5", ".5"},
        {"+3", "+3"},
        {"-", "-"},
        {"--1", "--1"},
        {"1e3", "1e3"},
        {"1,5", "1,5"},
        {"1.2.3", "1.2.3"},
        {"3秒", "3秒"},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(explosionDelayTicks(testCase.seconds), testCase.written) << '"' << testCase.seconds << '"';
        ThrowableValues values = workedExampleThrowable();
        values.explosionDelay = testCase.seconds;
        EXPECT_EQ(crLfLines(buildThrowableDefinition(values))[8],
                  std::string("        Explosion_Delay: ") + testCase.written)
            << '"' << testCase.seconds << '"';
    }
}

}  // namespace
}  // namespace varnick
