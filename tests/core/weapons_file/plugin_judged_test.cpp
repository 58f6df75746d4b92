// Additions to weapons files, judged by the plugin's own reader: every addition either is refused with the file
// byte-identical, or leaves a file in which SnakeYAML reads every former weapon unchanged and the new one with the
// typed text intact.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/messages.h"
#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_yaml.h"
#include "core/text/encoding.h"
#include "core/weapons_file/addition_plan.h"
#include "core/weapons_file/read_pass.h"
#include "core/weapons_file/result_actions.h"
#include "tests/core/plugin_judge.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;
using test::filledIn;
using test::gbk;
using test::judgeFiles;
using test::PluginReading;
using test::readBytes;
using test::RecordingDesktop;
using test::TempDir;
using test::valueRefusal;
using test::writeBytes;

// How the gun maker's 开火方式 fires, chosen while a field is typed into.
enum class FireMode { SingleShot, FullyAutomatic, Burstfire };

// A field of the gun maker and where the plugin finds its value.
struct Field {
    const char* path;                      // below the weapon's key; empty for the name, which is the key
    bool quoted;                           // written in double quotes, so blanks at either end are kept
    const char* label;                     // the label the gun maker shows beside it
    FireMode mode = FireMode::SingleShot;  // chosen while the field is typed into
};

// Chooses a fire mode as the gun maker does: its module switched on, and on a fully automatic gun no shot delay,
// since the gun maker's 开火间隔 takes no input then.
void chooseFireMode(GunValues& values, FireMode mode) {
    // Both module switches are set from the mode, so at most one is on; SingleShot turns both off.
    values.setOn("Fully_Automatic.Enable", mode == FireMode::FullyAutomatic);
    values.setOn("Burstfire.Enable", mode == FireMode::Burstfire);
}

// Types a field's text into the record, as the gun maker would read it in the field's fire mode.
void type(GunValues& values, const Field& field, const std::string& text) {
    // Mode first, text second, and for a fully automatic field the shot delay is cleared last, so
    // whatever kShotDelayAutomatic types is wiped; the rows for that field therefore expect no
    // shot delay written.
    chooseFireMode(values, field.mode);
    values[field.path] = text;
    if (field.mode == FireMode::FullyAutomatic) {
        values["Shooting.Delay_Between_Shots"].clear();
    }
}

// The name's path is empty because values[""] holds the weapon's key; judgeAdditions skips empty
// paths, since the key is checked through the list of weapons.
const Field kName{"", false, "枪械名称"};
const Field kHeldName{"Item_Information.Item_Name", true, "枪械手持名称"};
const Field kLore{"Item_Information.Item_Lore", true, "枪械介绍"};
const Field kItemType{"Item_Information.Item_Type", false, "枪械显示物品ID"};
const Field kDamage{"Shooting.Projectile_Damage", false, "枪械威力"};
const Field kSpeed{"Shooting.Projectile_Speed", false, "射程"};
const Field kAmount{"Shooting.Projectile_Amount", false, "一次射出去的弹射物数量"};
const Field kRecoil{"Shooting.Recoil_Amount", false, "开火时后座力"};
const Field kProjectile{"Shooting.Projectile_Type", false, "射出去的东西"};
const Field kSpread{"Shooting.Bullet_Spread", false, "子弹精准度"};
const Field kDeathMessage{"Custom_Death_Message.Normal", true, "使用枪械K人死亡后的广播信息"};
const Field kZoom{"Scope.Zoom_Amount", false, "瞄准的大小"};
const Field kAmmoItem{"Ammo.Ammo_Item_ID", false, "子弹ID"};
const Field kReloadAmount{"Reload.Reload_Amount", false, "最大子弹数量"};
const Field kReloadDuration{"Reload.Reload_Duration", false, "换弹时间"};
const Field kShotDelay{"Shooting.Delay_Between_Shots", false, "开火间隔"};
const Field kFireRate{"Fully_Automatic.Fire_Rate", false, "射速", FireMode::FullyAutomatic};
// The shot delay typed while fully automatic, and while firing bursts.
const Field kShotDelayAutomatic{"Shooting.Delay_Between_Shots", false, "开火间隔", FireMode::FullyAutomatic};
const Field kShotDelayBursts{"Shooting.Delay_Between_Shots", false, "开火间隔", FireMode::Burstfire};
const Field kShotsPerBurst{"Burstfire.Shots_Per_Burst", false, "每次点射发数", FireMode::Burstfire};
const Field kBurstShotDelay{"Burstfire.Delay_Between_Shots_In_Burst", false, "点射间隔", FireMode::Burstfire};

// Whether a message refuses a value of the field: it names the field by its label and says nothing was written.
bool refusesField(const std::string& message, const Field& field) {
    // True when the message starts with the label and a blank and ends with kNotWritten. rfind
    // from position 0 can only match at the very start, and the size check keeps substr from being
    // given a start past the end, which would throw for a message shorter than kNotWritten.
    return message.rfind(std::string(field.label) + " ", 0) == 0 && message.size() >= messages::kNotWritten.size() &&
           message.substr(message.size() - messages::kNotWritten.size()) == messages::kNotWritten;
}

// What the plugin should read for a typed value: quoted values unchanged, plain ones without blanks at either end,
// nothing typed as no value.
std::string readBack(const Field& field, const std::string& typed) {
    // Quoted fields read back as typed, blanks at either end included.
    if (field.quoted) {
        return typed;
    }
    // Plain text loses blanks and tabs at both ends, so " 4" and "4\t" both read as "4"; empty or
    // all-blank text has no first non-blank and reads as "null", the text the judge gives a
    // value-less node.
    const std::size_t first = typed.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "null";
    }
    // For "  4 ", first is 2 and the last non-blank is at 2, so the length 2 - 2 + 1 = 1 gives
    // "4".
    return typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
}

// A weapons file before the addition, in the encoding the plugin reads it in.
struct BaseFile {
    const char* name;
    std::string bytes;
    std::string charset;
};

// All three bases share one CR LF text: ASCII only, the same with a Chinese weapon appended, and
// that UTF-8 text re-encoded by gbk for the GBK charset. The Chinese part ends without a line
// break, so additions to the last two bases start right after the final quote.
std::vector<BaseFile> baseFiles() {
    const std::string text =
        "# server weapons\r\nAK47:\r\n    Item_Information:\r\n        Item_Name: \"&eAK47\"\r\n        Item_Type: "
        "271\r\n    Custom_Death_Message:\r\n        Normal: \"&b<shooter> shot <victim>\"\r\nM1911:\r\n    "
        "Item_Information:\r\n        Item_Name: \"&e1911\"\r\n";
    const std::string chinese = "\r\n大狙:\r\n    Item_Information:\r\n        Item_Name: \"&e大狙\"";
    return {{"ASCII file", text, "UTF-8"},
            {"UTF-8 file", text + chinese, "UTF-8"},
            {"code page 936 file", gbk(text + chinese), "GBK"}};
}

// A server that reads its files in the charset.
ServerFacts serverReading(const std::string& charset) {
    // Any charset other than "GBK" gives the UTF-8 server.
    return charset == "GBK" ? test::kCodePage936Server : test::kUtf8Server;
}

// One addition waiting for the judge.
struct Added {
    std::string label;
    fs::path file;
    std::string charset;
    // Index into baseFiles() in the hostile tests; FileShapes stores its row index here instead.
    std::size_t baseIndex;
    std::string weapon;                                // the new weapon's key
    std::vector<std::pair<Field, std::string>> typed;  // hostile fields and their typed text
};

