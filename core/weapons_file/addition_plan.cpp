#include "core/weapons_file/addition_plan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <system_error>
#include <tuple>
#include <vector>

#include "core/messages.h"
#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_values.h"
#include "core/plugin/plugin_yaml.h"
#include "core/text/encoding.h"

namespace varnick {

namespace {

constexpr std::size_t kChunkSize = kReadChunkSize;

OwnedMessage fillIn(const Message& message, std::string_view part) {
    std::string text(message.text);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) {
        text.replace(at, 2, part);
    }
    return {message.kind, std::move(text)};
}

// ---- The definition as its lines say it should read ----------------------------------------------------------

// One event the definition's lines call for.
struct ExpectedEvent {
    YamlEventKind kind;
    std::string_view value;  // of a scalar
    ScalarStyle style = ScalarStyle::Plain;
    std::size_t line = 0;  // of the definition, counted from 0
};

// Why the plugin would not hold one of the definition's values as typed.
struct ValueRefusal {
    std::size_t weapon = 0;  // which of the definition's weapons, counted from 0
    int tabOrder = 0;        // of the field in the gun maker
    std::size_t line = 0;
    std::string sentence;
};

// One weapon of the definition: its name, the nodes its lines give values to, and its held name as the plugin
// processes it.
struct DefinedWeapon {
    std::string_view name;
    std::vector<std::pair<const GunNode*, std::string_view>> values;  // each node with its value as written
    std::optional<std::string> heldName;
};

struct Definition {
    std::vector<DefinedWeapon> weapons;
    std::vector<ExpectedEvent> events;      // between the root mapping's start and end
    std::vector<const GunNode*> lineNodes;  // for each line, the node named when it cannot be read
    std::vector<ValueRefusal> refusals;     // of the values, in the order of the lines

