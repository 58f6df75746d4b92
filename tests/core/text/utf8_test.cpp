/*
 * Tests the UTF-8 validator both in one call and when fed in two pieces split at every byte
 * position, and expects the same verdict both ways.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text/utf8.h"

namespace varnick {
namespace {

TEST(Utf8Validator, AcceptsWellFormedAndRejectsMalformedAtEverySplit) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // The invalid cases are overlong forms of each length, a surrogate, a code point above
    // U+10FFFF, a bad lead byte, truncation, a lead byte followed by ASCII, and code page 936
    // bytes.
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII longer than a word", "abcdefghijklmnopqrstuvwxyz", true},
        {"two-byte", "\xC2\xB7", true},
        {"three-byte", "中文 text 中文", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"lone continuation byte", "ab\x80", false},
        {"overlong two-byte", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"overlong four-byte", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"truncated at the end", "ok\xE4\xBD", false},
        {"lead byte followed by ASCII",
         "\xE4"
         "abc",
         false},
        {"code page 936 text", "\xCA\xB9\xD3\xC3", false},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(isValidUtf8(testCase.bytes), testCase.valid) << testCase.name;
        // split runs from 0 to the size inclusive, so the first piece and the second piece are
        // each empty once, and complete() must still judge a character cut across the two feeds as
        // a whole.
        for (std::size_t split = 0; split <= testCase.bytes.size(); ++split) {
            Utf8Validator validator;
            validator.feed(std::string_view(testCase.bytes).substr(0, split));
            validator.feed(std::string_view(testCase.bytes).substr(split));
            EXPECT_EQ(validator.complete(), testCase.valid) << testCase.name << " split at " << split;
        }
    }
}

}  // namespace
}  // namespace varnick
