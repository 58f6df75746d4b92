/*
 * Checks and repairs UTF-8 by the byte ranges of utf8Lead. isValidUtf8 runs one Utf8Validator over
 * the whole text, while replaceMalformedUtf8 walks the text sequence by sequence. Between calls to
 * feed, the validator keeps how many bytes a character still needs and the range the next one must
 * lie in, so a character may span pieces.
 */
#include "core/text/utf8.h"

namespace varnick {

bool isValidUtf8(std::string_view bytes) {
    Utf8Validator validator;
    validator.feed(bytes);
    return validator.complete();
}

std::string replaceMalformedUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Lead lead = utf8Lead(static_cast<unsigned char>(bytes[at]));
        std::size_t end = at + 1;
        for (int i = 1; i < lead.length && end < bytes.size(); ++i, ++end) {
            const auto next = static_cast<unsigned char>(bytes[end]);
            // The byte that breaks a sequence is not taken into it, so it starts the next one: E0
            // 41 gives one U+FFFD, then "A".
            if (i == 1 ? next < lead.second || next > lead.secondLast : !isUtf8Continuation(next)) {
                break;
            }
        }
        if (lead.length > 0 && end - at == static_cast<std::size_t>(lead.length)) {
            text.append(bytes.substr(at, end - at));
        } else {
            // A cut-short sequence becomes a single U+FFFD for all the bytes read so far.
            text += kReplacementCharacter;
        }
        at = end;
    }
    return text;
}

bool Utf8Validator::feed(std::string_view bytes) {
    // A failure is final; later pieces are not examined.
    if (m_failed) {
        return false;
    }
    for (std::size_t at = 0; at < bytes.size();) {
        if (m_pending == 0) {
            at += asciiPrefixLength(bytes.substr(at));
            if (at == bytes.size()) {
                break;
            }
            m_sawNonAscii = true;
            const Utf8Lead lead = utf8Lead(static_cast<unsigned char>(bytes[at++]));
            if (lead.length == 0) {
                m_failed = true;
                return false;
            }
            m_pending = lead.length - 1;
            m_low = lead.second;
            m_high = lead.secondLast;
        } else {
            const auto next = static_cast<unsigned char>(bytes[at++]);
            if (next < m_low || next > m_high) {
                m_sawNonAscii = true;
                m_failed = true;
                return false;
            }
            --m_pending;
            // Only the second byte has a lead-specific range.
            m_low = 0x80;
            m_high = 0xBF;
        }
    }
    return true;
}

}  // namespace varnick