// Judges the additions together with the base files and the untouched reference weapon, one Java run per
// charset, and checks that each added file reads as the base plus the new weapon with every typed text intact.
void judgeAdditions(const std::vector<Added>& added, const TempDir& directory) {
    // Every file of one charset goes to a single judgeFiles call, and readings are taken by
    // position in the order pushed: for each base of the charset its bare copy and then its
    // reference, then every addition. With UTF-8 bases 0 and 1, readings 0 to 3 are base 0,
    // reference 0, base 1 and reference 1, and the first addition is reading 4.
    const std::vector<BaseFile> bases = baseFiles();
    for (const std::string charset : {"UTF-8", "GBK"}) {
        std::vector<fs::path> files;
        std::vector<std::size_t> baseOf;
        // The reference: each base with the worked example added under the name REF, nothing hostile.
        for (std::size_t b = 0; b < bases.size(); ++b) {
            if (bases[b].charset != charset) {
                continue;
            }
            // Base and reference each sit alone in a directory of their own, since the addition
            // also looks at the folder's other .yml files for names, as the duplicate tests show.
            const fs::path base = directory.path() / ("base" + std::to_string(b)) / "defaultWeapons.yml";
            fs::create_directories(base.parent_path());
            writeBytes(base, bases[b].bytes);
            const fs::path reference = directory.path() / ("reference" + std::to_string(b)) / "defaultWeapons.yml";
            fs::create_directories(reference.parent_path());
            writeBytes(reference, bases[b].bytes);
            // The reference is the ordinary addable gun under the key REF, added with the real
            // file system and the charset's server. If that plain addition were refused, nothing
            // after it could be compared, so the ASSERT ends the whole judging.
            GunValues values = test::addableGun();
            values[""] = "REF";
            RecordingDesktop desktop;
            addToWeaponsFile(buildGunDefinition(values), desktop, reference, platformFileSystem(),
                             serverReading(charset));
            ASSERT_EQ(desktop.messages, std::vector<std::string>{std::string(messages::kAddDone.text)})
                << bases[b].name;
            files.push_back(base);
            files.push_back(reference);
            baseOf.push_back(b);
        }
        std::vector<const Added*> judged;
        for (const Added& addition : added) {
            if (addition.charset == charset) {
                files.push_back(addition.file);
                judged.push_back(&addition);
            }
        }
        // One reading per file, in the order of files.
        const std::vector<PluginReading> readings = judgeFiles(charset, files);
        std::map<std::size_t, std::pair<PluginReading, PluginReading>> baseReadings;
        // Bases were pushed in pairs, so base i is at 2i and its reference at 2i + 1; both must
        // read, or the comparisons below mean nothing.
        for (std::size_t i = 0; i < baseOf.size(); ++i) {
            const PluginReading& base = readings[2 * i];
            const PluginReading& reference = readings[2 * i + 1];
            ASSERT_TRUE(base.readable) << base.error;
            ASSERT_TRUE(reference.readable) << reference.error;
            baseReadings[baseOf[i]] = {base, reference};
        }
        // Additions follow all the pairs, so the i-th judged addition is at 2 * baseOf.size() + i.
        for (std::size_t i = 0; i < judged.size(); ++i) {
            const Added& addition = *judged[i];
            const PluginReading& reading = readings[2 * baseOf.size() + i];
            const auto& [base, reference] = baseReadings.at(addition.baseIndex);
            ASSERT_TRUE(reading.readable) << addition.label << ": " << reading.error;
            // The weapons, in order, must be the base's followed by the new key alone: the
            // addition may not drop, reorder or add any other weapon.
            std::vector<std::string> expectedWeapons = base.weapons;
            expectedWeapons.push_back(addition.weapon);
            EXPECT_EQ(reading.weapons, expectedWeapons) << addition.label;
            // If a former weapon is missing, at() throws, and gtest reports the exception as a
            // failure of the test.
            for (const std::string& former : base.weapons) {
                EXPECT_EQ(reading.leaves.at(former), base.leaves.at(former)) << addition.label << ", " << former;
            }
            // Checked before at(), so a missing new weapon is one failure and the remaining
            // additions are still judged.
            if (reading.leaves.count(addition.weapon) == 0) {
                ADD_FAILURE() << addition.label << ": the new weapon has no leaves";
                continue;
            }
            // Starting from the reference's leaves means every untyped field must read exactly as
            // it does in the plain addition; only the typed fields are then set to what they
            // should read as.
            std::map<std::string, std::string> expected = reference.leaves.at("REF");
            for (const auto& [field, text] : addition.typed) {
                if (*field.path == '\0') {
                    continue;
                }
                // An empty field is left out, for the plugin's default, unless the plugin cannot do without it.
                if (text.empty() && !findGunNode(field.path)->required) {
                    expected.erase(field.path);
                } else {
                    expected[field.path] = readBack(field, text);
                }
            }
            EXPECT_EQ(reading.leaves.at(addition.weapon), expected) << addition.label;
        }
    }
}

// Either passes a row whether added or refused, yet a refusal's bytes and message and an
// addition's judging are still checked. AddUnlessCodePage936 means Add on the UTF-8 bases and
// Refuse on the GBK one.
enum class Expect { Add, Refuse, Either, AddUnlessCodePage936 };

// Every row runs against every base, so each row yields three additions or refusals. Refusals are
// checked on the spot, and all additions are judged together at the end.
TEST(JudgedAddition, HostileFieldValues) {
    struct Row {
        const char* category;
        Field field;
        std::string value;
        Expect expect;
    };
    // The expectations put the longest accepted key between these lengths: 1000 characters must be
    // added and 1100 refused. longChinese is 3000 copies of two characters, 6000 characters in
    // all.
    const std::string longName(1000, 'n');
    const std::string tooLongName(1100, 'n');
    const std::string longLore(100000, 'l');
    std::string longChinese;
    for (int i = 0; i < 3000; ++i) {
        longChinese += "枪毙";
    }
    const Row rows[] = {
        {"blank before the name", kName, " NEW", Expect::Refuse},
        {"blank after the name", kName, "NEW ", Expect::Refuse},
        {"blanks around a quoted value", kHeldName, "  &eNEW  ", Expect::Add},
        {"blank before a plain value", kDamage, " 4", Expect::Add},
        {"blank after a plain value", kDamage, "4 ", Expect::Add},
        {"tab after a plain value", kDamage, "4\t", Expect::Add},
        {"empty plain value", kSpread, "", Expect::Add},
        {"empty quoted value", kLore, "", Expect::Add},
        {"empty held name, by which the plugin would know no item", kHeldName, "", Expect::Refuse},
        {"tag as the damage", kDamage, "!5", Expect::Refuse},
        {"anchor as the damage", kDamage, "&a 5", Expect::Refuse},
        {"alias as the damage", kDamage, "*a", Expect::Refuse},
        {"sequence entry as the damage", kDamage, "- 5", Expect::Refuse},
        {"flow sequence as the damage", kDamage, "[5]", Expect::Refuse},
        {"flow mapping as the damage", kDamage, "{a: 5}", Expect::Refuse},
        {"block scalar as the damage", kDamage, "|", Expect::Refuse},
        {"folded scalar as the damage", kDamage, ">", Expect::Refuse},
        {"percent sign first", kDamage, "%5", Expect::Refuse},
        {"at sign first", kDamage, "@5", Expect::Refuse},
        {"backquote first", kDamage, "`5", Expect::Refuse},
        {"comment as the damage", kDamage, "#5", Expect::Refuse},
        {"comment after the damage", kDamage, "4 # note", Expect::Refuse},
        {"single-quoted damage", kDamage, "'5'", Expect::Refuse},
        {"double-quoted damage", kDamage, "\"5\"", Expect::Refuse},
        {"question mark first", kDamage, "? 5", Expect::Refuse},
        {"colon and blank inside a plain value", kItemType, "a: b", Expect::Refuse},
        {"colon inside a plain value", kName, "a:b", Expect::Either},
        {"octal damage", kDamage, "010", Expect::Refuse},
        {"boolean item type", kItemType, "yes", Expect::Refuse},
        {"null damage", kDamage, "~", Expect::Refuse},
        {"exponent damage", kDamage, "1e3", Expect::Refuse},
        {"decimal spread", kSpread, "0.5", Expect::Add},
        {"negative recoil", kRecoil, "-4", Expect::Add},
        {"ampersand first in a name", kName, "&NEW", Expect::Refuse},
        {"asterisk first in a name", kName, "*NEW", Expect::Refuse},
        {"exclamation first in a name", kName, "!NEW", Expect::Refuse},
        {"dash and blank first in a name", kName, "- NEW", Expect::Refuse},
        {"dash first in a name", kName, "-NEW", Expect::Either},
        {"hash first in a name", kName, "#NEW", Expect::Refuse},
        {"hash inside a name", kName, "NEW#1", Expect::Add},
        {"comment in a name", kName, "NEW #1", Expect::Refuse},
        {"brackets as a name", kName, "[NEW]", Expect::Refuse},
        {"braces in a name", kName, "NEW{1}", Expect::Either},
        {"colon and blank in a name", kName, "NE: W", Expect::Refuse},
        {"colon in a name", kName, "NE:W", Expect::Either},
        {"apostrophe inside a name", kName, "NE'W", Expect::Add},
        {"quoted name", kName, "\"NEW\"", Expect::Refuse},
        {"single-quoted name", kName, "'NEW'", Expect::Refuse},
        {"backslash in a plain name", kName, "NE\\W", Expect::Add},
        {"colour codes in the held name", kHeldName, "&e&lNEW", Expect::Add},
        {"hash in the held name", kHeldName, "#1 gun", Expect::Add},
        {"indicators in a quoted value", kLore, "&a *b !c |d >e 'f' [g] {h} % @ ` ? - :", Expect::Add},
        {"Chinese death message", kDeathMessage, "&b<shooter> 把 <victim> 枪毙", Expect::Add},
        {"Chinese name", kName, "沙漠之鹰", Expect::Add},
        {"tag on the name", kName, "!!str NEW", Expect::Refuse},
        {"tag inside quotes", kHeldName, "!!str x", Expect::Add},
        {"integer tag on the damage", kDamage, "!!int 5", Expect::Refuse},
        {"anchor on the name", kName, "&a NEW", Expect::Refuse},
        {"merge key as the name", kName, "<<", Expect::Refuse},
        {"merge key as the damage", kDamage, "<<", Expect::Refuse},
        {"escaped slash in the held name", kHeldName, "AK\\/47", Expect::Refuse},
        {"escaped line feed in the held name", kHeldName, "a\\nb", Expect::Refuse},
        {"escaped backslash in the lore", kLore, "a\\\\b", Expect::Refuse},
        {"Windows path in the lore", kLore, "C:\\Users", Expect::Refuse},
        {"hex escape in the held name", kHeldName, "\\x41", Expect::Refuse},
        {"quote inside the held name", kHeldName, "a\"b", Expect::Refuse},
        {"quotes around a word of the death message", kDeathMessage, "say \"hi\"", Expect::Refuse},
        {"ESC in the held name", kHeldName, "a\x1B[0m", Expect::Refuse},
        {"DEL in the lore", kLore, "a\x7F", Expect::Refuse},
        {"NUL in the held name", kHeldName, std::string("a\0b", 3), Expect::Refuse},
        {"bell in the damage", kDamage, "4\a", Expect::Refuse},
        {"C1 control in the held name", kHeldName,
         "a\xC2\x9B"
         "b",
         Expect::Refuse},
        {"next line in the held name", kHeldName,
         "a\xC2\x85"
         "b",
         Expect::Refuse},
        {"line separator in the lore", kLore,
         "a\xE2\x80\xA8"
         "b",
         Expect::Refuse},
        {"tab inside the held name", kHeldName, "a\tb", Expect::Either},
        {"tab inside the name", kName, "NE\tW", Expect::Either},
        {"tab first in a plain value", kDamage, "\t4", Expect::Refuse},
        {"tab alone as a plain value", kDamage, "\t", Expect::Refuse},
        {"U+FFFE in the held name", kHeldName, "a\xEF\xBF\xBE", Expect::Refuse},
        {"zero-width space in the name", kName, "NE\xE2\x80\x8BW", Expect::Refuse},
        {"zero-width space in the held name", kHeldName,
         "a\xE2\x80\x8B"
         "b",
         Expect::Refuse},
        {"soft hyphen in the lore", kLore,
         "a\xC2\xAD"
         "b",
         Expect::Refuse},
        {"byte-order mark in the held name", kHeldName, "\xEF\xBB\xBFx", Expect::Refuse},
        {"CR LF in the lore", kLore, "a\r\nb", Expect::Refuse},
        {"CR LF in the name", kName, "NE\r\nW", Expect::Refuse},
        {"line feed in the death message", kDeathMessage, "a\nb", Expect::Refuse},
        {"CR in the held name", kHeldName, "a\rb", Expect::Refuse},
        {"line break that forges a key", kLore, "x\"\r\n        Item_Name: \"y", Expect::Refuse},
        {"line break that forges an entry", kLore, "x\"\r\n        Evil: \"y", Expect::Refuse},
        {"long name", kName, longName, Expect::Add},
        {"name beyond the reader's key length", kName, tooLongName, Expect::Refuse},
        {"long lore", kLore, longLore, Expect::Add},
        {"long Chinese death message", kDeathMessage, longChinese, Expect::Add},
        {"yes as the name", kName, "yes", Expect::Refuse},
        {"hexadecimal name", kName, "0x1A", Expect::Refuse},
        {"octal name", kName, "010", Expect::Refuse},
        {"null name", kName, "~", Expect::Refuse},
        {"null word as the name", kName, "null", Expect::Refuse},
        {"empty name", kName, "", Expect::Refuse},
        {"date as the name", kName, "2024-01-01", Expect::Refuse},
        {"number as the name", kName, "1911", Expect::Add},
        {"decimal as the name", kName, "1.5", Expect::Either},
        {"NaN as the name", kName, "NaN", Expect::Add},
        {"emoji in the held name", kHeldName, "\xF0\x9F\x98\x80", Expect::AddUnlessCodePage936},
        {"bullet in the name", kName, "NEW\xE2\x80\xA2", Expect::AddUnlessCodePage936},
        {"Korean in the lore", kLore, "\xEC\xB4\x9D", Expect::AddUnlessCodePage936},
        {"euro sign in the lore", kLore,
         "\xE2\x82\xAC"
         "5",
         Expect::AddUnlessCodePage936},
    };

    // Each row and base gets a numbered directory of its own, so every file survives for the one
    // judging pass at the end and no two share a folder.
    TempDir directory;
    const std::vector<BaseFile> bases = baseFiles();
    std::vector<Added> added;
    int number = 0;
    for (std::size_t b = 0; b < bases.size(); ++b) {
        for (const Row& row : rows) {
            const std::string label = std::string(bases[b].name) + ", " + row.category;
            const fs::path file = directory.path() / ("row" + std::to_string(number++)) / "defaultWeapons.yml";
            fs::create_directories(file.parent_path());
            writeBytes(file, bases[b].bytes);
            GunValues values = test::addableGun();
            // Each row's weapon is called NEW unless the row types the name, which type() then
            // writes over it.
            values[""] = "NEW";
            type(values, row.field, row.value);
            RecordingDesktop desktop;
            addToWeaponsFile(buildGunDefinition(values), desktop, file, platformFileSystem(),
                             serverReading(bases[b].charset));
            // Exactly one message, whatever the outcome, so a refusal can never be followed by a
            // partial write message.
            ASSERT_EQ(desktop.messages.size(), 1u) << label;
            const bool wasAdded = desktop.messages[0] == messages::kAddDone.text;
            const bool codePage936 = bases[b].charset == "GBK";
            // AddUnlessCodePage936 is resolved per base: the rows holding it must be added on the
            // UTF-8 bases and refused on the GBK one, where kAddUnencodable is an accepted
            // message.
            const Expect expect =
                row.expect == Expect::AddUnlessCodePage936 ? (codePage936 ? Expect::Refuse : Expect::Add) : row.expect;
            if (expect == Expect::Add) {
                EXPECT_TRUE(wasAdded) << label << ": " << desktop.messages[0];
            } else if (expect == Expect::Refuse) {
                EXPECT_FALSE(wasAdded) << label;
            }
            if (wasAdded) {
                // The key recorded is values[""], the typed name when the row types one, so the
                // judge looks for exactly that key.
                added.push_back({label, file, bases[b].charset, b, values[""], {{row.field, row.value}}});
            } else {
                EXPECT_EQ(readBytes(file), bases[b].bytes) << label;
                // A refusal names what the user can change: the field, or a character the file cannot hold.
                EXPECT_TRUE(refusesField(desktop.messages[0], row.field) ||
                            desktop.messages[0] == messages::kAddUnencodable.text)
                    << label << ": " << desktop.messages[0];
            }
        }
    }
    judgeAdditions(added, directory);
}

