#include "core/text/encoding.h"

#include "core/platform/code_page_936.h"
#include "core/text/utf8.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace varnick {

namespace {

// The Windows table of code page 936 (which ICU follows) pairs the byte 0xFF with the private-use character
// U+F8F5. GBK has no byte 0xFF and the plugin's reader refuses it, so the byte is not read, and the character,
// which then cannot read back, is not written.
constexpr char kByteFF = '\xFF';

bool isAscii(std::string_view text) {
    return asciiPrefixLength(text) == text.size();
}

struct Range {
    char32_t first;
    char32_t last;
};

// Default_Ignorable_Code_Point of Unicode 15.
// clang-format off
constexpr Range kDefaultIgnorable[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5}, {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};
// clang-format on

}  // namespace

std::optional<std::string> toCodePage936(std::string_view utf8) {
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    if (!isValidUtf8(utf8)) {
        return std::nullopt;
    }
    auto bytes = codepage936::encode(utf8);
    if (!bytes) {
        return std::nullopt;
    }
    // The converter skips default-ignorable characters (U+200B, U+00AD, U+FEFF...) even with the STOP callback;
    // only a text that reads back unchanged may go out.
    if (fromCodePage936(*bytes) != utf8) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> fromCodePage936(std::string_view bytes) {
    if (isAscii(bytes)) {
        return std::string(bytes);
    }
    if (bytes.find(kByteFF) != std::string_view::npos) {
        return std::nullopt;
    }
    return codepage936::decode(bytes);
}

std::string fromCodePage936Replacing(std::string_view bytes) {
    if (std::optional<std::string> whole = fromCodePage936(bytes)) {
        return std::move(*whole);
    }
    const auto isLead = [](unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; };
    std::string text;
    std::size_t ascii = 0;  // the start of the ASCII run not yet copied
    const auto flushAscii = [&](std::size_t end) { text.append(bytes.substr(ascii, end - ascii)); };
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            ++at;
            continue;
        }
        flushAscii(at);
        if (isLead(byte) && at + 1 < bytes.size()) {
            const auto trail = static_cast<unsigned char>(bytes[at + 1]);
            if (std::optional<std::string> character = fromCodePage936(bytes.substr(at, 2))) {
                text += *character;
                at += 2;
            } else {
                text += kReplacementCharacter;
                at += trail < 0x80 || isLead(trail) ? 1 : 2;
            }
        } else {
            text += kReplacementCharacter;
            ++at;
        }
        ascii = at;
    }
    flushAscii(bytes.size());
    return text;
}

bool canEncodeCodePage936(std::string_view utf8) {
    return codePage936Length(utf8).has_value();
}

std::optional<std::size_t> codePage936Length(std::string_view utf8) {
    if (isAscii(utf8)) {
        return utf8.size();
    }
    // Measured by converting, so that a character the converter would drop is refused here as well.
    const auto bytes = toCodePage936(utf8);
    if (!bytes) {
        return std::nullopt;
    }
    return bytes->size();
}

bool isDefaultIgnorable(char32_t character) {
    const auto after = std::upper_bound(std::begin(kDefaultIgnorable), std::end(kDefaultIgnorable), character,
                                        [](char32_t value, const Range& range) { return value < range.first; });
    return after != std::begin(kDefaultIgnorable) && character <= std::prev(after)->last;
}

}  // namespace varnick
