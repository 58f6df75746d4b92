/*
 * Tests the code page 936 conversions in both directions, the replacing readers that follow the
 * server, and a long round trip. The first test runs each UTF-8 case through toCodePage936,
 * canEncodeCodePage936 and codePage936Length and expects the three to agree: every character
 * converts, or the whole text is refused and nothing is substituted. The decoding tests expect
 * malformed bytes to be refused by the strict decoder, while the replacing readers put U+FFFD only
 * where bytes fail to decode.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/text/encoding.h"
#include "core/text/utf8.h"

namespace varnick {
namespace {

TEST(CodePage936, ConvertsOrRefusesWithoutSubstituting) {
    struct Case {
        const char* name;
        std::string utf8;
        std::optional<std::string> bytes;
    };
    // A nullopt in bytes means the whole text must be refused: a character the table lacks, a
    // letter with only a best fit, a character that must not be dropped, or malformed and
    // truncated UTF-8.
    const Case cases[] = {
        {"ASCII unchanged", "M4A1: \"&e\"\r\n", std::string("M4A1: \"&e\"\r\n")},
        {"empty", "", std::string()},
        {"Chinese takes two bytes a character", "使用", std::string("\xCA\xB9\xD3\xC3")},
        {"mixed", "&b<shooter> 枪毙", std::string("&b<shooter> \xC7\xB9\xB1\xD0")},
        {"euro sign of the Windows code page", "\xE2\x82\xAC", std::string("\x80")},
        {"middle dot", "\xC2\xB7", std::string("\xA1\xA4")},
        {"emoji", "ok\xF0\x9F\x98\x80", std::nullopt},
        {"katakana middle dot", "\xE3\x83\xBB", std::nullopt},
        {"no-break space",
         "a\xC2\xA0"
         "b",
         std::nullopt},
        {"one bad character among good ones", "使用\xE2\x80\xA2使用", std::nullopt},
        {"replacement character", "\xEF\xBF\xBD", std::nullopt},
        {"question mark among Chinese is a real character", "使?用", std::string("\xCA\xB9?\xD3\xC3")},
        {"ideographic space", "\xE3\x80\x80", std::string("\xA1\xA1")},
        {"pinyin letter of the table", "\xC3\xA0", std::string("\xA8\xA4")},
        {"letter with only a best fit", "\xC3\xA4", std::nullopt},
        {"private-use character the tables give byte 0xFF", "\xEF\xA3\xB5", std::nullopt},
        {"zero-width space is not dropped",
         "a\xE2\x80\x8B"
         "b",
         std::nullopt},
        {"soft hyphen is not dropped", "\xE4\xBD\xBF\xC2\xAD", std::nullopt},
        {"invalid UTF-8", "a\xC0\xAF", std::nullopt},
        {"truncated UTF-8", "\xE4\xBD", std::nullopt},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(toCodePage936(testCase.utf8), testCase.bytes) << testCase.name;
        EXPECT_EQ(canEncodeCodePage936(testCase.utf8), testCase.bytes.has_value()) << testCase.name;
        // The length must be the size of the converted bytes, or nullopt exactly when the
        // conversion is refused, so it never disagrees with toCodePage936.
        EXPECT_EQ(codePage936Length(testCase.utf8),
                  testCase.bytes ? std::optional<std::size_t>(testCase.bytes->size()) : std::nullopt)
            << testCase.name;
        // Only the convertible cases round-trip: decoding the expected bytes must give back the
        // original UTF-8.
        if (testCase.bytes) {
            EXPECT_EQ(fromCodePage936(*testCase.bytes), testCase.utf8) << testCase.name;
        }
    }
}

TEST(CodePage936, DecodingRefusesMalformedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> utf8;
    };
    // Apart from the first, every case must be refused as a whole, including a four-byte GB 18030
    // sequence, which this decoder does not accept.
    const Case cases[] = {
        {"ASCII then a character", "ab\xCA\xB9", std::string("ab使")},
        {"lead byte without its trail byte", "\xCA", std::nullopt},
        {"lead byte before a line break", "\xCA\n", std::nullopt},
        {"0x7F is no trail byte", "\x81\x7F", std::nullopt},
        {"0xFF, which the tables give a private-use character", "\xFF", std::nullopt},
        {"0xFF as a trail byte", "\x81\xFF", std::nullopt},
        {"four-byte GB 18030 sequence", "\x81\x30\x81\x30", std::nullopt},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(fromCodePage936(testCase.bytes), testCase.utf8) << testCase.name;
    }
}

// What the server's readers make of bytes they cannot decode: U+FFFD, never swallowing a byte that reads on its own,
// so quotes and line breaks stay where they were.
TEST(ReadingAsTheServer, ReplacesOnlyTheBytesThatDoNotDecode) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    // A lead byte followed by a byte that cannot trail becomes one U+FFFD, and that next byte is
    // read on its own; with 0xFF as the trail byte, both bytes together give a single U+FFFD.
    const Case codePage936[] = {
        {"valid text", "ab\xCA\xB9\xD3\xC3", "ab使用"},
        {"lead byte before a quote and a line break", "\xCA\"\r\n", fffd + "\"\r\n"},
        {"lead byte at the end", "a\xCA", "a" + fffd},
        {"0xFF among characters", "\xCA\xB9\xFF\xD3\xC3", "使" + fffd + "用"},
        {"0xFF as a trail byte takes its lead byte along",
         "\x81\xFF"
         "a",
         fffd + "a"},
        {"0x7F after a lead byte reads on its own", "\x81\x7F", fffd + "\x7F"},
        {"four-byte GB 18030 sequence", "\x81\x30\x81\x30", fffd + "0" + fffd + "0"},
    };
    for (const Case& testCase : codePage936) {
        EXPECT_EQ(fromCodePage936Replacing(testCase.bytes), testCase.utf8) << testCase.name;
    }
    // In UTF-8, each byte of a surrogate or an overlong form gets its own U+FFFD, while a cut-off
    // character becomes one U+FFFD and the quote or line break after it stays.
    const Case utf8[] = {
        {"valid text", "Caf\xC3\xA9 使用", "Caf\xC3\xA9 使用"},
        {"Latin-1 letter", "Caf\xE9 au lait", "Caf" + fffd + " au lait"},
        {"cut-off character before a quote", "\xE4\xBD\"\n", fffd + "\"\n"},
        {"cut-off character at the end", "a\xF0\x9F\x98", "a" + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"overlong slash", "\xC0\xAF/", fffd + fffd + "/"},
        {"lone continuation bytes",
         "\x80\xBF"
         "a",
         fffd + fffd + "a"},
    };
    for (const Case& testCase : utf8) {
        EXPECT_EQ(replaceMalformedUtf8(testCase.bytes), testCase.utf8) << testCase.name;
    }
}

TEST(CodePage936, LongTextRoundTrips) {
    // Repeating a short definition 5000 times tests conversion of a long input in both directions.
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "枪械名称 M4A1 ";
    }
    const auto bytes = toCodePage936(text);
    ASSERT_TRUE(bytes.has_value());
    // Each repetition holds four Chinese characters of two bytes each and six ASCII bytes, so 5000
    // repetitions give 5000 × 14 = 70000 bytes.
    EXPECT_EQ(bytes->size(), 5000u * (4 * 2 + 6));
    EXPECT_EQ(fromCodePage936(*bytes), text);
}

}  // namespace
}  // namespace varnick