    std::vector<std::string_view> names() const {
        std::vector<std::string_view> names;
        for (const DefinedWeapon& weapon : weapons) {
            names.push_back(weapon.name);
        }
        return names;
    }
};

const GunNode& nameNode() {
    return *findGunNode({}, {});
}

bool isKeyText(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool isSectionKey(std::string_view key) {
    const auto nodes = gunNodes();
    return std::any_of(nodes.begin(), nodes.end(), [key](const GunNode& node) { return node.section == key; });
}

// Reads the definition's lines as the gun maker's builder writes them, finding every value the plugin would not
// hold as typed; returns false when the lines hold no weapon.
bool modelDefinition(std::string_view text, Definition& definition) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 2);
    }

    // Collections open until a line of smaller indentation closes them: 0 the weapon, 1 its section.
    bool weaponOpen = false;
    bool weaponHasSection = false;
    bool sectionOpen = false;
    bool sectionHasEntry = false;
    std::string_view section;
    std::vector<std::string_view> sectionKeys;  // of the open weapon
    std::vector<std::string_view> entryKeys;    // of the open section
    const GunNode* node = &nameNode();
    auto& events = definition.events;
    // A key whose lines below it held entries closes a mapping; one without them has an empty value.
    const auto close = [&](bool& open, bool hadEntries, std::size_t line) {
        if (open) {
            events.push_back(
                {hadEntries ? YamlEventKind::MappingEnd : YamlEventKind::Scalar, {}, ScalarStyle::Plain, line});
        }
        open = false;
    };
    const auto closeSection = [&](std::size_t line) { close(sectionOpen, sectionHasEntry, line); };
    const auto closeWeapon = [&](std::size_t line) {
        closeSection(line);
        close(weaponOpen, weaponHasSection, line);
    };
    const auto weaponIndex = [&] { return definition.weapons.empty() ? 0 : definition.weapons.size() - 1; };
    const auto refuse = [&](const GunNode& refused, std::size_t line, std::string sentence) {
        definition.refusals.push_back({weaponIndex(), refused.tabOrder, line, std::move(sentence)});
    };

    for (std::size_t number = 0; number < lines.size(); ++number) {
        const std::string_view line = lines[number];
        const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
        const std::string_view rest = line.substr(indent);
        bool fits = false;
        if (line.empty()) {
            fits = !weaponOpen && definition.weapons.empty();  // only the empty line a gun definition begins with
        } else if ((indent == 0 || (definition.weapons.empty() && indent != 4 && indent != 8)) && line.back() == ':') {
            // A name line; blanks typed before the first name shift it, which the name's own check reports.
            closeWeapon(number);
            const std::string_view name = line.substr(0, line.size() - 1);
            definition.weapons.push_back({name, {}, {}});
            events.push_back({YamlEventKind::Scalar, trimBlanks(name), ScalarStyle::Plain, number});
            node = &nameNode();
            if (auto problem = valueProblem(*node, name)) {
                refuse(*node, number, std::move(*problem));
            }
            weaponOpen = true;
            weaponHasSection = false;
            sectionKeys.clear();
            fits = true;
        } else if (indent == 4 && weaponOpen && !rest.empty()) {
            const bool blankAfterColon = rest.size() >= 2 && rest.substr(rest.size() - 2) == ": ";
            const std::string_view key = rest.substr(0, rest.size() - (blankAfterColon ? 2 : 1));
            // A key given twice would let the later line win; the builders never repeat one.
            if ((blankAfterColon || rest.back() == ':') && isSectionKey(key) &&
                std::find(sectionKeys.begin(), sectionKeys.end(), key) == sectionKeys.end()) {
                sectionKeys.push_back(key);
                entryKeys.clear();
                closeSection(number);
                if (!weaponHasSection) {
                    events.push_back({YamlEventKind::MappingStart, {}, ScalarStyle::Plain, number});
                    weaponHasSection = true;
                }
                events.push_back({YamlEventKind::Scalar, key, ScalarStyle::Plain, number});
                section = key;
                sectionOpen = true;
                sectionHasEntry = false;
                fits = true;
            }
        } else if (indent == 8 && sectionOpen) {
            const std::size_t colon = rest.find(": ");
            const std::string_view key = rest.substr(0, colon);
            const GunNode* entry =
                colon != std::string_view::npos && isKeyText(key) ? findGunNode(section, key) : nullptr;
            if (entry != nullptr && std::find(entryKeys.begin(), entryKeys.end(), key) == entryKeys.end()) {
                node = entry;
                entryKeys.push_back(key);
                const std::string_view value = rest.substr(colon + 2);
                definition.weapons.back().values.emplace_back(entry, value);
                if (entry->kind == NodeKind::HeldName && value.size() >= 2) {
                    definition.weapons.back().heldName = processedHeldName(value.substr(1, value.size() - 2));
                }
                if (auto problem = valueProblem(*entry, value)) {
                    refuse(*entry, number, std::move(*problem));
                }
                if (!sectionHasEntry) {
                    events.push_back({YamlEventKind::MappingStart, {}, ScalarStyle::Plain, number});
                    sectionHasEntry = true;
                }
                events.push_back({YamlEventKind::Scalar, key, ScalarStyle::Plain, number});
                if (entry->quoted && value.size() >= 2) {
                    events.push_back(
                        {YamlEventKind::Scalar, value.substr(1, value.size() - 2), ScalarStyle::DoubleQuoted, number});
                } else {
                    events.push_back({YamlEventKind::Scalar, trimBlanks(value), ScalarStyle::Plain, number});
                }
                fits = true;
            }
        }
        // A line that does not fit belongs to the value before it that a line break pushed out of place.
        definition.lineNodes.push_back(node);
        if (!fits) {
            refuse(*node, number, fillParts(messages::values::kLineBreak, {nodeLabel(*node)}));
        }
    }
    closeWeapon(lines.size() - 1);
    return !definition.weapons.empty();
}

bool fitsExpected(const YamlEvent& event, const ExpectedEvent& expected) {
    if (event.kind != expected.kind || event.hasAnchor || event.hasTag) {
        return false;
    }
    if (event.kind == YamlEventKind::MappingStart) {
        return !event.flow;
    }
    if (event.kind == YamlEventKind::Scalar) {
        // What the plugin makes of the text is the value checks' concern; here the text must only read as written.
        return event.style == expected.style && event.value == expected.value;
    }
    return true;
}

// Whether an event is the given step (0 to 2) of what follows a definition's last event: the end of the root
// mapping, of the document and of the stream.
bool isClosingStep(const YamlEvent& event, std::size_t step) {
    constexpr YamlEventKind kClosing[] = {YamlEventKind::MappingEnd, YamlEventKind::DocumentEnd,
                                          YamlEventKind::StreamEnd};
    return step < std::size(kClosing) && event.kind == kClosing[step] && event.implicit;
}

