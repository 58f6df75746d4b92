/*
 * Checks isDefaultIgnorable against ICU's Default_Ignorable_Code_Point property for every code
 * point up to U+10FFFF and stops at the first mismatch.
 */
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "core/text/encoding.h"

namespace varnick {
namespace {

TEST(DefaultIgnorable, TableMatchesIcu) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        ASSERT_EQ(isDefaultIgnorable(c),
                  u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0)
            << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace varnick
