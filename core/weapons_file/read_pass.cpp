#include "core/weapons_file/read_pass.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>

#include "core/plugin/plugin_values.h"
#include "core/plugin/plugin_yaml.h"
#include "core/weapons_file/addition_source.h"

namespace varnick {

namespace {

constexpr std::size_t kChunkSize = kReadChunkSize;

// One reading of a file, with the definition after it or alone, event by event.
class ReadPass {
public:
    ReadPass(const FileReader& reader, FileEncoding encoding, const WeaponNames& wanted, const Definition* definition,
             std::string_view definitionText)
        : m_wanted(wanted),
          m_definition(definition),
          m_source(reader, encoding, definition != nullptr ? definitionText : std::string_view()),
          m_stream([this](char* buffer, std::size_t capacity) { return m_source.read(buffer, capacity); }) {}

    // Reads to the end, or to where the definition stops reading as its lines say, and tells the outcome.
    PassOutcome run() {
        while (const YamlEvent* event = m_stream.next()) {
            if (!take(*event)) {
                m_tail = true;
                break;
            }
        }
        return finish();
    }

private:
    // Whether the parser has handed over every line of the file, so that an event below them is the definition's.
    bool inDefinition(std::size_t line) const {
        return m_definition != nullptr && m_source.fileDone() && line > m_source.fileBreaks();
    }

    // Takes the next event; false when the file's end keeps the definition from reading as it should.
    bool take(const YamlEvent& event) {
        if (m_matched) {
            return matchesDefinition(event);
        }
        const bool ending = event.kind == YamlEventKind::MappingEnd || event.kind == YamlEventKind::SequenceEnd;
        const bool inDefinitionLine = inDefinition(event.line);
        if (inDefinitionLine && !ending && !opensDefinitionRoot(event)) {
            return startsDefinition(event);
        }
        if (!inDefinitionLine) {
            noteFileEvent(event, ending);
        }
        follow(event);
        return true;
    }

    // A file without content leaves the document and its root mapping to the definition.
    bool opensDefinitionRoot(const YamlEvent& event) const {
        return (event.kind == YamlEventKind::DocumentStart && m_documents == 0 && event.implicit) ||
               (event.kind == YamlEventKind::MappingStart && m_stack.empty() && m_documents == 1 && !event.flow &&
                !event.hasAnchor && !event.hasTag);
    }

    // The definition's first event must be its name, as a key of the file's root block mapping.
    bool startsDefinition(const YamlEvent& event) {
        if (m_stack.size() == 1 && m_stack.back().mapping && m_stack.back().expectKey && !m_shapeUnsupported &&
            !m_explicitEnd && fitsExpected(event, m_definition->events.front())) {
            m_matched = 1;
            return true;
        }
        return false;
    }

    // Once the name matched, every later event must be the one the definition's lines call for, then the closing.
    bool matchesDefinition(const YamlEvent& event) {
        const std::size_t index = (*m_matched)++;
        const auto& events = m_definition->events;
        if (index < events.size()) {
            return fitsExpected(event, events[index]);
        }
        return isClosingStep(event, index - events.size());
    }

    // Where the file's text ends, and whether a line after it would continue its last node.
    void noteFileEvent(const YamlEvent& event, bool ending) {
        m_lastFileLine = event.line;
        if (!ending) {
            m_lastIsBlockScalar = event.kind == YamlEventKind::Scalar &&
                                  (event.style == ScalarStyle::Literal || event.style == ScalarStyle::Folded);
        }
    }

    // Follows the file's structure: its documents, and where each node stands.
    void follow(const YamlEvent& event) {
        switch (event.kind) {
            case YamlEventKind::StreamStart:
            case YamlEventKind::StreamEnd:
                break;
            case YamlEventKind::DocumentStart:
                if (++m_documents > 1) {
                    m_shapeUnsupported = true;
                }
                break;
            case YamlEventKind::DocumentEnd:
                m_explicitEnd = m_explicitEnd || !event.implicit;
                break;
            case YamlEventKind::Alias:
            case YamlEventKind::Scalar:
            case YamlEventKind::SequenceStart:
            case YamlEventKind::MappingStart:
                node(event);
                break;
            case YamlEventKind::SequenceEnd:
            case YamlEventKind::MappingEnd:
                if (!m_stack.empty()) {
                    m_stack.pop_back();
                }
                nodeDone();
                break;
        }
    }

    // A node starts: the root must be a block mapping at column 0, and a weapon's keys may hold a name of ours.
    void node(const YamlEvent& event) {
        const bool isMapping = event.kind == YamlEventKind::MappingStart;
        if (m_stack.empty()) {
            m_rootLine = event.line;
            if (!isMapping || event.flow || event.column != 0) {
                m_shapeUnsupported = true;
            }
        } else if (m_stack.size() <= 3 && m_stack.back().mapping) {
            lookForNames(event);
        }
        if (event.kind == YamlEventKind::Scalar && event.hasAnchor) {
            m_anchors[std::string(event.anchor)] = pluginKeyText(event.value, event.style, event.hasTag, event.tag);
        }
        if (event.kind == YamlEventKind::Scalar || event.kind == YamlEventKind::Alias) {
            nodeDone();
        } else {
            m_stack.push_back({isMapping, true});
        }
    }