ByteSource stringSource(std::string_view text) {
    return [text](char* buffer, std::size_t capacity) mutable -> std::optional<std::size_t> {
        const std::size_t count = std::min(capacity, text.size());
        if (count > 0) {
            std::memcpy(buffer, text.data(), count);
            text.remove_prefix(count);
        }
        return count;
    };
}

std::string fieldOfLine(const Definition& definition, std::size_t line) {
    return std::string(nodeLabel(*definition.lineNodes[std::min(line, definition.lineNodes.size() - 1)]));
}

// Reads the definition alone and compares its events with what its lines call for; the refusal when they differ.
std::optional<std::string> checkDefinitionEvents(std::string_view text, const Definition& definition) {
    YamlEventStream stream(stringSource(text));
    const auto refuseAt = [&](std::size_t line) {
        return fillParts(messages::values::kUnreadable, {fieldOfLine(definition, line)});
    };
    std::size_t index = 0;
    std::size_t lastLine = 0;
    int framing = 0;  // stream start, document start, root mapping start
    while (const YamlEvent* event = stream.next()) {
        lastLine = event->line;
        if (framing < 3) {
            const YamlEventKind kinds[] = {YamlEventKind::StreamStart, YamlEventKind::DocumentStart,
                                           YamlEventKind::MappingStart};
            if (event->kind != kinds[framing] || !event->implicit || event->hasAnchor || event->hasTag || event->flow) {
                return refuseAt(event->line);
            }
            ++framing;
            continue;
        }
        if (index < definition.events.size()) {
            const ExpectedEvent& expected = definition.events[index++];
            if (!fitsExpected(*event, expected)) {
                return refuseAt(std::min(event->line, expected.line));
            }
            continue;
        }
        if (!isClosingStep(*event, index++ - definition.events.size())) {
            return refuseAt(event->line);
        }
    }
    if (stream.failed()) {
        const YamlError& error = stream.error();
        return refuseAt(error.scanner && error.contextLine ? *error.contextLine : error.line);
    }
    if (index != definition.events.size() + 3) {
        return refuseAt(lastLine);
    }
    return std::nullopt;
}

const GunNode& heldNameNode() {
    const auto nodes = gunNodes();
    return *std::find_if(nodes.begin(), nodes.end(),
                         [](const GunNode& node) { return node.kind == NodeKind::HeldName; });
}

// Returns the first reason the plugin would not hold the definition as typed: of the first weapon with one, the
// field that comes first in the gun maker's Tab order, then the choices that do not go together, then names shared
// between the definition's weapons, and last anything the YAML reader reads otherwise than the lines say.
std::optional<std::string> firstProblem(std::string_view text, Definition& definition) {
    const bool holdsWeapon = modelDefinition(text, definition);
    if (!definition.refusals.empty()) {
        return std::min_element(definition.refusals.begin(), definition.refusals.end(),
                                [](const ValueRefusal& a, const ValueRefusal& b) {
                                    return std::tie(a.weapon, a.tabOrder, a.line) <
                                           std::tie(b.weapon, b.tabOrder, b.line);
                                })
            ->sentence;
    }
    if (!holdsWeapon) {
        return fillParts(messages::values::kUnreadable, {nodeLabel(nameNode())});
    }
    const auto& weapons = definition.weapons;
    for (auto weapon = weapons.begin(); weapon != weapons.end(); ++weapon) {
        const auto gives = [&weapon](GunPart part) {
            return std::any_of(weapon->values.begin(), weapon->values.end(),
                               [part](const auto& value) { return value.first->part == part; });
        };
        if (gives(GunPart::DualWield) && gives(GunPart::Scope)) {
            return std::string(messages::values::kDualWieldWithScope);
        }
        const auto earlier = std::find_if(weapons.begin(), weapon, [&weapon](const DefinedWeapon& other) {
            return weapon->heldName && other.heldName == weapon->heldName;
        });
        if (earlier != weapon) {
            return fillParts(messages::values::kHeldNameTaken, {heldNameNode().label, earlier->name});
        }
    }
    return checkDefinitionEvents(text, definition);
}

// ---- Reading a file ------------------------------------------------------------------------------------------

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