// The refusal of the add action, and the warning that "复制结果" gives in its second line.
TEST(JudgedAddition, RefusalSaysWhatYamlWouldDoWithTheField) {
    namespace values = messages::values;
    struct Row {
        Field field;
        std::string value;
        std::string message;
    };
    // Consequence text shared by the fire-rate rows.
    const std::string gunCannotFire = "枪无法开火,每次开枪都会在聊天栏报错";
    // Each expected message is built by valueRefusal from a template and its fill-ins: the label,
    // and for range rows the typed value, a consequence and the bounds, as kZoom with "11" fills
    // in 1 and 10.
    const Row rows[] = {
        {kName, " NEW", valueRefusal(values::kBlanksAtEnds, {"枪械名称"})},
        {kName, "yes", valueRefusal(values::kReadAsOther, {"枪械名称", "yes", "true"})},
        {kName, "010", valueRefusal(values::kReadAsOctal, {"枪械名称", "010", "8"})},
        {kName, "NE\r\nW", valueRefusal(values::kLineBreak, {"枪械名称"})},
        {kHeldName, "AK\\/47", valueRefusal(values::kQuoteOrBackslash, {"枪械手持名称"})},
        {kDamage, "!5", valueRefusal(values::kStructureFirst, {"枪械威力", "!"})},
        {kDamage, "4 # note", valueRefusal(values::kComment, {"枪械威力"})},
        {kItemType, "a: b", valueRefusal(values::kColon, {"枪械显示物品ID"})},
        {kLore, "a\x7F", valueRefusal(values::kControl, {"枪械介绍"})},
        {kLore, "a\r\nb", valueRefusal(values::kLineBreak, {"枪械介绍"})},
        {kDeathMessage, "a\"b", valueRefusal(values::kQuoteOrBackslash, {"使用枪械K人死亡后的广播信息"})},
        {kZoom, "&x 5", valueRefusal(values::kStructureFirst, {"瞄准的大小", "&"})},
        {kSpread, "\t4", valueRefusal(values::kTabFirst, {"子弹精准度"})},
        {kSpeed, "-1", valueRefusal(values::kBelowLeast, {"射程", "-1", "射出去的东西会往后飞", "0"})},
        {kDamage, "-5", valueRefusal(values::kBelowLeast, {"枪械威力", "-5", "插件会把它当作 0,枪没有伤害", "0"})},
        {kZoom, "11", valueRefusal(values::kOutOfRange, {"瞄准的大小", "11", "插件不会开镜", "1", "10"})},
        {kShotDelay, "-1", valueRefusal(values::kBelowLeast, {"开火间隔", "-1", "插件会把它当作 0,开枪没有间隔", "0"})},
        {kShotDelayBursts, "0.5", valueRefusal(values::kNotWholeNumber, {"开火间隔", "0.5", "开枪没有间隔"})},
        {kFireRate, "17", valueRefusal(values::kOutOfRange, {"射速", "17", gunCannotFire, "1", "16"})},
        {kFireRate, "0", valueRefusal(values::kOutOfRange, {"射速", "0", gunCannotFire, "1", "16"})},
        {kFireRate, "8.5", valueRefusal(values::kNotWholeNumber, {"射速", "8.5", gunCannotFire})},
        {kFireRate, "", valueRefusal(values::kRequired, {"射速", "", gunCannotFire})},
        {kShotsPerBurst, "0", valueRefusal(values::kBelowLeast, {"每次点射发数", "0", "点一下什么也射不出去", "1"})},
        {kShotsPerBurst, "", valueRefusal(values::kRequired, {"每次点射发数", "", "点一下什么也射不出去"})},
        {kBurstShotDelay, "-2",
         valueRefusal(values::kBelowLeast, {"点射间隔", "-2", "插件会把它当作 0,一次点射的几发会同时射出", "0"})},
    };
    // Each row starts from a one-line file without a line break, which must come back unchanged.
    for (const Row& row : rows) {
        TempDir directory;
        const fs::path file = directory.path() / "defaultWeapons.yml";
        writeBytes(file, "A: 1");
        GunValues values = test::addableGun();
        // The other modes' required fields hold valid values first, so only the typed field can
        // cause the refusal; the rows that type an empty fire rate or burst count overwrite these
        // and expect kRequired.
        values["Fully_Automatic.Fire_Rate"] = "10";
        values["Burstfire.Shots_Per_Burst"] = "3";
        type(values, row.field, row.value);
        const std::string definition = buildGunDefinition(values);
        RecordingDesktop desktop;
        // No file system or server given, so the defaults are used.
        addToWeaponsFile(definition, desktop, file);
        EXPECT_EQ(desktop.messages, std::vector<std::string>{row.message}) << row.value;
        EXPECT_EQ(readBytes(file), "A: 1") << row.value;

        RecordingDesktop copied;
        // The copy action takes the same refused definition: the clipboard gets it whole. Its
        // message is kCopyDone, a CR LF, kCopyWarning and the refusal's sentence.
        copyResult(definition, copied);
        // Cuts off as many characters as kNotWritten has, leaving the refusal sentence that the
        // copy warning must repeat.
        const std::string sentence = row.message.substr(0, row.message.size() - messages::kNotWritten.size());
        EXPECT_EQ(copied.messages, std::vector<std::string>{std::string(messages::kCopyDone.text) + "\r\n" +
                                                            std::string(messages::kCopyWarning) + sentence})
            << row.value;
        EXPECT_EQ(copied.clipboard, definition) << row.value;
    }
}

