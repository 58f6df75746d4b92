#include "core/weapons_file/file_encoding.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/plugin/plugin_values.h"
#include "core/plugin/plugin_yaml.h"
#include "core/text/encoding.h"
#include "core/text/utf8.h"

namespace varnick {

namespace {

// Enough characters to tell Chinese from mojibake; scoring more would only cost time on large files.
constexpr int kScoredCharacters = 4096;

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// Whether some byte of the word is below 0x20 or is 0x7F (assumes no byte above 0x7F).
bool hasControlByte(std::uint64_t word) {
    const std::uint64_t below20 = (word - kOnes * 0x20) & ~word & kHighBits;
    const std::uint64_t flipped = word ^ (kOnes * 0x7F);
    const std::uint64_t is7F = (flipped - kOnes) & ~flipped & kHighBits;
    return (below20 | is7F) != 0;
}

bool inScore(const ReadingScore& score) {
    return score.text + score.other < kScoredCharacters;
}

// GB2312's rows of punctuation (0xA1) and full-width forms (0xA3), and its two levels of ideographs.
bool isGb2312Chinese(unsigned char lead, unsigned char trail) {
    return trail >= 0xA1 && trail <= 0xFE && (lead == 0xA1 || lead == 0xA3 || (lead >= 0xB0 && lead <= 0xF7));
}

constexpr char32_t kFirstIdeograph = 0x4E00;
constexpr char32_t kLastIdeograph = 0x9FFF;

// The ideographs of GB2312, found once by converting its two levels from code page 936.
const std::vector<bool>& gb2312Ideographs() {
    static const std::vector<bool> ideographs = [] {
        std::vector<bool> marks(kLastIdeograph - kFirstIdeograph + 1);
        const auto mark = [&marks](std::string_view utf8) {
            for (std::size_t at = 0; at < utf8.size();) {
                const char32_t c = decodeUtf8At(utf8, at);
                if (c >= kFirstIdeograph && c <= kLastIdeograph) {
                    marks[c - kFirstIdeograph] = true;
                }
            }
        };
        std::string pairs;
        for (int lead = 0xB0; lead <= 0xF7; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                pairs += static_cast<char>(lead);
                pairs += static_cast<char>(trail);
            }
        }
        if (const std::optional<std::string> utf8 = fromCodePage936(pairs)) {
            mark(*utf8);
            return marks;
        }
        // A converter without the few unassigned places of level 1 takes the pairs one by one.
        for (std::size_t at = 0; at < pairs.size(); at += 2) {
            if (const std::optional<std::string> utf8 = fromCodePage936(std::string_view(pairs).substr(at, 2))) {
                mark(*utf8);
            }
        }
        return marks;
    }();
    return ideographs;
}

// Characters of real text that code page 936 bytes misread as UTF-8 rarely give: letters of the Latin-1 and
// Latin Extended-A blocks, the basic Greek and Cyrillic alphabets, general punctuation and symbols (arrows, stars,
// box drawing) and emoji.
bool isWesternText(char32_t character) {
    return (character >= 0xC0 && character <= 0x17F && character != 0xD7 && character != 0xF7) ||
           (character >= 0x391 && character <= 0x3C9 && character != 0x3A2) ||
           (character >= 0x401 && character <= 0x451) || (character >= 0x2010 && character <= 0x2BFF) ||
           (character >= 0x1F300 && character <= 0x1FAFF);
}

constexpr char32_t kSectionSign = 0xA7;

bool isChinese(char32_t character) {
    if ((character >= 0x3000 && character <= 0x303F) || (character >= 0xFF01 && character <= 0xFF5E) ||
        (character >= 0xFFE0 && character <= 0xFFE5)) {
        return true;
    }
    // An ideograph counts only if GB2312 has it: mojibake yields rare ones as often as common ones.
    return character >= kFirstIdeograph && character <= kLastIdeograph &&
           gb2312Ideographs()[character - kFirstIdeograph];
}

void count(ReadingScore& score, bool text) {
    if (inScore(score)) {
        ++(text ? score.text : score.other);
    }
}

}  // namespace