// Returns the line, counted from 1, that holds the byte at the offset.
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

// The outcome of reading a file, with a definition after it or alone.
struct PassOutcome {
    enum Kind { Readable, ReadFailed, Broken, UnsupportedShape } kind = Readable;
    std::size_t brokenLine = 0;                // counted from 1
    bool holdsName = false;                    // a top-level key of the file is one of the names
    std::optional<std::string> heldNameOwner;  // the first weapon of the file whose held name is one of ours
};

// What the definition's weapons must not share with a weapon of a file: their names, and their held names as the
// plugin processes them.
struct WeaponNames {
    std::vector<std::string_view> names;
    std::vector<std::string> heldNames;
};

// Reads a file, followed by the definition if one is given, and tells whether a weapon of the file has one of the
// names or held names.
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

// ---- The other files of the folder ---------------------------------------------------------------------------

bool isOtherYamlFile(const std::filesystem::directory_entry& entry, const std::filesystem::path& weaponsFile) {
    std::error_code error;
    if (!entry.is_regular_file(error)) {
        return false;
    }
    // The plugin loads the files whose names end in ".yml", spelt so.
    return entry.path().extension() == ".yml" && !std::filesystem::equivalent(entry.path(), weaponsFile, error);
}

struct FolderFacts {
    bool holdsUtf8Text = false;
    std::optional<std::string> fileWithName;      // the first other file that holds one of the names
    std::optional<std::string> fileWithHeldName;  // the first other file that holds one of the held names
    std::optional<std::string> heldNameOwner;     // the weapon of that file
};

FolderFacts surveyFolder(const std::filesystem::path& weaponsFile, const WeaponNames& wanted,
                         std::optional<FileEncoding> serverReads) {
    FolderFacts facts;
    std::error_code error;
    std::vector<std::filesystem::path> others;
    for (std::filesystem::directory_iterator
             it(weaponsFile.parent_path().empty() ? "." : weaponsFile.parent_path(), error),
         end;
         !error && it != end; it.increment(error)) {
        if (isOtherYamlFile(*it, weaponsFile)) {
            others.push_back(it->path());
        }
    }
    std::sort(others.begin(), others.end());
    for (const std::filesystem::path& path : others) {
        const FileReader reader = plainFileReader(path);
        bool readFailed = false;
        const EncodingFacts encodingFacts = surveyFile(reader, readFailed);
        if (readFailed) {
            continue;
        }
        if (encodingFacts.wideMark) {
            continue;
        }
        const std::optional<FileEncoding> written = textCharset(encodingFacts);
        if (encodingFacts.nonAscii && written == FileEncoding::Utf8) {
            facts.holdsUtf8Text = true;
        }
        // Each file is read as the server reads it; when only the files tell, as each tells of itself.
        const FileEncoding encoding = serverReads ? *serverReads : written.value_or(FileEncoding::Utf8);
        if (facts.fileWithName && facts.fileWithHeldName) {
            continue;
        }
        // A file the plugin cannot read gives it no weapons, so its keys are no duplicates.
        const auto& problem =
            encoding == FileEncoding::Utf8 ? encodingFacts.utf8Problem : encodingFacts.codePage936Problem;
        if (problem) {
            continue;
        }
        const PassOutcome outcome = readPass(reader, encoding, wanted, nullptr, {});
        if (outcome.kind != PassOutcome::Readable) {
            continue;
        }
        const std::u8string name = path.filename().u8string();
        const std::string fileName(reinterpret_cast<const char*>(name.data()), name.size());
        if (outcome.holdsName && !facts.fileWithName) {
            facts.fileWithName = fileName;
        }
        if (outcome.heldNameOwner && !facts.fileWithHeldName) {
            facts.fileWithHeldName = fileName;
            facts.heldNameOwner = outcome.heldNameOwner;
        }
    }
    return facts;
}

}  // namespace

