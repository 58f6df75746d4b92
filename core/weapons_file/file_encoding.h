#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/plugin/server_version.h"

namespace varnick {

// How much of a reading's non-ASCII text reads as text someone wrote.
struct ReadingScore {
    // GB2312 ideographs, CJK punctuation and full-width forms; in UTF-8 also the letters of the Latin, Greek and
    // Cyrillic alphabets, common symbols and emoji, and a section sign that starts a colour code (§e).
    int text = 0;
    int other = 0;  // every other non-ASCII character, and every malformed sequence
};

// What one pass over a file's bytes tells about its encoding. Offsets count bytes from the file's start.
struct EncodingFacts {
    bool utf8Mark = false;  // the file begins with the UTF-8 byte-order mark
    bool wideMark = false;  // the file begins with a UTF-16 or UTF-32 byte-order mark
    bool nonAscii = false;  // some byte is above 0x7F
    bool validUtf8 = true;
    bool validCodePage936 = true;
    ReadingScore utf8Reading;         // of the first non-ASCII characters, read as UTF-8
    ReadingScore codePage936Reading;  // of the same bytes, read as code page 936
    // The first byte of a character that the YAML reader refuses in each reading (a control character), if any.
    // Undecodable bytes are no problem: the server reads them as U+FFFD, which the reader takes.
    std::optional<std::uint64_t> utf8Problem;
    std::optional<std::uint64_t> codePage936Problem;
};

// Gathers EncodingFacts from a file's bytes handed over in pieces of any size, in constant memory.
class EncodingSurvey {
public:
    // Takes the next piece of the file.
    void feed(std::string_view bytes);

    // Returns the facts of everything fed; the survey must not be fed afterwards.
    EncodingFacts finish();

private:
    void feedByte(unsigned char byte);
    void utf8Character(char32_t character);
    void utf8Malformed();
    void codePage936Pair(unsigned char lead, unsigned char trail);
    void codePage936Malformed();
    void sectionSignFollowedBy(unsigned char byte);

    EncodingFacts m_facts;
    std::uint64_t m_offset = 0;  // of the byte being fed
    unsigned char m_head[4] = {};
    int m_headLength = 0;
    // UTF-8 decoding state.
    int m_utf8Pending = 0;
    char32_t m_utf8Character = 0;
    unsigned char m_utf8Low = 0x80;
    unsigned char m_utf8High = 0xBF;
    std::uint64_t m_utf8Start = 0;
    // Code page 936 decoding state: the lead byte waiting for its trail byte, or 0.
    unsigned char m_lead = 0;
    // A section sign waits for the byte after it, which tells whether it starts a colour code: in UTF-8 (C2 A7) and
    // in the code page 936 reading of the same two bytes.
    bool m_utf8Section = false;
    bool m_codePage936Section = false;
};

// Returns the facts of bytes held in memory.
EncodingFacts surveyEncoding(std::string_view bytes);

// Returns a text's bytes in the encoding, or nothing when a character would not read back as typed.
std::optional<std::string> encodedText(std::string_view utf8, FileEncoding encoding);

// Returns the charset that a file's non-ASCII text was written in, as its bytes tell, or nothing when the file is
// ASCII only or its non-ASCII bytes read as text in neither charset (a few stray bytes from another editor).
std::optional<FileEncoding> textCharset(const EncodingFacts& facts);

// How an addition to a file is to be written, or why it cannot be.
struct EncodingChoice {
    enum Kind {
        Write,               // append in the encoding
        WideFile,            // a UTF-16 or UTF-32 file
        TextInOtherCharset,  // the file's text is not in the encoding, which the server reads it in
    } kind = Write;
    FileEncoding encoding = FileEncoding::Utf8;

    friend bool operator==(const EncodingChoice&, const EncodingChoice&) = default;
};

// Decides the encoding of an addition: the charset the server reads the file in, so that the new text shows as
// typed; a file whose text is in the other charset already shows as garbage in the game and takes nothing. When
// the server's charset is unknown (Windows without a version), the file's own text decides, then
// folderHoldsUtf8Text (whether another .yml file of the folder holds UTF-8 text), then code page 936.
EncodingChoice chooseEncoding(const ServerFacts& server, const EncodingFacts& file, bool folderHoldsUtf8Text);

}  // namespace varnick