void EncodingSurvey::utf8Character(char32_t character) {
    if (isRefusedByYamlReader(character) && !m_facts.utf8Problem) {
        m_facts.utf8Problem = m_utf8Start;
    }
    if (character == kSectionSign) {
        m_utf8Section = true;
    } else if (character >= 0x80) {
        count(m_facts.utf8Reading, isChinese(character) || isWesternText(character));
    }
}

void EncodingSurvey::utf8Malformed() {
    m_facts.validUtf8 = false;
    count(m_facts.utf8Reading, false);
    m_utf8Pending = 0;
}

void EncodingSurvey::codePage936Pair(unsigned char lead, unsigned char trail) {
    if (lead == 0xC2 && trail == 0xA7) {
        m_codePage936Section = true;  // 搂, or a section sign in UTF-8
    } else {
        count(m_facts.codePage936Reading, isGb2312Chinese(lead, trail));
    }
}

void EncodingSurvey::codePage936Malformed() {
    m_facts.validCodePage936 = false;
    count(m_facts.codePage936Reading, false);
}

void EncodingSurvey::sectionSignFollowedBy(unsigned char byte) {
    // §e is a colour code in UTF-8; the same bytes read as code page 936 give 搂e, which nobody writes.
    if (m_utf8Section) {
        count(m_facts.utf8Reading, isColourCode(static_cast<char>(byte)));
        m_utf8Section = false;
    }
    if (m_codePage936Section) {
        count(m_facts.codePage936Reading, !isColourCode(static_cast<char>(byte)));
        m_codePage936Section = false;
    }
}

void EncodingSurvey::feedByte(unsigned char byte) {
    sectionSignFollowedBy(byte);
    if (m_headLength < 4) {
        m_head[m_headLength++] = byte;
    }
    if (byte >= 0x80) {
        m_facts.nonAscii = true;
    }

    // UTF-8 reading. A byte that breaks a sequence starts a character of its own.
    bool continued = false;
    if (m_utf8Pending > 0) {
        if (byte < m_utf8Low || byte > m_utf8High) {
            utf8Malformed();
        } else {
            continued = true;
            m_utf8Character = (m_utf8Character << 6) | (byte & 0x3F);
            m_utf8Low = 0x80;
            m_utf8High = 0xBF;
            if (--m_utf8Pending == 0) {
                utf8Character(m_utf8Character);
            }
        }
    }
    if (!continued) {
        m_utf8Start = m_offset;
        const Utf8Lead lead = utf8Lead(byte);
        m_utf8Low = lead.second;
        m_utf8High = lead.secondLast;
        if (lead.length == 1) {
            utf8Character(byte);
        } else if (lead.length > 1) {
            m_utf8Pending = lead.length - 1;
            m_utf8Character = lead.bits;
        } else {
            utf8Malformed();
        }
    }

    // Code page 936 reading: 0x81 to 0xFE lead a pair whose trail is 0x40 to 0xFE but not 0x7F; 0x80 is the euro
    // sign on its own.
    if (m_lead != 0) {
        if (byte >= 0x40 && byte <= 0xFE && byte != 0x7F) {
            codePage936Pair(m_lead, byte);
            m_lead = 0;
            return;
        }
        codePage936Malformed();
        m_lead = 0;
    }
    if (byte >= 0x81 && byte <= 0xFE) {
        m_lead = byte;
    } else if (byte == 0xFF) {
        codePage936Malformed();
    } else if (byte == 0x80) {
        count(m_facts.codePage936Reading, false);
    } else if (isRefusedByYamlReader(byte) && !m_facts.codePage936Problem) {
        m_facts.codePage936Problem = m_offset;
    }
}