// Random text in the four text fields, the bases taken in turn; every added record is judged
// against the plugin's reader, and every refused one must leave its file untouched.
TEST(JudgedAddition, GeneratedRecords) {
    // Characters that mean something to YAML, blanks, a few that the reader refuses, and Chinese.
    const std::vector<std::string> alphabet = {"a",
                                               "B",
                                               "1",
                                               "0",
                                               "-",
                                               "?",
                                               ":",
                                               ",",
                                               "[",
                                               "]",
                                               "{",
                                               "}",
                                               "#",
                                               "&",
                                               "*",
                                               "!",
                                               "|",
                                               ">",
                                               "'",
                                               "\"",
                                               "%",
                                               "@",
                                               "`",
                                               "\\",
                                               " ",
                                               " ",
                                               "\t",
                                               "~",
                                               "<<",
                                               "x",
                                               ".",
                                               "枪",
                                               "械",
                                               "。",
                                               "\xEF\xBC\x81",
                                               "\r\n",
                                               "\n",
                                               "\x1B",
                                               "\xE2\x80\x8B",
                                               "\\/",
                                               "\\n",
                                               "yes",
                                               "0x",
                                               "&e",
                                               ": ",
                                               " #"};
    // A fixed seed gives the same records on each run with one standard library, so a failing
    // label names a record that can be produced again. mt19937's sequence is fixed by the
    // standard, but the distributions' mapping may differ between libraries.
    std::mt19937 random(20261211);
    const auto randomText = [&](std::size_t maxLength) {
        std::string text;
        // The length counts draws, not bytes, from zero to maxLength inclusive, so an empty text
        // is possible and a "\r\n" draw counts as one.
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, maxLength)(random);
        for (std::size_t i = 0; i < length; ++i) {
            text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        }
        return text;
    };
    // The text fields: what YAML makes of hostile characters; the number fields have a table of their own.
    const Field fields[] = {kName, kHeldName, kLore, kDeathMessage};

    TempDir directory;
    const std::vector<BaseFile> bases = baseFiles();
    std::vector<Added> added;
    constexpr int kRecords = 3000;
    int refused = 0;
    for (int record = 0; record < kRecords; ++record) {
        // Records cycle through the three bases, 1000 each.
        const std::size_t b = static_cast<std::size_t>(record) % bases.size();
        const fs::path file = directory.path() / ("record" + std::to_string(record)) / "defaultWeapons.yml";
        fs::create_directories(file.parent_path());
        writeBytes(file, bases[b].bytes);
        GunValues values = test::addableGun();
        std::vector<std::pair<Field, std::string>> typed;
        for (const Field& field : fields) {
            std::string text = randomText(6);
            if (std::string_view(field.path).empty()) {
                // The record number prefix keeps the name from matching AK47, M1911 or the Chinese
                // weapon of the bases; the random tail can still get it refused.
                text = "W" + std::to_string(record) + text;  // never the name of a former weapon
            }
            // type() also sets the fire mode each time, to single shot for all four of these
            // fields.
            type(values, field, text);
            typed.emplace_back(field, text);
        }
        RecordingDesktop desktop;
        addToWeaponsFile(buildGunDefinition(values), desktop, file, platformFileSystem(),
                         serverReading(bases[b].charset));
        const std::string label = "record " + std::to_string(record) + " (" + bases[b].name + ")";
        ASSERT_EQ(desktop.messages.size(), 1u) << label;
        // Random text has no expected outcome, so refusals are only counted and checked for
        // unchanged bytes; each addition goes to the judge with all four of its typed texts.
        if (desktop.messages[0] == messages::kAddDone.text) {
            added.push_back({label, file, bases[b].charset, b, values[""], typed});
        } else {
            ++refused;
            EXPECT_EQ(readBytes(file), bases[b].bytes) << label;
        }
    }
    // The alphabet is hostile, yet plenty of records must still get through.
    EXPECT_GT(added.size(), kRecords / 20u);
    EXPECT_GT(refused, kRecords / 20);
    judgeAdditions(added, directory);
}

// The same definition is added to files of many shapes. Accepted ones must gain exactly the
// definition's bytes and still read, with every former weapon unchanged. Refused ones keep their
// bytes and get the row's message.
TEST(JudgedAddition, FileShapes) {
    // Built once by an immediately called lambda; the definition named M4A1 goes into every row's
    // file.
    const std::string gun = buildGunDefinition([] {
        GunValues values = test::addableGun();
        values[""] = "M4A1";
        return values;
    }());
    struct Row {
        const char* name;
        std::string former;
        std::string message;  // empty when the definition is to be added
        std::string charset = "UTF-8";
    };
    const std::string duplicate(messages::kAddDuplicateName.text);
    const std::string shape(messages::kAddUnsupportedFileShape.text);
    // broken(n) fills a line number into kAddBrokenFile; the tab-indented row expects 4, the line
    // holding the tab.
    const auto broken = [](int line) { return filledIn(messages::kAddBrokenFile.text, std::to_string(line)); };
    // Rows with an empty message must be added. The duplicate rows show that a key is compared
    // after YAML reads it, through quotes, escapes, tags, anchors, aliases and explicit keys.
    const Row rows[] = {
        {"comments", "# weapons\r\nA:  # first\r\n    b: 1 # one\r\n# end", ""},
        {"LF line ends", "A:\n    b: 1\nB:\n    c: 2\n", ""},
        {"CR LF line ends", "A:\r\n    b: 1\r\n", ""},
        {"CR-only line ends", "A:\r    b: 1\rB: 2\r", ""},
        {"no final line break", "A:\r\n    b: 1", ""},
        {"last line a comment without a line break", "A: 1\r\n# end", ""},
        {"empty file", "", ""},
        {"comments only", "# nothing yet\r\n", ""},
        {"document start marker", "---\r\nA: 1\r\n", ""},
        {"document start marker alone", "--- # weapons\r\n", ""},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "A: 1\r\n",
         ""},
        {"block scalar at the end", "A:\r\n    lore: |\r\n        text\r\n", ""},
        {"block scalar at the end without a line break", "A:\r\n    lore: >\r\n        text", shape},
        {"indentless sequence at the end", "A:\r\n- x\r\n- y", ""},
        {"quoted keys", "\"A\": 1\r\n'B': 2\r\n", ""},
        {"CR-only duplicate", "A: 1\rM4A1:\r    b: 1\r", duplicate},
        {"escaped quoted key", "\"M\\x34A1\": 1\r\n", duplicate},
        {"unicode escape in a quoted key", "\"M4\\u00411\": 1\r\n", duplicate},
        {"single-quoted key", "'M4A1': 1\r\n", duplicate},
        {"tagged key", "!!str M4A1: 1\r\n", duplicate},
        {"anchored key", "&w M4A1: 1\r\n", duplicate},
        {"aliased key", "A: &n M4A1\r\n*n : 1\r\n", duplicate},
        {"explicit key", "? M4A1\r\n: 1\r\n", duplicate},
        {"flow style", "{A: {b: 1}, B: 2}\r\n", shape},
        {"flow style with the name", "{M4A1: 1}", shape},
        {"indented top level", "  A:\r\n      b: 1\r\n  B: 2\r\n", shape},
        {"document end marker", "A: 1\r\n...\r\n", shape},
        {"two documents", "A: 1\r\n---\r\nB: 2\r\n", shape},
        {"a list at the top", "- A\r\n- B\r\n", shape},
        {"tab as indentation", "A:\r\n    b: 1\r\nB:\r\n\tc: 2\r\n", broken(4)},
        {"unclosed quote at the end", "A: 1\r\nB: \"open", broken(2)},
        {"unclosed flow mapping at the end", "A: 1\r\nB: {c: 1", broken(2)},
        {"DEL in a comment", "A: 1\r\n# \x7F\r\nB: 2", broken(2)},
        {"bad indentation", "A:\r\n    b: 1\r\n  c: 2\r\n", broken(3)},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "A\0:\0 \0"
                     "1\0",
                     10),
         std::string(messages::kAddWideEncodingFile.text)},
    };
    TempDir directory;
    std::vector<Added> added;
    std::vector<PluginReading> formerReadings;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path file = directory.path() / ("shape" + std::to_string(i)) / "defaultWeapons.yml";
        fs::create_directories(file.parent_path());
        writeBytes(file, row.former);
        RecordingDesktop desktop;
        addToWeaponsFile(gun, desktop, file);
        const std::string expected = row.message.empty() ? std::string(messages::kAddDone.text) : row.message;
        EXPECT_EQ(desktop.messages, std::vector<std::string>{expected}) << row.name;
        if (row.message.empty()) {
            // The file must be exactly the former bytes followed by the definition, with nothing
            // inserted, even where the former text ends without a line break or with CR-only
            // endings.
            EXPECT_EQ(readBytes(file), row.former + gun) << row.name;
            added.push_back({row.name, file, row.charset, i, "M4A1", {}});
        } else {
            EXPECT_EQ(readBytes(file), row.former) << row.name;
        }
    }
    // The judge reads each added file: the former weapons and then M4A1.
    std::vector<fs::path> files;
    for (const Added& addition : added) {
        // The former bytes are written beside the file, so the judge reads before and after in the
        // same run.
        const fs::path former = addition.file.parent_path() / "former.yml.txt";
        writeBytes(former, rows[addition.baseIndex].former);
        files.push_back(former);
        files.push_back(addition.file);
    }
    // Readings come in pairs: the former at 2i, the file after the addition at 2i + 1.
    const std::vector<PluginReading> readings = judgeFiles("UTF-8", files);
    for (std::size_t i = 0; i < added.size(); ++i) {
        const PluginReading& former = readings[2 * i];
        const PluginReading& after = readings[2 * i + 1];
        ASSERT_TRUE(former.readable) << added[i].label << ": " << former.error;
        ASSERT_TRUE(after.readable) << added[i].label << ": " << after.error;
        std::vector<std::string> expected = former.weapons;
        expected.push_back("M4A1");
        EXPECT_EQ(after.weapons, expected) << added[i].label;
        for (const std::string& weapon : former.weapons) {
            EXPECT_EQ(after.leaves.at(weapon), former.leaves.at(weapon)) << added[i].label;
        }
        // Both at() calls must find their key, so the new weapon must be there with its held name.
        EXPECT_EQ(after.leaves.at("M4A1").at("Item_Information.Item_Name"), "&eM4A1") << added[i].label;
    }
}

