#include "core/weapons_file/read_pass.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "core/plugin/plugin_values.h"
#include "core/plugin/plugin_yaml.h"
#include "core/text/encoding.h"

namespace varnick {

namespace {

constexpr std::size_t kChunkSize = kReadChunkSize;

// How many bytes at the start of a piece hold whole characters, so that the rest waits for the next piece.
std::size_t wholeCharacters(std::string_view piece, FileEncoding encoding) {
    const std::size_t size = piece.size();
    if (encoding == FileEncoding::Utf8) {
        // A lead byte within the last three bytes whose sequence goes on past the end.
        for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
            const auto byte = static_cast<unsigned char>(piece[size - back]);
            if (byte < 0x80 || byte >= 0xC0) {
                const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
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

// Hands the parser a file's text as UTF-8 as the server reads it, in its charset with U+FFFD for undecodable bytes,
// then the definition; counts the file's line breaks as the parser counts them, so that events can be told apart
// by the line they start on.
class AdditionSource {
public:
    AdditionSource(const FileReader& reader, FileEncoding encoding, std::string_view definition)
        : m_reader(reader),
          m_encoding(encoding),
          m_definition(definition),
          // Converted pieces stay small enough for the converter's buffers to come from the heap, not fresh pages.
          m_raw(encoding == FileEncoding::CodePage936 ? kChunkSize / 4 : kChunkSize) {}

    std::optional<std::size_t> read(char* buffer, std::size_t capacity) {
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

    // Whether every byte of the file has been handed over; only then is fileBreaks() final.
    bool fileDone() const { return m_fileDone && m_pending.empty(); }
    std::size_t fileBreaks() const { return m_breaks; }
    bool fileEndsWithBreak() const { return m_endsWithBreak; }
    bool readFailed() const { return m_readFailed; }

private:
    bool refill() {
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

    void countBreaks(std::string_view text) {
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

}  // namespace

EncodingFacts surveyFile(const FileReader& reader, bool& readFailed) {
    EncodingSurvey survey;
    std::vector<char> buffer(kChunkSize);
    readFailed = false;
    for (std::uint64_t offset = 0;;) {
        const std::optional<std::size_t> got = reader(offset, buffer.data(), buffer.size());
        if (!got) {
            readFailed = true;
            break;
        }
        if (*got == 0) {
            break;
        }
        survey.feed(std::string_view(buffer.data(), *got));
        offset += *got;
    }
    return survey.finish();
}

std::optional<std::size_t> lineOfOffset(const FileReader& reader, std::uint64_t target) {
    std::vector<char> buffer(kChunkSize);
    std::size_t breaks = 0;
    bool afterCr = false;
    for (std::uint64_t offset = 0; offset < target;) {
        const std::optional<std::size_t> got = reader(
            offset, buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), target - offset)));
        if (!got || *got == 0) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < *got; ++i) {
            const char c = buffer[i];
            if (c == '\r' || (c == '\n' && !afterCr)) {
                ++breaks;
            }
            afterCr = c == '\r';
        }
        offset += *got;
    }
    return breaks + 1;
}

PassOutcome readPass(const FileReader& reader, FileEncoding encoding, const WeaponNames& wanted,
                     const Definition* definition, std::string_view definitionText) {
    AdditionSource source(reader, encoding, definition != nullptr ? definitionText : std::string_view());
    YamlEventStream stream([&source](char* buffer, std::size_t capacity) { return source.read(buffer, capacity); });
    PassOutcome outcome;

    struct Frame {
        bool mapping;
        bool expectKey;
    };
    std::vector<Frame> stack;
    int documents = 0;
    bool explicitEnd = false;
    bool shapeUnsupported = false;   // a root that is no block mapping at column 0, or more than one document
    bool lastIsBlockScalar = false;  // the file's last node is a | or > text, which a following line would extend
    std::size_t rootLine = 0;
    std::size_t lastFileLine = 0;
    std::map<std::string, std::optional<std::string>, std::less<>> anchors;
    std::optional<std::size_t> matched;  // events of the definition matched so far
    bool tail = false;                   // the file's end keeps the definition from reading as it should

    const auto inDefinition = [&](std::size_t line) {
        return definition != nullptr && source.fileDone() && line > source.fileBreaks();
    };
    const auto nodeDone = [&] {
        if (!stack.empty() && stack.back().mapping) {
            stack.back().expectKey = !stack.back().expectKey;
        }
    };
    const auto holdsName = [&](const std::optional<std::string>& key) {
        return key && std::find(wanted.names.begin(), wanted.names.end(), *key) != wanted.names.end();
    };
    // Where the reading stands in the weapon: its name, and whether the key being read is its held name.
    std::optional<std::string> weapon;
    bool inItemInformation = false;
    bool atHeldName = false;

    while (const YamlEvent* event = stream.next()) {
        if (matched) {
            const std::size_t index = (*matched)++;
            const auto& events = definition->events;
            if (index < events.size()) {
                if (!fitsExpected(*event, events[index])) {
                    tail = true;
                    break;
                }
            } else if (!isClosingStep(*event, index - events.size())) {
                tail = true;
                break;
            }
            continue;
        }
        // A file without content leaves the document and its root mapping to the definition.
        const bool opensDefinitionRoot =
            (event->kind == YamlEventKind::DocumentStart && documents == 0 && event->implicit) ||
            (event->kind == YamlEventKind::MappingStart && stack.empty() && documents == 1 && !event->flow &&
             !event->hasAnchor && !event->hasTag);
        const bool ending = event->kind == YamlEventKind::MappingEnd || event->kind == YamlEventKind::SequenceEnd;
        if (inDefinition(event->line) && !ending && !opensDefinitionRoot) {
            // The definition's first event must be its name, as a key of the root block mapping.
            if (stack.size() == 1 && stack.back().mapping && stack.back().expectKey && !shapeUnsupported &&
                !explicitEnd && fitsExpected(*event, definition->events.front())) {
                matched = 1;
                continue;
            }
            tail = true;
            break;
        }
        if (!inDefinition(event->line)) {
            lastFileLine = event->line;
            if (event->kind != YamlEventKind::MappingEnd && event->kind != YamlEventKind::SequenceEnd) {
                lastIsBlockScalar = event->kind == YamlEventKind::Scalar &&
                                    (event->style == ScalarStyle::Literal || event->style == ScalarStyle::Folded);
            }
        }
        switch (event->kind) {
            case YamlEventKind::StreamStart:
            case YamlEventKind::StreamEnd:
                break;
            case YamlEventKind::DocumentStart:
                if (++documents > 1) {
                    shapeUnsupported = true;
                }
                break;
            case YamlEventKind::DocumentEnd:
                explicitEnd = explicitEnd || !event->implicit;
                break;
            case YamlEventKind::Alias:
            case YamlEventKind::Scalar:
            case YamlEventKind::SequenceStart:
            case YamlEventKind::MappingStart: {
                const bool isMapping = event->kind == YamlEventKind::MappingStart;
                if (stack.empty()) {
                    rootLine = event->line;
                    if (!isMapping || event->flow || event->column != 0) {
                        shapeUnsupported = true;
                    }
                } else if (stack.size() <= 3 && stack.back().mapping) {
                    // The text the plugin makes of the node, worked out only where it matters: most nodes of a
                    // large file are values outside Item_Information.
                    const auto text = [&]() -> std::optional<std::string> {
                        if (event->kind == YamlEventKind::Scalar) {
                            return pluginKeyText(event->value, event->style, event->hasTag, event->tag);
                        }
                        const auto anchor = anchors.find(event->anchor);
                        return anchor != anchors.end() ? anchor->second : std::nullopt;
                    };
                    const bool scalar = event->kind == YamlEventKind::Scalar || event->kind == YamlEventKind::Alias;
                    const bool key = stack.back().expectKey;
                    if (stack.size() == 1 && key) {
                        weapon = scalar ? text() : std::nullopt;
                        outcome.holdsName = outcome.holdsName || holdsName(weapon);
                    } else if (stack.size() == 2 && key) {
                        inItemInformation = scalar && text() == "Item_Information";
                    } else if (stack.size() == 3 && key) {
                        atHeldName = inItemInformation && scalar && text() == "Item_Name";
                    } else if (stack.size() == 3 && atHeldName && scalar && weapon && !outcome.heldNameOwner) {
                        const std::optional<std::string> heldName = text();
                        if (heldName && std::find(wanted.heldNames.begin(), wanted.heldNames.end(),
                                                  processedHeldName(*heldName)) != wanted.heldNames.end()) {
                            outcome.heldNameOwner = weapon;
                        }
                    }
                }
                if (event->kind == YamlEventKind::Scalar && event->hasAnchor) {
                    anchors[std::string(event->anchor)] =
                        pluginKeyText(event->value, event->style, event->hasTag, event->tag);
                }
                if (event->kind == YamlEventKind::Scalar || event->kind == YamlEventKind::Alias) {
                    nodeDone();
                } else {
                    stack.push_back({isMapping, true});
                }
                break;
            }
            case YamlEventKind::SequenceEnd:
            case YamlEventKind::MappingEnd:
                if (!stack.empty()) {
                    stack.pop_back();
                }
                nodeDone();
                break;
        }
    }

    if (source.readFailed()) {
        outcome.kind = PassOutcome::ReadFailed;
        return outcome;
    }
    if (stream.failed()) {
        const YamlError& error = stream.error();
        if (!inDefinition(error.line)) {
            outcome.kind = PassOutcome::Broken;
            outcome.brokenLine = error.line + 1;
            return outcome;
        }
        tail = true;
        if (error.scanner && error.contextLine && !inDefinition(*error.contextLine) && *error.contextLine != rootLine) {
            lastFileLine = *error.contextLine;
        }
    }
    if (definition != nullptr && !tail && (!matched || *matched != definition->events.size() + 3)) {
        tail = true;
    }
    // Without a line break at the file's end, the definition's first one would become part of that text.
    if (definition != nullptr && lastIsBlockScalar && !source.fileEndsWithBreak()) {
        outcome.kind = PassOutcome::UnsupportedShape;
        return outcome;
    }
    if (tail) {
        if (shapeUnsupported || explicitEnd) {
            outcome.kind = PassOutcome::UnsupportedShape;
        } else {
            outcome.kind = PassOutcome::Broken;
            outcome.brokenLine = lastFileLine + 1;
        }
    }
    return outcome;
}

FileReader plainFileReader(const std::filesystem::path& path) {
    auto stream = std::make_shared<std::ifstream>();
    return [stream, path](std::uint64_t offset, char* buffer, std::size_t capacity) -> std::optional<std::size_t> {
        if (!stream->is_open()) {
            stream->open(path, std::ios::binary);
            if (!stream->is_open()) {
                return std::nullopt;
            }
        }
        stream->clear();
        stream->seekg(static_cast<std::streamoff>(offset));
        if (!*stream) {
            return std::nullopt;
        }
        stream->read(buffer, static_cast<std::streamsize>(capacity));
        if (stream->bad()) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(stream->gcount());
    };
}

}  // namespace varnick
