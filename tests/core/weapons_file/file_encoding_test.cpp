/*
 * Tests how the bytes of a weapons file are surveyed and how the charset to write in is chosen.
 * surveyEncoding gathers facts about the bytes: the byte-order mark, validity and readings in
 * UTF-8 and code page 936, and the first character each reader refuses. textCharset turns those
 * facts into the charset whose reading gives text, and chooseEncoding weighs them against the
 * server's version and platform and against whether the folder holds UTF-8 text. Further tests
 * expect a survey fed in pieces of any size to match the one-shot survey, and its UTF-8 verdict to
 * agree with the validator and the replacing reader.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/text/encoding.h"
#include "core/text/utf8.h"
#include "core/weapons_file/file_encoding.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

using test::gbk;

// A definition with a Chinese weapon name, lore and death message; it is used in UTF-8 and in code
// page 936, and also with extra bytes added at either end.
constexpr char kRealDefinition[] =
    "\r\n沙漠之鹰:\r\n    Item_Information:\r\n        Item_Name: \"&e沙漠之鹰\"\r\n        Item_Type: 418\r\n"
    "        Item_Lore: \"&7威力巨大的手枪|&7后坐力大\"\r\n    Custom_Death_Message:\r\n"
    "        Normal: \"&b<shooter> 使用 沙漠之鹰 把 <victim> 枪毙\"";

// French lore with colour codes, valid both as UTF-8 and as code page 936 (§e reads as 搂e, é as 漏).
const std::string kFrenchLore = "A:\r\n    Item_Lore: \"§6Épée §elégendaire|§7Forgée à la main\"\r\n";
// Latin-1 bytes from a Western editor: neither UTF-8 nor code page 936 text.
const std::string kLatin1Lore = "A:\r\n    Item_Lore: \"Caf\xE9 au lait\"\r\n";

TEST(TextCharset, ReadingThatGivesTextWins) {
    // Each word is tried both as UTF-8 and converted to code page 936, and each form's own reading
    // must win.
    const std::string words[] = {"沙漠之鹰", "大狙", "枪械", "学习", "史诗", kRealDefinition};
    for (const std::string& word : words) {
        // Each word is placed inside a small definition, so the survey sees it among ASCII keys,
        // spaces and CR LFs.
        const std::string text = "A:\r\n    Normal: \"" + word + "\"\r\n";
        EXPECT_EQ(textCharset(surveyEncoding(text)), FileEncoding::Utf8) << word;
        EXPECT_EQ(textCharset(surveyEncoding(gbk(text))), FileEncoding::CodePage936) << word;
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<FileEncoding> expected;
    };
    // nullopt means that neither reading can be said to give text: ASCII reads the same in both,
    // and Latin-1 or stray bytes read well in neither, while one stray byte after code page 936
    // text still leaves code page 936 chosen.
    const Case cases[] = {
        {"ASCII", "A:\r\n    b: 1", std::nullopt},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "A: 1",
         FileEncoding::Utf8},
        {"French lore with colour codes", kFrenchLore, FileEncoding::Utf8},
        {"colour codes alone", "A: \"§e§lAK47 §7x\"", FileEncoding::Utf8},
        {"Russian lore", "A: \"§cАвтомат Калашникова\"", FileEncoding::Utf8},
        {"stars and arrows", "A: \"★★★ ➤ 射程\"", FileEncoding::Utf8},
        {"emoji only UTF-8 can hold", "A: \"\xF0\x9F\x98\x80\"", FileEncoding::Utf8},
        {"Latin-1 lore", kLatin1Lore, std::nullopt},
        {"Latin-1 letters before a letter", "A: \"M\xFCller s\xE9rie\"", std::nullopt},
        {"stray bytes", "A: \"\xFF\xFE\x80\"", std::nullopt},
        {"code page 936 with a stray byte", gbk("A: \"沙漠之鹰 大狙\"") + "\xFF", FileEncoding::CodePage936},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(textCharset(surveyEncoding(testCase.bytes)), testCase.expected) << testCase.name;
    }
}

TEST(ChooseEncoding, FollowsTheServersVersionThenTheText) {
    const std::string ascii = "A:\r\n    b: 1\r\n";
    const std::string utf8Chinese = "A:\r\n    Normal: \"&b<shooter> 使用 沙漠之鹰 把 <victim> 枪毙\"\r\n";
    // gbk throws if any character cannot be converted, so this line also confirms that the Chinese
    // test text fits code page 936.
    const std::string codePage936Chinese = gbk(utf8Chinese);
    // The length of 6 is given explicitly because the UTF-16 text holds NUL bytes, which would end
    // a C string.
    const std::string utf16(
        "\xFF\xFE"
        "A\0:\0",
        6);
    const std::string mark =
        "\xEF\xBB\xBF"
        "A: 1";

    // These build server facts for a known version; unknownWindows and unknownLinux leave the
    // version out.
    const auto onWindows = [](int major, int minor, int patch) {
        return ServerFacts{ServerVersion{major, minor, patch}, Platform::Windows};
    };
    const auto onLinux = [](int major, int minor, int patch) {
        return ServerFacts{ServerVersion{major, minor, patch}, Platform::Unix};
    };
    const ServerFacts unknownWindows{std::nullopt, Platform::Windows};
    const ServerFacts unknownLinux{std::nullopt, Platform::Unix};
    constexpr auto kUtf8 = FileEncoding::Utf8;
    constexpr auto k936 = FileEncoding::CodePage936;
    // In the expected choices, Write gives the encoding to write in, TextInOtherCharset gives the
    // server's encoding when the file already holds text in the other charset, and WideFile is
    // expected for UTF-16.
    const EncodingChoice utf8{EncodingChoice::Write, kUtf8};
    const EncodingChoice codePage936{EncodingChoice::Write, k936};
    const EncodingChoice notUtf8{EncodingChoice::TextInOtherCharset, kUtf8};
    const EncodingChoice notCodePage936{EncodingChoice::TextInOtherCharset, k936};
    const EncodingChoice wide{EncodingChoice::WideFile, kUtf8};

    struct Case {
        const char* name;
        ServerFacts server;
        std::string bytes;
        // Whether the folder holds UTF-8 text; in these cases it changes the outcome only for an
        // ASCII file under an unknown version on Windows.
        bool folderHoldsUtf8Text;
        EncodingChoice expected;
    };
    // These cases show the rules: on Windows, 1.8.8 and 1.7.10 give code page 936 and 1.9 or later
    // gives UTF-8; Linux gives UTF-8 for any version; an unknown version on Windows gives code
    // page 936 for ASCII or empty files. Text in one charset decides when the version is unknown,
    // and against a known version that reads the other charset it gives TextInOtherCharset;
    // Latin-1 bytes are read as U+FFFD, so the version still decides.
    const Case cases[] = {
        // A stock ASCII file: the server's version alone decides.
        {"1.12.2 on Windows, ASCII", onWindows(1, 12, 2), ascii, false, utf8},
        {"1.16.5 on Windows, ASCII", onWindows(1, 16, 5), ascii, false, utf8},
        {"1.9 on Windows, ASCII", onWindows(1, 9, 0), ascii, false, utf8},
        {"1.8.8 on Windows, ASCII", onWindows(1, 8, 8), ascii, false, codePage936},
        {"1.8.8 on Windows, ASCII beside UTF-8 files", onWindows(1, 8, 8), ascii, true, codePage936},
        {"1.7.10 on Windows, ASCII", onWindows(1, 7, 10), ascii, false, codePage936},
        {"1.8.8 on Linux, ASCII", onLinux(1, 8, 8), ascii, false, utf8},
        {"1.12.2 on Linux, ASCII", onLinux(1, 12, 2), ascii, false, utf8},
        {"unknown on Linux, ASCII", unknownLinux, ascii, false, utf8},
        {"unknown on Windows, ASCII", unknownWindows, ascii, false, codePage936},
        {"unknown on Windows, ASCII beside UTF-8 files", unknownWindows, ascii, true, utf8},
        {"unknown on Windows, empty", unknownWindows, "", false, codePage936},
        // UTF-8 French lore with colour codes, whose bytes also read as code page 936.
        {"unknown on Linux, French lore", unknownLinux, kFrenchLore, false, utf8},
        {"unknown on Windows, French lore", unknownWindows, kFrenchLore, false, utf8},
        {"1.12.2 on Windows, French lore", onWindows(1, 12, 2), kFrenchLore, false, utf8},
        {"1.8.8 on Windows, French lore", onWindows(1, 8, 8), kFrenchLore, false, notCodePage936},
        // A few Latin-1 bytes: the server reads them as U+FFFD and the file still loads.
        {"unknown on Linux, Latin-1 lore", unknownLinux, kLatin1Lore, false, utf8},
        {"1.12.2 on Windows, Latin-1 lore", onWindows(1, 12, 2), kLatin1Lore, false, utf8},
        {"1.8.8 on Windows, Latin-1 lore", onWindows(1, 8, 8), kLatin1Lore, false, codePage936},
        {"unknown on Windows, Latin-1 lore", unknownWindows, kLatin1Lore, false, codePage936},
        // Chinese text in one charset or the other.
        {"1.12.2 on Windows, code page 936 file", onWindows(1, 12, 2), codePage936Chinese, false, notUtf8},
        {"1.8.8 on Linux, code page 936 file", onLinux(1, 8, 8), codePage936Chinese, false, notUtf8},
        {"unknown on Linux, code page 936 file", unknownLinux, codePage936Chinese, false, notUtf8},
        {"1.8.8 on Windows, code page 936 file", onWindows(1, 8, 8), codePage936Chinese, false, codePage936},
        {"unknown on Windows, code page 936 file", unknownWindows, codePage936Chinese, false, codePage936},
        {"unknown on Windows, code page 936 file beside UTF-8 files", unknownWindows, codePage936Chinese, true,
         codePage936},
        {"1.12.2 on Windows, UTF-8 file", onWindows(1, 12, 2), utf8Chinese, false, utf8},
        {"1.8.8 on Windows, UTF-8 file", onWindows(1, 8, 8), utf8Chinese, false, notCodePage936},
        {"1.8.8 on Linux, UTF-8 file", onLinux(1, 8, 8), utf8Chinese, false, utf8},
        {"unknown on Windows, UTF-8 file", unknownWindows, utf8Chinese, false, utf8},
        {"1.12.2 on Windows, code page 936 bytes that are valid UTF-8", onWindows(1, 12, 2),
         gbk("沙漠之鹰:\r\n    Item_Name: \"&e沙漠之鹰\""), false, notUtf8},
        {"unknown on Windows, UTF-8 bytes that are valid code page 936", unknownWindows, "A: \"史诗\"", false, utf8},
        // Marks.
        {"1.8.8 on Windows, byte-order mark", onWindows(1, 8, 8), mark, false, notCodePage936},
        {"unknown on Windows, byte-order mark", unknownWindows, mark, false, utf8},
        {"1.12.2, UTF-16", onWindows(1, 12, 2), utf16, false, wide},
        {"unknown on Linux, UTF-16", unknownLinux, utf16, false, wide},
    };
    for (const Case& testCase : cases) {
        // The survey sees only the bytes; the server facts and the folder flag enter only at
        // chooseEncoding.
        const EncodingChoice choice =
            chooseEncoding(testCase.server, surveyEncoding(testCase.bytes), testCase.folderHoldsUtf8Text);
        // Both fields are compared, since Write and TextInOtherCharset can carry the same
        // encoding.
        EXPECT_EQ(choice.kind, testCase.expected.kind) << testCase.name;
        EXPECT_EQ(choice.encoding, testCase.expected.encoding) << testCase.name;
    }
}

TEST(EncodingSurvey, SameFactsInPiecesOfAnySize) {
    // Each text ends with bytes that need state carried from one piece to the next, such as a
    // character cut off at the end or a lone § after French lore.
    const std::string texts[] = {
        gbk(kRealDefinition),
        std::string(kRealDefinition) + "\x7F",
        "\xEF\xBB\xBF" + std::string(kRealDefinition) + "\xC2\x80",
        "A: \xE4\xBD",
        kFrenchLore + "§",
    };
    for (const std::string& text : texts) {
        const EncodingFacts whole = surveyEncoding(text);
        // Every piece size from one byte up to the whole text is tried, so multibyte characters
        // and the byte-order mark fall across piece boundaries at every offset.
        for (std::size_t piece = 1; piece <= text.size(); ++piece) {
            EncodingSurvey survey;
            for (std::size_t at = 0; at < text.size(); at += piece) {
                survey.feed(std::string_view(text).substr(at, piece));
            }
            // finish() must give the same facts as the one-shot survey, including the offsets of
            // the first refused character.
            const EncodingFacts facts = survey.finish();
            EXPECT_EQ(facts.utf8Mark, whole.utf8Mark);
            EXPECT_EQ(facts.validUtf8, whole.validUtf8);
            EXPECT_EQ(facts.validCodePage936, whole.validCodePage936);
            EXPECT_EQ(facts.utf8Reading.text, whole.utf8Reading.text);
            EXPECT_EQ(facts.utf8Reading.other, whole.utf8Reading.other);
            EXPECT_EQ(facts.codePage936Reading.text, whole.codePage936Reading.text);
            EXPECT_EQ(facts.codePage936Reading.other, whole.codePage936Reading.other);
            EXPECT_EQ(facts.utf8Problem, whole.utf8Problem) << "pieces of " << piece;
            EXPECT_EQ(facts.codePage936Problem, whole.codePage936Problem) << "pieces of " << piece;
        }
    }
}

// The survey, the validator and the server's reading must draw the line between well-formed and malformed UTF-8
// at the same place, or a file would be judged in one charset and read in another.
TEST(EncodingSurvey, TellsWellFormedUtf8AsTheValidatorAndTheServersReaderDo) {
    // With these tails, each two-byte start can be completed by continuation bytes, left cut off,
    // or followed by ASCII.
    const std::string tails[] = {"", "\x80", "\xBF\x80", "\x80x", "x"};
    // Every lead byte from 0x80 up is paired with every second byte, so overlong, surrogate,
    // out-of-range and stray starts are all covered.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            for (const std::string& tail : tails) {
                const std::string bytes = std::string{static_cast<char>(lead), static_cast<char>(second)} + tail;
                const bool valid = isValidUtf8(bytes);
                ASSERT_EQ(surveyEncoding(bytes).validUtf8, valid) << std::hex << lead << " " << second << tail;
                // replaceMalformedUtf8 leaves the bytes unchanged exactly when they are well
                // formed, so comparing its output with the input gives the reader's verdict.
                ASSERT_EQ(replaceMalformedUtf8(bytes) == bytes, valid) << std::hex << lead << " " << second << tail;
            }
        }
    }
}

TEST(EncodingSurvey, FindsTheFirstCharacterTheReaderRefuses) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::uint64_t> utf8Problem;
        std::optional<std::uint64_t> codePage936Problem;
    };
    // Offsets count bytes from the start: in the ESC case, A, colon, space, 1, CR, LF, B, colon
    // and space are bytes 0 to 8, so ESC is byte 9. Tab, CR and NEL pass, and bytes that do not
    // decode are not refused because the server reads them as U+FFFD.
    const Case cases[] = {
        {"clean", "A:\r\n\tb: 1\r", std::nullopt, std::nullopt},
        {"ESC", "A: 1\r\nB: \x1B", 9, 9},
        {"DEL", "A: \x7F", 3, 3},
        {"C1 control in UTF-8", "A: \xC2\x9B", 3, std::nullopt},
        {"NEL is allowed", "A: \xC2\x85", std::nullopt, std::nullopt},
        {"U+FFFE", "A: \xEF\xBF\xBE\xA1", 3, std::nullopt},
        {"undecodable bytes, which the server reads as U+FFFD", "A: \xCA\xFF\xE4\xBD", std::nullopt, std::nullopt},
        {"ESC after an undecodable byte", "A: \xFF\x1B", 4, 4},
    };
    for (const Case& testCase : cases) {
        const EncodingFacts facts = surveyEncoding(testCase.bytes);
        EXPECT_EQ(facts.utf8Problem, testCase.utf8Problem) << testCase.name;
        EXPECT_EQ(facts.codePage936Problem, testCase.codePage936Problem) << testCase.name;
    }
}

}  // namespace
}  // namespace varnick