// The addition takes the charset the server reads the file in, whatever the file's bytes would suggest; a file
// whose text is in the other charset, which already shows as garbage in the game, takes nothing.
TEST(JudgedAddition, CharsetOfTheServer) {
    GunValues values = test::addableGun();
    values[""] = "史诗";
    const std::string chinese = buildGunDefinition(values);
    // ServerFacts holds an optional version and the platform; nullopt stands for a server whose
    // version is unknown.
    const ServerFacts unknownOnLinux{std::nullopt, Platform::Unix};
    const ServerFacts unknownOnWindows{std::nullopt, Platform::Windows};
    const ServerFacts paperOnWindows{ServerVersion{1, 16, 5}, Platform::Windows};
    struct Row {
        const char* name;
        ServerFacts server;
        std::string former;
        std::string appended;  // the bytes expected after the former ones, in the charset below
        std::string charset;   // the server's
        std::string message;   // of a refusal, which leaves the file as it was
    };
    const std::string stock = "AK-47:\r\n    Item_Information:\r\n        Item_Name: \"&eAK-47\"\r\n";
    // 沙漠之鹰 in code page 936 is also valid UTF-8, and 史诗 in UTF-8 is also valid code page 936.
    const std::string desertEagle = "沙漠之鹰:\r\n    Item_Information:\r\n        Item_Name: \"&e沙漠之鹰\"\r\n";
    const std::string french =
        "Epee:\r\n    Item_Information:\r\n        Item_Lore: \"§6Épée §elégendaire|§7Forgée à la main\"\r\n";
    const std::string latin1 = "Cafe:\r\n    Item_Information:\r\n        Item_Lore: \"Caf\xE9 au lait\"\r\n";
    const std::string notUtf8(messages::kAddFileNotUtf8.text);
    const std::string notCodePage936(messages::kAddFileNotCodePage936.text);
    // Accepted rows expect the definition appended in the server's charset, gbk(chinese) for GBK
    // servers and the UTF-8 bytes otherwise; refusals expect no appended bytes and their message.
    const Row rows[] = {
        {"1.12.2 on Windows, stock ASCII file", test::kUtf8Server, stock, chinese, "UTF-8", ""},
        {"1.16.5 on Windows, stock ASCII file", paperOnWindows, stock, chinese, "UTF-8", ""},
        {"1.8.8 on Windows, stock ASCII file", test::kCodePage936Server, stock, gbk(chinese), "GBK", ""},
        {"unknown on Windows, stock ASCII file", unknownOnWindows, stock, gbk(chinese), "GBK", ""},
        {"unknown on Linux, stock ASCII file", unknownOnLinux, stock, chinese, "UTF-8", ""},
        {"unknown on Linux, UTF-8 French lore with colour codes", unknownOnLinux, french, chinese, "UTF-8", ""},
        {"unknown on Windows, UTF-8 French lore with colour codes", unknownOnWindows, french, chinese, "UTF-8", ""},
        {"unknown on Linux, Latin-1 lore", unknownOnLinux, latin1, chinese, "UTF-8", ""},
        {"1.8.8 on Windows, code page 936 file", test::kCodePage936Server, gbk(desertEagle + "B: \"大狙\"\r\n"),
         gbk(chinese), "GBK", ""},
        {"1.8.8 on Windows, code page 936 bytes that are valid UTF-8", test::kCodePage936Server, gbk(desertEagle),
         gbk(chinese), "GBK", ""},
        {"1.8.8 on Windows, code page 936 file with a stray byte", test::kCodePage936Server,
         gbk(desertEagle) + "# \xFF\r\n", gbk(chinese), "GBK", ""},
        {"unknown on Windows, UTF-8 file", unknownOnWindows, desertEagle, chinese, "UTF-8", ""},
        {"1.12.2 on Windows, UTF-8 bytes that are valid code page 936", test::kUtf8Server, "A: \"史诗\"\r\n", chinese,
         "UTF-8", ""},
        {"1.12.2 on Windows, code page 936 file", test::kUtf8Server, gbk(desertEagle), "", "", notUtf8},
        {"unknown on Linux, code page 936 file", unknownOnLinux, gbk(desertEagle + "B: \"大狙\"\r\n"), "", "", notUtf8},
        {"1.8.8 on Windows, UTF-8 file", test::kCodePage936Server, desertEagle, "", "", notCodePage936},
        {"1.8.8 on Windows, UTF-8 French lore", test::kCodePage936Server, french, "", "", notCodePage936},
        // The server reads the Latin-1 byte as U+FFFD; the error it stops at is the tab on line 5.
        {"unknown on Linux, Latin-1 lore and a format error", unknownOnLinux, latin1 + "B:\r\n\tc: 1\r\n", "", "",
         filledIn(messages::kAddBrokenFile.text, "5")},
    };
    TempDir directory;
    std::map<std::string, std::vector<fs::path>> judged;  // by charset: the former bytes, then the file after
    // Parallel to judged: the i-th row of a charset owns readings 2i and 2i + 1 of that charset's
    // run.
    std::map<std::string, std::vector<const Row*>> judgedRows;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path file = directory.path() / ("charset" + std::to_string(i)) / "defaultWeapons.yml";
        fs::create_directories(file.parent_path());
        writeBytes(file, row.former);
        // Accepted rows add twice and refused rows once. The expected bytes hold only one appended
        // definition, so the second addition must recognise the first and append nothing.
        for (int addition = 0; addition < (row.message.empty() ? 2 : 1); ++addition) {
            RecordingDesktop desktop;
            addToWeaponsFile(chinese, desktop, file, platformFileSystem(), row.server);
            // The second addition finds the first one's name, in whichever charset it went in.
            const std::string expected = !row.message.empty() ? row.message
                                         : addition == 0      ? std::string(messages::kAddDone.text)
                                                              : std::string(messages::kAddDuplicateName.text);
            EXPECT_EQ(desktop.messages, std::vector<std::string>{expected}) << row.name;
        }
        EXPECT_EQ(readBytes(file), row.former + row.appended) << row.name;
        if (row.message.empty()) {
            const fs::path former = file.parent_path() / "former.yml.txt";
            writeBytes(former, row.former);
            judged[row.charset].push_back(former);
            judged[row.charset].push_back(file);
            judgedRows[row.charset].push_back(&row);
        }
    }
    // The plugin's reader, decoding as the server does, reads every former weapon unchanged and the new one intact.
    for (const auto& [charset, files] : judged) {
        const std::vector<PluginReading> readings = judgeFiles(charset, files);
        for (std::size_t i = 0; i < judgedRows[charset].size(); ++i) {
            const Row& row = *judgedRows[charset][i];
            const PluginReading& former = readings[2 * i];
            const PluginReading& after = readings[2 * i + 1];
            ASSERT_TRUE(former.readable) << row.name << ": " << former.error;
            ASSERT_TRUE(after.readable) << row.name << ": " << after.error;
            std::vector<std::string> weapons = former.weapons;
            weapons.push_back("史诗");
            EXPECT_EQ(after.weapons, weapons) << row.name;
            for (const std::string& weapon : former.weapons) {
                EXPECT_EQ(after.leaves.at(weapon), former.leaves.at(weapon)) << row.name;
            }
            // The death message must read back exactly as typed, which shows the bytes went in the
            // charset the judge decodes with.
            EXPECT_EQ(after.leaves.at("史诗").at("Custom_Death_Message.Normal"), values["Custom_Death_Message.Normal"])
                << row.name;
        }
    }
}

