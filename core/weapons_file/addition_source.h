#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/weapons_file/file_encoding.h"
#include "core/weapons_file/locked_append.h"

namespace varnick {

// Hands the parser a file's text as UTF-8 as the server reads it, in its charset with U+FFFD for undecodable bytes,
// then the definition; counts the file's line breaks as the parser counts them, so that events can be told apart
// by the line they start on.
class AdditionSource {
public:
    // Reads the file through the reader, which must outlive the source, in pieces of at most kReadChunkSize bytes.
    AdditionSource(const FileReader& reader, FileEncoding encoding, std::string_view definition);

    // Writes the next bytes of the text into the buffer: returns how many (0 at the end of the definition), or
    // nothing on a read error of the file.
    std::optional<std::size_t> read(char* buffer, std::size_t capacity);

    // Whether every byte of the file has been handed over; only then is fileBreaks() final.
    bool fileDone() const { return m_fileDone && m_pending.empty(); }
    std::size_t fileBreaks() const { return m_breaks; }
    bool fileEndsWithBreak() const { return m_endsWithBreak; }
    bool readFailed() const { return m_readFailed; }

private:
    bool refill();
    void countBreaks(std::string_view text);

    const FileReader& m_reader;
    FileEncoding m_encoding;
    std::string_view m_definition;
    std::vector<char> m_raw;
    std::size_t m_carryAt = 0;  // where the bytes of the raw buffer that belong to the next piece start
    std::size_t m_carry = 0;    // and how many they are
    std::string m_converted;
    std::string_view m_pending;
    std::uint64_t m_offset = 0;
    std::size_t m_breaks = 0;
    bool m_crAtEnd = false;
    bool m_endsWithBreak = false;
    bool m_fileDone = false;
    bool m_readFailed = false;
};

}  // namespace varnick