void EncodingSurvey::feed(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        // Weapon files are mostly printable ASCII: step over it eight bytes at a time.
        if (m_utf8Pending == 0 && m_lead == 0 && m_headLength == 4 && !m_utf8Section && !m_codePage936Section) {
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if ((word & kHighBits) != 0) {
                    break;
                }
                // Line ends and tabs are the control bytes of every line; only the others need a closer look.
                if (hasControlByte(word) &&
                    std::any_of(p, p + 8, [](unsigned char byte) { return isRefusedByYamlReader(byte); })) {
                    break;
                }
                p += 8;
                m_offset += 8;
            }
            if (p == end) {
                break;
            }
        }
        feedByte(*p++);
        ++m_offset;
    }
}

EncodingFacts EncodingSurvey::finish() {
    if (m_utf8Pending > 0) {
        utf8Malformed();
    }
    if (m_lead != 0) {
        codePage936Malformed();
    }
    if (m_utf8Section) {
        count(m_facts.utf8Reading, false);
    }
    if (m_codePage936Section) {
        count(m_facts.codePage936Reading, true);
    }
    const auto headIs = [this](std::string_view mark) {
        return static_cast<std::size_t>(m_headLength) >= mark.size() &&
               std::memcmp(m_head, mark.data(), mark.size()) == 0;
    };
    m_facts.utf8Mark = headIs("\xEF\xBB\xBF");
    m_facts.wideMark = headIs("\xFF\xFE") || headIs("\xFE\xFF") || headIs(std::string_view("\x00\x00\xFE\xFF", 4));
    return m_facts;
}

std::optional<std::string> encodedText(std::string_view utf8, FileEncoding encoding) {
    if (encoding == FileEncoding::Utf8) {
        return std::string(utf8);
    }
    std::optional<std::string> bytes = toCodePage936(utf8);
    // A converter may drop or swap a character unseen; only a text that reads back unchanged is written. The
    // euro sign's single byte 0x80 is left out too: Java's GBK, which servers read with, has no such byte.
    if (!bytes || fromCodePage936(*bytes) != utf8 || bytes->find('\x80') != std::string::npos) {
        return std::nullopt;
    }
    return bytes;
}

EncodingFacts surveyEncoding(std::string_view bytes) {
    EncodingSurvey survey;
    survey.feed(bytes);
    return survey.finish();
}

std::optional<FileEncoding> textCharset(const EncodingFacts& facts) {
    if (facts.utf8Mark) {
        return FileEncoding::Utf8;
    }
    if (!facts.nonAscii) {
        return std::nullopt;
    }
    if (facts.validUtf8 && !facts.validCodePage936) {
        return FileEncoding::Utf8;
    }
    // The reading that gives more text is the one the file was written in; a tie of valid UTF-8 goes to UTF-8,
    // since code page 936 text is seldom valid UTF-8 at all.
    const int utf8 = facts.utf8Reading.text - facts.utf8Reading.other;
    const int codePage936 = facts.codePage936Reading.text - facts.codePage936Reading.other;
    if (utf8 > 0 && (utf8 > codePage936 || (utf8 == codePage936 && facts.validUtf8))) {
        return FileEncoding::Utf8;
    }
    if (codePage936 > 0 && codePage936 > utf8) {
        return FileEncoding::CodePage936;
    }
    return std::nullopt;
}

EncodingChoice chooseEncoding(const ServerFacts& server, const EncodingFacts& file, bool folderHoldsUtf8Text) {
    if (file.wideMark) {
        return {EncodingChoice::WideFile, FileEncoding::Utf8};
    }
    const std::optional<FileEncoding> written = textCharset(file);
    const std::optional<FileEncoding> read = serverCharset(server);
    if (!read) {
        // A Windows server of unknown version: its files show which charset it reads, an ASCII file the system's.
        if (written) {
            return {EncodingChoice::Write, *written};
        }
        return {EncodingChoice::Write, folderHoldsUtf8Text ? FileEncoding::Utf8 : FileEncoding::CodePage936};
    }
    if (written && *written != *read) {
        return {EncodingChoice::TextInOtherCharset, *read};
    }
    return {EncodingChoice::Write, *read};
}

}  // namespace varnick