    // A key or value done, the mapping it belongs to waits for the other of the two.
    void nodeDone() {
        if (!m_stack.empty() && m_stack.back().mapping) {
            m_stack.back().expectKey = !m_stack.back().expectKey;
        }
    }

    // Tracks the weapon being read and its held name, at depths 1 to 3: the weapon, Item_Information, Item_Name.
    void lookForNames(const YamlEvent& event) {
        const bool scalar = event.kind == YamlEventKind::Scalar || event.kind == YamlEventKind::Alias;
        const bool key = m_stack.back().expectKey;
        const std::size_t depth = m_stack.size();
        if (depth == 1 && key) {
            m_weapon = scalar ? keyText(event) : std::nullopt;
            m_outcome.holdsName = m_outcome.holdsName || isWantedName(m_weapon);
        } else if (depth == 2 && key) {
            m_inItemInformation = scalar && keyText(event) == "Item_Information";
        } else if (depth == 3 && key) {
            m_atHeldName = m_inItemInformation && scalar && keyText(event) == "Item_Name";
        } else if (depth == 3 && m_atHeldName && scalar && m_weapon && !m_outcome.heldNameOwner) {
            const std::optional<std::string> heldName = keyText(event);
            if (heldName && std::find(m_wanted.heldNames.begin(), m_wanted.heldNames.end(),
                                      processedHeldName(*heldName)) != m_wanted.heldNames.end()) {
                m_outcome.heldNameOwner = m_weapon;
            }
        }
    }

    // The text the plugin makes of a scalar or an alias, worked out only where it matters: most nodes of a large
    // file are values outside Item_Information.
    std::optional<std::string> keyText(const YamlEvent& event) const {
        if (event.kind == YamlEventKind::Scalar) {
            return pluginKeyText(event.value, event.style, event.hasTag, event.tag);
        }
        const auto anchor = m_anchors.find(event.anchor);
        return anchor != m_anchors.end() ? anchor->second : std::nullopt;
    }

    bool isWantedName(const std::optional<std::string>& key) const {
        return key && std::find(m_wanted.names.begin(), m_wanted.names.end(), *key) != m_wanted.names.end();
    }

    // Tells how the reading ended: a read error, a file that breaks before the definition, a definition that does
    // not read as its lines say, or a file that reads.
    PassOutcome finish() {
        if (m_source.readFailed()) {
            m_outcome.kind = PassOutcome::ReadFailed;
            return m_outcome;
        }
        if (m_stream.failed()) {
            const YamlError& error = m_stream.error();
            if (!inDefinition(error.line)) {
                m_outcome.kind = PassOutcome::Broken;
                m_outcome.brokenLine = error.line + 1;
                return m_outcome;
            }
            m_tail = true;
            // A construct the file opened and the definition's lines ran into (an unclosed quote) is where it breaks.
            if (error.scanner && error.contextLine && !inDefinition(*error.contextLine) &&
                *error.contextLine != m_rootLine) {
                m_lastFileLine = *error.contextLine;
            }
        }
        if (m_definition != nullptr && (!m_matched || *m_matched != m_definition->events.size() + 3)) {
            m_tail = true;
        }
        // Without a line break at the file's end, the definition's first one would become part of that text.
        if (m_definition != nullptr && m_lastIsBlockScalar && !m_source.fileEndsWithBreak()) {
            m_outcome.kind = PassOutcome::UnsupportedShape;
        } else if (m_tail && (m_shapeUnsupported || m_explicitEnd)) {
            m_outcome.kind = PassOutcome::UnsupportedShape;
        } else if (m_tail) {
            m_outcome.kind = PassOutcome::Broken;
            m_outcome.brokenLine = m_lastFileLine + 1;
        }
        return m_outcome;
    }

    struct Frame {
        bool mapping;
        bool expectKey;
    };

    const WeaponNames& m_wanted;
    const Definition* m_definition;
    AdditionSource m_source;
    YamlEventStream m_stream;
    PassOutcome m_outcome;
    std::vector<Frame> m_stack;
    int m_documents = 0;
    bool m_explicitEnd = false;
    bool m_shapeUnsupported = false;   // a root that is no block mapping at column 0, or more than one document
    bool m_lastIsBlockScalar = false;  // the file's last node is a | or > text, which a following line would extend
    std::size_t m_rootLine = 0;
    std::size_t m_lastFileLine = 0;
    std::map<std::string, std::optional<std::string>, std::less<>> m_anchors;
    std::optional<std::size_t> m_matched;  // events of the definition matched so far
    bool m_tail = false;                   // the file's end keeps the definition from reading as it should
    // Where the reading stands in the weapon: its name, and whether the key being read is its held name.
    std::optional<std::string> m_weapon;
    bool m_inItemInformation = false;
    bool m_atHeldName = false;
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
    return ReadPass(reader, encoding, wanted, definition, definitionText).run();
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