TEST(PlanAddition, UnknownWindowsServerTakesCodePage936ForAnAsciiFileUnlessTheFolderIsUtf8) {
    GunValues values = test::addableGun();
    values[""] = "大狙";
    const std::string definition = buildGunDefinition(values);
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    writeBytes(weapons, "A: 1\r\n");
    // One reader of the file serves every call; the plan's bytes are what the addition would
    // append.
    const FileReader reader = plainFileReader(weapons);

    const ServerFacts unknownOnWindows{std::nullopt, Platform::Windows};
    // Unknown version on Windows turns an ASCII-only file's addition into code page 936 bytes; on
    // Unix the same file takes the UTF-8 definition unchanged.
    EXPECT_EQ(planAddition(reader, definition, weapons, unknownOnWindows).bytes, gbk(definition));
    EXPECT_EQ(planAddition(reader, definition, weapons, {std::nullopt, Platform::Unix}).bytes, definition);

    // A .yml file beside the weapons file, holding non-ASCII UTF-8, switches the unknown Windows
    // server to UTF-8, so the plan looks at the folder and not only at the file.
    writeBytes(directory.path() / "other.yml", "B:\r\n    Item_Name: \"&e步枪\"\r\n");
    EXPECT_EQ(planAddition(reader, definition, weapons, unknownOnWindows).bytes, definition);
    // A server whose version is known reads what it reads, whatever the folder holds.
    EXPECT_EQ(planAddition(reader, definition, weapons, test::kCodePage936Server).bytes, gbk(definition));
}

// Names are checked against the folder's other .yml files that the plugin can load, and a refusal
// names the file that holds the name.
TEST(AddToWeaponsFile, NameHeldByAnotherFileOfTheFolderIsADuplicate) {
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    writeBytes(weapons, "A: 1\r\n");
    // The name is single-quoted there, and still counts once YAML reads the key.
    writeBytes(directory.path() / "rifles.yml", "'M4A1':\r\n    b: 1\r\n");
    writeBytes(directory.path() / "broken.yml", "M1911:\r\n\tb: 1\r\n");  // the plugin loads nothing from it
    writeBytes(directory.path() / "notes.txt", "AK47:\r\n");              // not a weapons file
    // Each call adds to the same weapons file with the default file system and returns the
    // messages it produced.
    const auto add = [&](const std::string& name) {
        RecordingDesktop desktop;
        addToWeaponsFile(test::gunNamed(name), desktop, weapons);
        return desktop.messages;
    };
    // The refusal names rifles.yml, and neither file changes.
    EXPECT_EQ(add("M4A1"), std::vector<std::string>{filledIn(messages::kAddDuplicateInOtherFile.text, "rifles.yml")});
    EXPECT_EQ(readBytes(weapons), "A: 1\r\n");
    EXPECT_EQ(readBytes(directory.path() / "rifles.yml"), "'M4A1':\r\n    b: 1\r\n");
    // broken.yml is not counted, so M1911 is added, and notes.txt is not a .yml file, so AK47 is
    // added after it.
    EXPECT_EQ(add("M1911"), std::vector<std::string>{std::string(messages::kAddDone.text)});
    EXPECT_EQ(add("AK47"), std::vector<std::string>{std::string(messages::kAddDone.text)});
}

// Where the plugin looks for a node's value once its reader has constructed it (the plugin sorts every value by its
// Java type and reads each node from one table only).
enum class Holds { WholeNumber, AnyNumber, ItemText, Text, Projectile };

// What the plugin holds of a value: a number's or a text's form, or "0" where the node's table finds nothing.
std::string pluginHolds(Holds holds, const std::string& type, const std::string& value) {
    // Models where the plugin looks for each kind of value, so a typed value counts only if the
    // reader's Java type lands in the node's table.
    switch (holds) {
        case Holds::WholeNumber:
            // Any type but Integer counts as nothing found, so a Long read from "2147483648" gives
            // "0".
            return type == "Integer" ? value : "0";
        case Holds::AnyNumber:
            // Goes through stod and to_string, so "1.50" and "1e3" become "1.500000" and
            // "1000.000000", the form number() gives the rows.
            return type == "Integer" || type == "Double" ? std::to_string(std::stod(value)) : "0";
        case Holds::ItemText:
            // Item text is kept whatever type the reader gave it.
            return value;
        case Holds::Text:
            return type == "String" ? value : "";
        case Holds::Projectile: {
            // Projectile text is lowercased, so "ARROW" is held as "arrow"; any type but String
            // gives empty.
            std::string lower = type == "String" ? value : "";
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            return lower;
        }
    }
    // Reached only for a value outside the enum.
    return {};
}

