#include "core/plugin/definition_check.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <tuple>

#include "core/messages.h"
#include "core/plugin/plugin_values.h"
#include "core/text/utf8.h"

namespace varnick {

namespace {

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

// Returns the definition's lines, which CR LF separates.
std::vector<std::string_view> definitionLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 2);
    }
    return lines;
}

// Reads the definition's lines as the gun maker's builder writes them into a Definition, finding every value the
// plugin would not hold as typed. Collections stay open until a line of smaller indentation closes them: the
// weapon at 0, its section at 4.
class DefinitionModel {
public:
    explicit DefinitionModel(Definition& definition) : m_definition(definition) {}

    // Returns false when the lines hold no weapon.
    bool read(std::string_view text) {
        const std::vector<std::string_view> lines = definitionLines(text);
        for (std::size_t number = 0; number < lines.size(); ++number) {
            readLine(lines[number], number);
        }
        closeWeapon(lines.size() - 1);
        return !m_definition.weapons.empty();
    }

private:
    void readLine(std::string_view line, std::size_t number) {
        const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
        const std::string_view rest = line.substr(indent);
        const bool beforeFirstName = m_definition.weapons.empty();
        bool fits = false;
        if (line.empty()) {
            fits = !m_weaponOpen && beforeFirstName;  // only the empty line a gun definition begins with
        } else if ((indent == 0 || (beforeFirstName && indent != 4 && indent != 8)) && line.back() == ':') {
            // Blanks typed before the first name shift its line, which the name's own check reports.
            fits = nameLine(line.substr(0, line.size() - 1), number);
        } else if (indent == 4 && m_weaponOpen && !rest.empty()) {
            fits = sectionLine(rest, number);
        } else if (indent == 8 && m_sectionOpen) {
            fits = entryLine(rest, number);
        }
        // A line that does not fit belongs to the value before it that a line break pushed out of place.
        m_definition.lineNodes.push_back(m_node);
        if (!fits) {
            refuse(*m_node, number, fillParts(messages::values::kLineBreak, {nodeLabel(*m_node)}));
        }
    }

    // A name line opens a weapon and closes the one before.
    bool nameLine(std::string_view name, std::size_t number) {
        closeWeapon(number);
        m_definition.weapons.push_back({name, {}, {}});
        expect(YamlEventKind::Scalar, number, trimBlanks(name));
        m_node = &nameNode();
        if (auto problem = valueProblem(*m_node, name)) {
            refuse(*m_node, number, std::move(*problem));
        }
        m_weaponOpen = true;
        m_weaponHasSection = false;
        m_sectionKeys.clear();
        return true;
    }

    // A section line fits when it names a section of the node table that the weapon has not given yet; a key
    // given twice would let the later line win, and the builders never repeat one.
    bool sectionLine(std::string_view rest, std::size_t number) {
        const bool blankAfterColon = rest.size() >= 2 && rest.substr(rest.size() - 2) == ": ";
        const std::string_view key = rest.substr(0, rest.size() - (blankAfterColon ? 2 : 1));
        if (!(blankAfterColon || rest.back() == ':') || !isSectionKey(key) ||
            std::find(m_sectionKeys.begin(), m_sectionKeys.end(), key) != m_sectionKeys.end()) {
            return false;
        }
        m_sectionKeys.push_back(key);
        m_entryKeys.clear();
        closeSection(number);
        if (!m_weaponHasSection) {
            expect(YamlEventKind::MappingStart, number);
            m_weaponHasSection = true;
        }
        expect(YamlEventKind::Scalar, number, key);
        m_section = key;
        m_sectionOpen = true;
        m_sectionHasEntry = false;
        return true;
    }

    // An entry line fits when its key is a node of the open section not given yet; its value is checked as the
    // plugin would hold it.
    bool entryLine(std::string_view rest, std::size_t number) {
        const std::size_t colon = rest.find(": ");
        const std::string_view key = rest.substr(0, colon);
        const GunNode* entry =
            colon != std::string_view::npos && isKeyText(key) ? findGunNode(m_section, key) : nullptr;
        if (entry == nullptr || std::find(m_entryKeys.begin(), m_entryKeys.end(), key) != m_entryKeys.end()) {
            return false;
        }
        m_node = entry;
        m_entryKeys.push_back(key);
        const std::string_view value = rest.substr(colon + 2);
        DefinedWeapon& weapon = m_definition.weapons.back();
        weapon.values.emplace_back(entry, value);
        if (entry->kind == NodeKind::HeldName && value.size() >= 2) {
            weapon.heldName = processedHeldName(value.substr(1, value.size() - 2));
        }
        if (auto problem = valueProblem(*entry, value)) {
            refuse(*entry, number, std::move(*problem));
        }
        if (!m_sectionHasEntry) {
            expect(YamlEventKind::MappingStart, number);
            m_sectionHasEntry = true;
        }
        expect(YamlEventKind::Scalar, number, key);
        if (entry->quoted && value.size() >= 2) {
            expect(YamlEventKind::Scalar, number, value.substr(1, value.size() - 2), ScalarStyle::DoubleQuoted);
        } else {
            expect(YamlEventKind::Scalar, number, trimBlanks(value));
        }
        return true;
    }

    void expect(YamlEventKind kind, std::size_t line, std::string_view value = {},
                ScalarStyle style = ScalarStyle::Plain) {
        m_definition.events.push_back({kind, value, style, line});
    }

    // A key whose lines below it held entries closes a mapping; one without them has an empty value.
    void close(bool& open, bool hadEntries, std::size_t line) {
        if (open) {
            expect(hadEntries ? YamlEventKind::MappingEnd : YamlEventKind::Scalar, line);
        }
        open = false;
    }

    void closeSection(std::size_t line) { close(m_sectionOpen, m_sectionHasEntry, line); }

    void closeWeapon(std::size_t line) {
        closeSection(line);
        close(m_weaponOpen, m_weaponHasSection, line);
    }

    void refuse(const GunNode& refused, std::size_t line, std::string sentence) {
        const std::size_t weapon = m_definition.weapons.empty() ? 0 : m_definition.weapons.size() - 1;
        m_definition.refusals.push_back({weapon, refused.tabOrder, line, std::move(sentence)});
    }

    Definition& m_definition;
    bool m_weaponOpen = false;
    bool m_weaponHasSection = false;
    bool m_sectionOpen = false;
    bool m_sectionHasEntry = false;
    std::string_view m_section;
    std::vector<std::string_view> m_sectionKeys;  // of the open weapon
    std::vector<std::string_view> m_entryKeys;    // of the open section
    const GunNode* m_node = &nameNode();          // the node of the last line that fit
};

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

}  // namespace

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

bool isClosingStep(const YamlEvent& event, std::size_t step) {
    constexpr YamlEventKind kClosing[] = {YamlEventKind::MappingEnd, YamlEventKind::DocumentEnd,
                                          YamlEventKind::StreamEnd};
    return step < std::size(kClosing) && event.kind == kClosing[step] && event.implicit;
}

const GunNode& heldNameNode() {
    const auto nodes = gunNodes();
    return *std::find_if(nodes.begin(), nodes.end(),
                         [](const GunNode& node) { return node.kind == NodeKind::HeldName; });
}

std::optional<std::string> checkDefinition(std::string_view text, Definition& definition) {
    const bool holdsWeapon = DefinitionModel(definition).read(text);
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

std::optional<std::string> definitionProblem(std::string_view definitionUtf8) {
    if (!isValidUtf8(definitionUtf8)) {
        return std::nullopt;
    }
    Definition definition;
    return checkDefinition(definitionUtf8, definition);
}

}  // namespace varnick
