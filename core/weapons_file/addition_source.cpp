#include "core/weapons_file/addition_source.h"

#include <algorithm>
#include <cstring>

#include "core/text/encoding.h"
#include "core/text/utf8.h"

namespace varnick {

namespace {

// How many bytes at the start of a piece hold whole characters, so that the rest waits for the next piece.
std::size_t wholeCharacters(std::string_view piece, FileEncoding encoding) {
    const std::size_t size = piece.size();
    if (encoding == FileEncoding::Utf8) {
        // A lead byte within the last three bytes whose sequence goes on past the end; a byte that starts no
        // sequence is replaced on its own whatever follows, so it need not wait.
        for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
            const auto byte = static_cast<unsigned char>(piece[size - back]);
            if (!isUtf8Continuation(byte)) {
                const auto length = static_cast<std::size_t>(std::max(utf8Lead(byte).length, 1));
                return length > back ? size - back : size;
            }
        }
        return size;
    }
    // Bytes below 0x40 are never trail bytes, so pairs can be counted from the last of them.
    std::size_t at = size;
    while (at > 0 && static_cast<unsigned char>(piece[at - 1]) >= 0x40) {
        --at;
    }
    while (at < size) {
        const auto byte = static_cast<unsigned char>(piece[at]);
        if (byte >= 0x81 && byte <= 0xFE) {
            if (at + 1 == size) {
                break;
            }
            at += 2;
        } else {
            ++at;
        }
    }
    return at;
}

}  // namespace

AdditionSource::AdditionSource(const FileReader& reader, FileEncoding encoding, std::string_view definition)
    : m_reader(reader),
      m_encoding(encoding),
      m_definition(definition),
      // Converted pieces stay small enough for the converter's buffers to come from the heap, not fresh pages.
      m_raw(encoding == FileEncoding::CodePage936 ? kReadChunkSize / 4 : kReadChunkSize) {}

std::optional<std::size_t> AdditionSource::read(char* buffer, std::size_t capacity) {
    while (m_pending.empty() && !m_fileDone) {
        if (!refill()) {
            return std::nullopt;
        }
    }
    if (!m_pending.empty()) {
        const std::size_t count = std::min(capacity, m_pending.size());
        std::memcpy(buffer, m_pending.data(), count);
        m_pending.remove_prefix(count);
        return count;
    }
    const std::size_t count = std::min(capacity, m_definition.size());
    if (count > 0) {
        std::memcpy(buffer, m_definition.data(), count);
        m_definition.remove_prefix(count);
    }
    return count;
}

bool AdditionSource::refill() {
    // The bytes held back from the last piece, which has been handed over by now, go first.
    std::memmove(m_raw.data(), m_raw.data() + m_carryAt, m_carry);
    const std::optional<std::size_t> got = m_reader(m_offset, m_raw.data() + m_carry, m_raw.size() - m_carry);
    if (!got) {
        m_readFailed = true;
        return false;
    }
    m_offset += *got;
    std::size_t size = m_carry + *got;
    m_carry = 0;
    if (*got == 0) {
        m_fileDone = true;
        if (size == 0) {
            return true;
        }
    }
    std::string_view piece(m_raw.data(), size);
    if (!m_fileDone) {
        m_carryAt = wholeCharacters(piece, m_encoding);
        m_carry = size - m_carryAt;
        piece = piece.substr(0, m_carryAt);
    }
    if (m_encoding == FileEncoding::CodePage936) {
        m_converted = fromCodePage936Replacing(piece);
        m_pending = m_converted;
    } else if (isValidUtf8(piece)) {
        m_pending = piece;
    } else {
        m_converted = replaceMalformedUtf8(piece);
        m_pending = m_converted;
    }
    countBreaks(m_pending);
    if (!m_pending.empty()) {
        m_endsWithBreak = m_pending.back() == '\n' || m_pending.back() == '\r';
    }
    return true;
}

void AdditionSource::countBreaks(std::string_view text) {
    m_breaks += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    // A CR counts unless a line feed follows it, which was counted already.
    for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
        if (at + 1 < text.size() ? text[at + 1] != '\n' : true) {
            ++m_breaks;
        }
    }
    // A CR at the end of one piece was counted; if the next piece begins with LF, that LF is not a break.
    if (m_crAtEnd && !text.empty() && text.front() == '\n') {
        --m_breaks;
    }
    if (!text.empty()) {
        m_crAtEnd = text.back() == '\r';
    }
}

}  // namespace varnick