// Types one field at a time into an otherwise valid gun, then either expects a refusal naming the
// field or judges what the plugin would hold. The fire mode's module switches and the shot delay
// are checked along with it.
TEST(JudgedAddition, EveryFieldTypedAsTheUserWouldIsHeldAsMeantOrRefused) {
    struct Row {
        Field field;
        Holds holds;
        std::string typed;
        std::optional<std::string> meant;  // what the plugin must hold once added; nothing where it must refuse
        bool scopeOn = true;
        bool ammoOn = true;
    };
    // Formats through std::to_string as pluginHolds does for AnyNumber, so both sides carry six
    // decimals.
    const auto number = [](double value) { return std::optional<std::string>(std::to_string(value)); };
    // An empty optional: the row must be refused.
    const std::optional<std::string> refused;
    using H = Holds;
    // A row passes once added when pluginHolds gives meant, as kDamage "0x1F" read as Integer 31
    // gives "31", and "2147483648" must be refused since it would no longer be an Integer.
    const Row rows[] = {
        // Whole numbers: every form YAML 1.1 reads as the number typed, and the edges of the working range.
        {kDamage, H::WholeNumber, "4", "4"},
        {kDamage, H::WholeNumber, "+4", "4"},
        {kDamage, H::WholeNumber, "0", "0"},
        {kDamage, H::WholeNumber, "2147483647", "2147483647"},
        {kDamage, H::WholeNumber, "1_000", "1000"},
        {kDamage, H::WholeNumber, "0x1F", "31"},
        {kDamage, H::WholeNumber, " 4", "4"},
        {kDamage, H::WholeNumber, "", "0"},
        {kDamage, H::WholeNumber, "4.5", refused},
        {kDamage, H::WholeNumber, "4.0", refused},
        {kDamage, H::WholeNumber, "4a", refused},
        {kDamage, H::WholeNumber, "十", refused},
        {kDamage, H::WholeNumber, "\xEF\xBC\x94", refused},  // a full-width 4
        {kDamage, H::WholeNumber, "4,5", refused},
        {kDamage, H::WholeNumber, "09", refused},
        {kDamage, H::WholeNumber, "010", refused},
        {kDamage, H::WholeNumber, "99999999999", refused},
        {kDamage, H::WholeNumber, "2147483648", refused},
        {kDamage, H::WholeNumber, "-1", refused},
        {kDamage, H::WholeNumber, "1e3", refused},
        {kDamage, H::WholeNumber, "1:30", refused},
        {kDamage, H::WholeNumber, "~", refused},
        {kSpeed, H::WholeNumber, "0", "0"},
        {kSpeed, H::WholeNumber, "1001", "1001"},
        {kSpeed, H::WholeNumber, "2147483647", "2147483647"},
        {kSpeed, H::WholeNumber, "-1", refused},
        {kSpeed, H::WholeNumber, "0.5", refused},
        {kAmount, H::WholeNumber, "1", "1"},
        {kAmount, H::WholeNumber, "12", "12"},
        {kAmount, H::WholeNumber, "", refused},
        {kAmount, H::WholeNumber, "0", "0"},  // fires nothing: a real server's jetpack flies by its recoil alone
        {kAmount, H::WholeNumber, "-1", refused},
        {kAmount, H::WholeNumber, "1.5", refused},
        {kRecoil, H::WholeNumber, "0", "0"},
        {kRecoil, H::WholeNumber, "-3", "-3"},
        {kRecoil, H::WholeNumber, "0.5", refused},
        {kZoom, H::WholeNumber, "1", "1"},
        {kZoom, H::WholeNumber, "10", "10"},
        {kZoom, H::WholeNumber, "0", refused},
        {kZoom, H::WholeNumber, "-1", refused},
        {kZoom, H::WholeNumber, "11", refused},
        {kZoom, H::WholeNumber, "5.0", refused},
        {kZoom, H::WholeNumber, "", refused},
        {kReloadAmount, H::WholeNumber, "1", "1"},
        {kReloadAmount, H::WholeNumber, "0", refused},
        {kReloadAmount, H::WholeNumber, "", refused},
        {kReloadDuration, H::WholeNumber, "0", "0"},
        {kReloadDuration, H::WholeNumber, "", "0"},
        {kReloadDuration, H::WholeNumber, "3s", refused},
        {kReloadDuration, H::WholeNumber, "-1", refused},
        // Any number: decimals in every form YAML 1.1 reads as the number typed.
        {kSpread, H::AnyNumber, "1.50", number(1.5)},
        {kSpread, H::AnyNumber, ".5", number(0.5)},
        {kSpread, H::AnyNumber, "0.10", number(0.1)},
        {kSpread, H::AnyNumber, "3", number(3)},
        {kSpread, H::AnyNumber, "09", refused},  // text to the reader: no point, no exponent
        {kSpread, H::AnyNumber, "1e3", number(1000)},
        {kSpread, H::AnyNumber, "-0.5", number(-0.5)},
        {kSpread, H::AnyNumber, "010", refused},
        {kSpread, H::AnyNumber, "1,5", refused},
        {kSpread, H::AnyNumber, "abc", refused},
        {kSpread, H::AnyNumber, ".inf", refused},
        {kSpread, H::AnyNumber, "99999999999", refused},
        // Items: ids, ids with data, material names.
        {kItemType, H::ItemText, "418", "418"},
        {kItemType, H::ItemText, "351~4", "351~4"},
        {kItemType, H::ItemText, "DIAMOND_HOE", "DIAMOND_HOE"},
        {kItemType, H::ItemText, "", refused},
        {kItemType, H::ItemText, "yes", refused},
        {kItemType, H::ItemText, "010", refused},
        {kItemType, H::ItemText, "0x1A2", refused},
        {kItemType, H::ItemText, "418~99999", refused},
        {kItemType, H::ItemText, "a b", refused},
        {kAmmoItem, H::ItemText, "341", "341"},
        {kAmmoItem, H::ItemText, "", refused},
        {kAmmoItem, H::ItemText, "", "null", true, false},  // unused while ammunition is off: not written
        {kZoom, H::WholeNumber, "", "null", false, true},   // unused while the scope is off: not written
        // A single shot: the delay between shots, written only when filled.
        {kShotDelay, H::WholeNumber, "0", "0"},
        {kShotDelay, H::WholeNumber, "2147483647", "2147483647"},
        {kShotDelay, H::WholeNumber, "", "null"},
        {kShotDelay, H::WholeNumber, "-1", refused},
        {kShotDelay, H::WholeNumber, "0.5", refused},
        {kShotDelay, H::WholeNumber, "5s", refused},
        {kShotDelay, H::WholeNumber, "+4", "4"},
        {kShotDelay, H::WholeNumber, "1_000", "1000"},
        {kShotDelay, H::WholeNumber, "0x10", "16"},
        // Fully automatic: a fire rate of 1 to 16, and no shot delay whatever was typed.
        {kFireRate, H::WholeNumber, "1", "1"},
        {kFireRate, H::WholeNumber, "16", "16"},
        {kFireRate, H::WholeNumber, "0", refused},
        {kFireRate, H::WholeNumber, "17", refused},
        {kFireRate, H::WholeNumber, "-1", refused},
        {kFireRate, H::WholeNumber, "8.5", refused},
        {kFireRate, H::WholeNumber, "16.0", refused},
        {kFireRate, H::WholeNumber, "", refused},
        {kFireRate, H::WholeNumber, "010", refused},
        {kFireRate, H::WholeNumber, "+4", "4"},
        {kFireRate, H::WholeNumber, "1_0", "10"},
        {kFireRate, H::WholeNumber, "0x10", "16"},
        {kShotDelayAutomatic, H::WholeNumber, "3", "null"},
        {kShotDelayAutomatic, H::WholeNumber, "4.5", "null"},
        // Bursts: at least one shot a burst, delays of whole ticks from 0.
        {kShotsPerBurst, H::WholeNumber, "1", "1"},
        {kShotsPerBurst, H::WholeNumber, "2147483647", "2147483647"},
        {kShotsPerBurst, H::WholeNumber, "0", refused},
        {kShotsPerBurst, H::WholeNumber, "-3", refused},
        {kShotsPerBurst, H::WholeNumber, "2.5", refused},
        {kShotsPerBurst, H::WholeNumber, "", refused},
        {kShotsPerBurst, H::WholeNumber, "+4", "4"},
        {kBurstShotDelay, H::WholeNumber, "0", "0"},
        {kBurstShotDelay, H::WholeNumber, "", "0"},
        {kBurstShotDelay, H::WholeNumber, "-1", refused},
        {kBurstShotDelay, H::WholeNumber, "1.5", refused},
        {kBurstShotDelay, H::WholeNumber, "1_000", "1000"},
        {kShotDelayBursts, H::WholeNumber, "0", "0"},
        {kShotDelayBursts, H::WholeNumber, "-1", refused},
        {kShotDelayBursts, H::WholeNumber, "0x10", "16"},
        {kProjectile, H::Projectile, "snowball", "snowball"},
        {kProjectile, H::Projectile, "ARROW", "arrow"},
        {kProjectile, H::Projectile, "laser", refused},
        // Texts in quotes hold whatever YAML can carry.
        {kLore, H::Text, "yes", "yes"},
        {kLore, H::Text, "4.5|010|~", "4.5|010|~"},
        {kHeldName, H::Text, "&e&l10", "&e&l10"},
        {kHeldName, H::Text, "▶AK", refused},  // the plugin takes a held name with ▶ for an attachment
        // Values of the kind that servers' weapon files hold, each in its own field.
        {kHeldName, H::Text, "&6AK-47 &7«30»", "&6AK-47 &7«30»"},
        {kLore, H::Text, "&eAn assault rifle.|&7Damage: 8", "&eAn assault rifle.|&7Damage: 8"},
        {kDeathMessage, H::Text, "&4<shooter> &7shot &c<victim> &7with an AK-47",
         "&4<shooter> &7shot &c<victim> &7with an AK-47"},
        {kItemType, H::ItemText, "290~5", "290~5"},
        {kItemType, H::ItemText, "IRON_HOE", "IRON_HOE"},
        {kAmmoItem, H::ItemText, "351~3", "351~3"},
        {kDamage, H::WholeNumber, "8", "8"},
        {kSpeed, H::WholeNumber, "60", "60"},
        {kRecoil, H::WholeNumber, "2", "2"},
        {kSpread, H::AnyNumber, "0.05", number(0.05)},
        {kZoom, H::WholeNumber, "4", "4"},
        {kReloadAmount, H::WholeNumber, "30", "30"},
        {kReloadDuration, H::WholeNumber, "40", "40"},
        {kProjectile, H::Projectile, "egg", "egg"},
        {kSpeed, H::WholeNumber, "0", "0"},
        {kSpeed, H::WholeNumber, "10000", "10000"},
        {kShotDelay, H::WholeNumber, "2", "2"},
        {kShotDelay, H::WholeNumber, "5", "5"},
        {kShotDelay, H::WholeNumber, "10", "10"},
        {kShotDelay, H::WholeNumber, "20", "20"},
        {kShotDelay, H::WholeNumber, "40", "40"},
        {kFireRate, H::WholeNumber, "4", "4"},
        {kFireRate, H::WholeNumber, "8", "8"},
        {kFireRate, H::WholeNumber, "12", "12"},
        {kFireRate, H::WholeNumber, "15", "15"},
        {kShotDelayBursts, H::WholeNumber, "12", "12"},
        {kShotsPerBurst, H::WholeNumber, "2", "2"},
        {kShotsPerBurst, H::WholeNumber, "3", "3"},
        {kShotsPerBurst, H::WholeNumber, "5", "5"},
        {kBurstShotDelay, H::WholeNumber, "1", "1"},
        {kBurstShotDelay, H::WholeNumber, "2", "2"},
        {kBurstShotDelay, H::WholeNumber, "4", "4"},
    };

    TempDir directory;
    std::vector<fs::path> files;
    std::vector<const Row*> added;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const std::string label = std::string(row.field.label) + " = [" + row.typed + "]";
        const fs::path file = directory.path() / ("typed" + std::to_string(i)) / "defaultWeapons.yml";
        fs::create_directories(file.parent_path());
        writeBytes(file, "A: 1\r\n");
        GunValues values = test::addableGun();
        // Scope and ammo switch per row, and reload follows ammo, so the ammo-off row leaves the
        // ammo item unused and unwritten.
        values.setOn("Scope.Enable", row.scopeOn);
        values.setOn("Ammo.Enable", row.ammoOn);
        values.setOn("Reload.Enable", row.ammoOn);
        // The fire modes' fields as the gun maker opens with them, then the one typed.
        values["Fully_Automatic.Fire_Rate"] = "10";
        values["Burstfire.Shots_Per_Burst"] = "3";
        values["Burstfire.Delay_Between_Shots_In_Burst"] = "2";
        type(values, row.field, row.typed);
        RecordingDesktop desktop;
        addToWeaponsFile(buildGunDefinition(values), desktop, file);
        ASSERT_EQ(desktop.messages.size(), 1u) << label;
        // A refused row must name its field and leave the file; it is not judged.
        if (!row.meant) {
            EXPECT_TRUE(refusesField(desktop.messages[0], row.field)) << label << ": " << desktop.messages[0];
            EXPECT_EQ(readBytes(file), "A: 1\r\n") << label;
            continue;
        }
        EXPECT_EQ(desktop.messages[0], messages::kAddDone.text) << label;
        files.push_back(file);
        added.push_back(&row);
    }
    // Only added files were pushed, so reading i belongs to added[i]. No row sets the name, so the
    // new weapon is looked up under M4A1, the key the addable gun must carry.
    const std::vector<PluginReading> readings = judgeFiles("UTF-8", files);
    for (std::size_t i = 0; i < added.size(); ++i) {
        const Row& row = *added[i];
        const std::string label = std::string(row.field.label) + " = [" + row.typed + "]";
        ASSERT_TRUE(readings[i].readable) << label << ": " << readings[i].error;
        const auto& leaves = readings[i].leaves.at("M4A1");
        const auto& types = readings[i].types.at("M4A1");
        // The chosen mode's module alone is enabled, and a fully automatic gun has no shot delay to stop it.
        const bool automatic = row.field.mode == FireMode::FullyAutomatic;
        const bool bursts = row.field.mode == FireMode::Burstfire;
        // The enabled module must read as Boolean true, and the other must be absent, not written
        // as false.
        for (const auto& [path, enabled] :
             {std::pair{"Fully_Automatic.Enable", automatic}, std::pair{"Burstfire.Enable", bursts}}) {
            if (enabled) {
                // Type and value are joined, or "none" when absent, so a failure shows what was
                // read.
                EXPECT_EQ(types.count(path) ? types.at(path) + " " + leaves.at(path) : "none", "Boolean true")
                    << label << ": " << path;
            } else {
                EXPECT_EQ(leaves.count(path), 0u) << label << ": " << path;
            }
        }
        if (automatic) {
            EXPECT_EQ(leaves.count("Shooting.Delay_Between_Shots"), 0u) << label;
        }
        if (leaves.count(row.field.path) == 0) {
            // A node left out holds what the node's table finds for nothing.
            EXPECT_TRUE(*row.meant == "null" || *row.meant == pluginHolds(row.holds, "null", "null"))
                << label << ": not written";
            continue;
        }
        // For example, kSpread ".5" read as Double gives "0.500000", equal to number(0.5).
        EXPECT_EQ(pluginHolds(row.holds, types.at(row.field.path), leaves.at(row.field.path)), *row.meant)
            << label << " (" << types.at(row.field.path) << " " << leaves.at(row.field.path) << ")";
    }
}