std::optional<std::string> definitionProblem(std::string_view definitionUtf8) {
    if (!isValidUtf8(definitionUtf8)) {
        return std::nullopt;
    }
    Definition definition;
    return firstProblem(definitionUtf8, definition);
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

AppendPlan planAddition(const FileReader& readWeaponsFile, std::string_view definitionUtf8,
                        const std::filesystem::path& weaponsFile, const ServerFacts& server) {
    AppendPlan plan;
    const auto refuse = [&plan](OwnedMessage message) {
        plan.refusal = std::move(message);
        return plan;
    };

    if (!isValidUtf8(definitionUtf8)) {
        return refuse(messages::kAddUnencodable);
    }
    Definition definition;
    if (auto problem = firstProblem(definitionUtf8, definition)) {
        return refuse({MessageKind::Failure, *problem + std::string(messages::kNotWritten)});
    }
    const std::vector<std::string_view> names = definition.names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
            names.begin() + static_cast<std::ptrdiff_t>(i)) {
            return refuse(messages::kAddDuplicateName);
        }
    }
    WeaponNames wanted{names, {}};
    for (const DefinedWeapon& weapon : definition.weapons) {
        if (weapon.heldName) {
            wanted.heldNames.push_back(*weapon.heldName);
        }
    }
    const auto heldNameTaken = [](const std::string& weapon, const std::string* file) {
        const std::string label(heldNameNode().label);
        const std::string sentence =
            file != nullptr ? fillParts(messages::values::kHeldNameTakenInOtherFile, {label, weapon, *file})
                            : fillParts(messages::values::kHeldNameTaken, {label, weapon});
        return OwnedMessage{MessageKind::Failure, sentence + std::string(messages::kNotWritten)};
    };

    bool readFailed = false;
    const EncodingFacts facts = surveyFile(readWeaponsFile, readFailed);
    if (readFailed) {
        return refuse(messages::kAddWriteFailed);
    }
    const FolderFacts folder = surveyFolder(weaponsFile, wanted, serverCharset(server));
    const EncodingChoice choice = chooseEncoding(server, facts, folder.holdsUtf8Text);
    if (choice.kind == EncodingChoice::WideFile) {
        return refuse(messages::kAddWideEncodingFile);
    }
    if (choice.kind == EncodingChoice::TextInOtherCharset) {
        return refuse(choice.encoding == FileEncoding::Utf8 ? messages::kAddFileNotUtf8
                                                            : messages::kAddFileNotCodePage936);
    }
    const FileEncoding encoding = choice.encoding;
    const auto& problem = encoding == FileEncoding::Utf8 ? facts.utf8Problem : facts.codePage936Problem;
    if (problem) {
        const std::optional<std::size_t> line = lineOfOffset(readWeaponsFile, *problem);
        if (!line) {
            return refuse(messages::kAddWriteFailed);
        }
        return refuse(fillIn(messages::kAddBrokenFile, std::to_string(*line)));
    }

    if (encoding == FileEncoding::Utf8) {
        plan.bytes = std::string(definitionUtf8);
    } else {
        std::optional<std::string> bytes = toCodePage936(definitionUtf8);
        // A converter may drop or swap a character unseen; only a text that reads back unchanged is written. The
        // euro sign's single byte 0x80 is left out too: Java's GBK, which servers read with, has no such byte.
        if (!bytes || fromCodePage936(*bytes) != definitionUtf8 || bytes->find('\x80') != std::string::npos) {
            return refuse(messages::kAddUnencodable);
        }
        plan.bytes = std::move(*bytes);
    }

    const PassOutcome outcome = readPass(readWeaponsFile, encoding, wanted, &definition, definitionUtf8);
    switch (outcome.kind) {
        case PassOutcome::ReadFailed:
            return refuse(messages::kAddWriteFailed);
        case PassOutcome::Broken:
            return refuse(fillIn(messages::kAddBrokenFile, std::to_string(outcome.brokenLine)));
        case PassOutcome::UnsupportedShape:
            return refuse(messages::kAddUnsupportedFileShape);
        case PassOutcome::Readable:
            break;
    }
    if (outcome.holdsName) {
        return refuse(messages::kAddDuplicateName);
    }
    if (folder.fileWithName) {
        return refuse(fillIn(messages::kAddDuplicateInOtherFile, *folder.fileWithName));
    }
    if (outcome.heldNameOwner) {
        return refuse(heldNameTaken(*outcome.heldNameOwner, nullptr));
    }
    if (folder.heldNameOwner) {
        return refuse(heldNameTaken(*folder.heldNameOwner, &*folder.fileWithHeldName));
    }
    plan.refusal = {};
    return plan;
}

}  // namespace varnick
