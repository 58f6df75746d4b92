#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace varnick {

// How a byte may start a well-formed UTF-8 sequence. The second byte of the sequence lies in [second, secondLast],
// which rules out overlong forms, surrogates and values above U+10FFFF; every later byte lies in 0x80 to 0xBF.
struct Utf8Lead {
    int length = 0;  // of the whole sequence, 1 to 4; 0 for a byte that starts none
    unsigned char second = 0x80;
    unsigned char secondLast = 0xBF;
    char32_t bits = 0;  // the part of the character that the lead byte holds
};

// Returns how a byte may start a well-formed UTF-8 sequence: the one definition of UTF-8 that every reader of it
// here follows.
constexpr Utf8Lead utf8Lead(unsigned char byte) {
    if (byte < 0x80) {
        return {1, 0x80, 0xBF, byte};
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF, byte & 0x1Fu};
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        Utf8Lead lead{3, 0x80, 0xBF, byte & 0x0Fu};
        if (byte == 0xE0) {
            lead.second = 0xA0;  // overlong below U+0800
        } else if (byte == 0xED) {
            lead.secondLast = 0x9F;  // surrogates from A0 on
        }
        return lead;
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        Utf8Lead lead{4, 0x80, 0xBF, byte & 0x07u};
        if (byte == 0xF0) {
            lead.second = 0x90;  // overlong below U+10000
        } else if (byte == 0xF4) {
            lead.secondLast = 0x8F;  // above U+10FFFF from 90 on
        }
        return lead;
    }
    return {};  // continuation bytes, C0 and C1 (always overlong), F5 to FF (always above U+10FFFF)
}

// Returns whether a byte continues a UTF-8 sequence after its second byte.
constexpr bool isUtf8Continuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// U+FFFD, which readers put in place of bytes they cannot decode.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Returns how many bytes at the start of a text are ASCII.
inline std::size_t asciiPrefixLength(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t at = 0;
    // Weapon files are mostly ASCII: step over it eight bytes at a time.
    for (; text.size() - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        if (word & kHighBits) {
            break;
        }
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) {
        ++at;
    }
    return at;
}

// Returns whether a byte sequence is well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// Returns the character of well-formed UTF-8 text that starts at the given offset and moves the offset past it.
inline char32_t decodeUtf8At(std::string_view text, std::size_t& at) {
    const Utf8Lead lead = utf8Lead(static_cast<unsigned char>(text[at++]));
    char32_t value = lead.bits;
    for (int i = 1; i < lead.length; ++i) {
        value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return value;
}

// Returns the bytes with U+FFFD for each malformed part of UTF-8, as the server's UTF-8 reader gives them: a byte
// that cannot continue a sequence ends the malformed part and is read on its own.
std::string replaceMalformedUtf8(std::string_view bytes);

// Checks UTF-8 well-formedness of a byte stream that arrives in pieces; a character may be split between pieces.
class Utf8Validator {
public:
    // Takes the next piece of the stream; returns false once the stream is known to be malformed.
    bool feed(std::string_view bytes);

    // Returns whether everything fed so far is well-formed and ends on a whole character.
    bool complete() const { return !m_failed && m_pending == 0; }

    // Returns whether any byte fed so far is above 0x7F.
    bool sawNonAscii() const { return m_sawNonAscii; }

private:
    int m_pending = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    bool m_failed = false;
    bool m_sawNonAscii = false;
};

}  // namespace varnick