TEST(AddToWeaponsFile, HeldNamesStayUniqueAfterColourCodesAndChoicesGoTogether) {
    namespace values = messages::values;
    // Builds an addable record with the key and held name set.
    const auto gun = [](const std::string& name, const std::string& heldName) {
        GunValues gunValues = test::addableGun();
        gunValues[""] = name;
        gunValues["Item_Information.Item_Name"] = heldName;
        return gunValues;
    };
    GunValues dualWithScope = gun("DUAL", "&eDUAL");
    dualWithScope.setOn("Shooting.Dual_Wield", true);
    // A copy of the dual gun with only the scope turned off, so the two rows differ in that choice
    // alone.
    GunValues dualAlone = dualWithScope;
    dualAlone.setOn("Scope.Enable", false);
    const std::string m4a1 = test::gunNamed("M4A1");
    struct Row {
        const char* name;
        std::string former;
        std::string other;  // another .yml file of the folder, if any
        GunValues values;
        std::string message;
    };
    const std::string done(messages::kAddDone.text);
    const std::string label = "枪械手持名称";
    // By these rows, held names are compared after colour codes are processed: an existing '&fAK'
    // takes "AK", the section sign counts as the ampersand, and a plain 1911 takes "1911". Another
    // colour or extra text makes a different name.
    const Row rows[] = {
        {"a second gun keeping the held name", m4a1, "", gun("M4A2", "&eM4A1"),
         valueRefusal(values::kHeldNameTaken, {label, "M4A1"})},
        {"no colour code beside white", "X:\r\n    Item_Information:\r\n        Item_Name: '&fAK'\r\n", "",
         gun("AK", "AK"), valueRefusal(values::kHeldNameTaken, {label, "X"})},
        {"section sign beside ampersand",
         "Y: \"€\"\r\nX:\r\n    Item_Information:\r\n        Item_Name: \"\xC2\xA7"
         "eAK\"\r\n",
         "", gun("AK", "&eAK"), valueRefusal(values::kHeldNameTaken, {label, "X"})},
        {"held name written plain", "X:\r\n    Item_Information:\r\n        Item_Name: 1911\r\n", "", gun("G", "1911"),
         valueRefusal(values::kHeldNameTaken, {label, "X"})},
        {"names that differ after processing", m4a1, "", gun("M4A2", "&eM4A1 II"), done},
        {"other colour", m4a1, "", gun("M4A2", "&cM4A1"), done},
        {"the same text elsewhere in the weapon", "X:\r\n    Item_Lore: \"&eM4A2\"\r\n", "", gun("M4A2", "&eM4A2"),
         done},
        {"held name in another file", "A: 1\r\n", m4a1, gun("M4A2", "&eM4A1"),
         valueRefusal(values::kHeldNameTakenInOtherFile, {label, "M4A1", "rifles.yml"})},
        {"another file the plugin cannot read", "A: 1\r\n", m4a1 + "\r\n\tbroken: 1", gun("M4A2", "&eM4A1"), done},
        {"dual wielding with the scope", "A: 1\r\n", "", dualWithScope,
         valueRefusal(values::kDualWieldWithScope, {"是否双枪", "是否开启右键瞄准"})},
        {"dual wielding alone", "A: 1\r\n", "", dualAlone, done},
    };
    for (const Row& row : rows) {
        TempDir directory;
        const fs::path weapons = directory.path() / "defaultWeapons.yml";
        writeBytes(weapons, row.former);
        // rifles.yml is written only for rows with another file, and the held-name message names
        // it.
        if (!row.other.empty()) {
            writeBytes(directory.path() / "rifles.yml", row.other);
        }
        RecordingDesktop desktop;
        const std::string definition = buildGunDefinition(row.values);
        addToWeaponsFile(definition, desktop, weapons);
        EXPECT_EQ(desktop.messages, std::vector<std::string>{row.message}) << row.name;
        // An addition must append exactly the definition; any refusal leaves the bytes as they
        // were.
        EXPECT_EQ(readBytes(weapons), row.message == done ? row.former + definition : row.former) << row.name;
    }
    // Two weapons of one text may not share a held name either.
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    writeBytes(weapons, "A: 1\r\n");
    RecordingDesktop desktop;
    // Two definitions in one addition: the second's held name matches the first's, so the refusal
    // names B1.
    addToWeaponsFile(buildGunDefinition(gun("B1", "&eB")) + buildGunDefinition(gun("B2", "&eB")), desktop, weapons);
    EXPECT_EQ(desktop.messages, std::vector<std::string>{valueRefusal(values::kHeldNameTaken, {label, "B1"})});
}

// Checks that constructScalar gives each plain value the Java type and number the plugin's reader
// gives it, using one file holding every value.
TEST(ConstructScalar, GivesTheJavaTypeOfThePluginsReader) {
    const std::string values[] = {"4",     "+4",    "-0",         "010",        "09",          "0x1F",
                                  "0b101", "1_000", "1:30",       "4.5",        "4.0",         ".5",
                                  "1.",    "1e3",   "1E+3",       "08.5",       "1:30.5",      ".inf",
                                  "-.Inf", ".NaN",  "yes",        "Off",        "y",           "~",
                                  "null",  "",      "2147483647", "2147483648", "-2147483649", "99999999999999999999",
                                  "4a",    "4,5",   "十",         "2024-01-01", "0o7",         "1_0.5",
                                  "_1",    "0x",    "418~1",      "&eAK"};
    TempDir directory;
    // One mapping A with keys v0 onward in array order, every value plain except "&eAK", which is
    // double-quoted here and below. The empty value, index 25, gives "    v25: " with nothing
    // after.
    std::string file = "A:\r\n";
    for (std::size_t i = 0; i < std::size(values); ++i) {
        file += "    v" + std::to_string(i) + ": " + (values[i] == "&eAK" ? "\"&eAK\"" : values[i]) + "\r\n";
    }
    writeBytes(directory.path() / "values.yml", file);
    // One run over one file; its only reading.
    const PluginReading reading = judgeFiles("UTF-8", {directory.path() / "values.yml"})[0];
    ASSERT_TRUE(reading.readable) << reading.error;
    // Maps the local type to the names the judge reports; Other is compared with "Date".
    const auto javaName = [](JavaType type) -> std::string {
        switch (type) {
            case JavaType::Null:
                return "null";
            case JavaType::Boolean:
                return "Boolean";
            case JavaType::Integer:
                return "Integer";
            case JavaType::Long:
                return "Long";
            case JavaType::BigInteger:
                return "BigInteger";
            case JavaType::Double:
                return "Double";
            case JavaType::String:
                return "String";
            case JavaType::Other:
                return "Date";
        }
        return {};
    };
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const std::string path = "v" + std::to_string(i);
        const ScalarStyle style = values[i] == "&eAK" ? ScalarStyle::DoubleQuoted : ScalarStyle::Plain;
        // The local construction must agree with the reader on the type of every value; Integer
        // and Long must also match the reader's text of the number.
        const ConstructedScalar scalar = constructScalar(values[i], style);
        EXPECT_EQ(javaName(scalar.type), reading.types.at("A").at(path)) << values[i];
        if (scalar.type == JavaType::Integer || scalar.type == JavaType::Long) {
            EXPECT_EQ(std::to_string(scalar.integer), reading.leaves.at("A").at(path)) << values[i];
        } else if (scalar.type == JavaType::Double && std::isfinite(scalar.number)) {
            EXPECT_EQ(scalar.number, std::stod(reading.leaves.at("A").at(path))) << values[i];
        }
    }
}

}  // namespace
}  // namespace varnick
