#include "core/plugin/definition_check.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <tuple>

#include "core/messages.h"
#include "core/plugin/gun_rules.h"
#include "core/plugin/plugin_values.h"
#include "core/text/utf8.h"

namespace varnick {

namespace {

const GunNode& nameNode() {
    return *findGunNode({});
}

bool isKeyText(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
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
// plugin would not hold as typed. Each level of keys stays open until a line of smaller indentation closes it: the
// weapon at column 0, a module at 4, a section inside a module at 8; entries stand one level below their key.
class DefinitionModel {
public:
    DefinitionModel(Definition& definition, const std::optional<ServerVersion>& version)
        : m_definition(definition), m_version(version) {}

    // Returns false when the lines hold no weapon.
    bool read(std::string_view text) {
        const std::vector<std::string_view> lines = definitionLines(text);
        for (std::size_t number = 0; number < lines.size(); ++number) {
            readLine(lines[number], number);
        }
        closeFrom(0, lines.size() - 1);
        return !m_definition.weapons.empty();
    }

private:
    // One open key: the weapon, a module, or a section inside a module.
    struct Level {
        bool open = false;
        bool hasChild = false;
        std::string path;                    // dotted, below the weapon's name
        std::vector<std::string> childKeys;  // given so far; a key given twice would let the later line win
    };

    static constexpr std::size_t kWeapon = 0;
    static constexpr std::size_t kModule = 1;
    static constexpr std::size_t kSection = 2;

    void readLine(std::string_view line, std::size_t number) {
        const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
        const std::string_view rest = line.substr(indent);
        const bool beforeFirstName = m_definition.weapons.empty();
        bool fits = false;
        if (line.empty()) {
            fits = !m_levels[kWeapon].open && beforeFirstName;  // only the empty line a gun definition begins with
        } else if ((indent == 0 || (beforeFirstName && indent % 4 != 0)) && line.back() == ':') {
            // Blanks typed before the first name shift its line, which the name's own check reports.
            fits = nameLine(line.substr(0, line.size() - 1), number);
        } else if (indent == 4 && m_levels[kWeapon].open && !rest.empty()) {
            fits = keyLine(kModule, rest, number);
        } else if (indent == 8 && m_levels[kModule].open) {
            fits = entryLine(kModule, rest, number) || keyLine(kSection, rest, number);
        } else if (indent == 12 && m_levels[kSection].open) {
            fits = entryLine(kSection, rest, number);
        }
        // A line that does not fit belongs to the value before it that a line break pushed out of place.
        m_definition.lineNodes.push_back(m_node);
        if (!fits) {
            refuse(*m_node, number, fillParts(messages::values::kLineBreak, {nodeLabel(*m_node)}));
        }
    }

    // A name line opens a weapon and closes the one before.
    bool nameLine(std::string_view name, std::size_t number) {
        closeFrom(kWeapon, number);
        m_definition.weapons.push_back({name, {}, {}});
        expect(YamlEventKind::Scalar, number, trimBlanks(name));
        m_node = &nameNode();
        if (auto problem = valueProblem(*m_node, name)) {
            refuse(*m_node, number, std::move(*problem));
        }
        m_levels[kWeapon] = Level{true, false, {}, {}};
        return true;
    }

    // A key line opens a module or a section inside one; it fits when the node table has it below the open key and
    // that key has not given it yet.
    bool keyLine(std::size_t level, std::string_view rest, std::size_t number) {
        const bool blankAfterColon = rest.size() >= 2 && rest.substr(rest.size() - 2) == ": ";
        if (!(blankAfterColon || rest.back() == ':')) {
            return false;
        }
        const std::string_view key = rest.substr(0, rest.size() - (blankAfterColon ? 2 : 1));
        Level& parent = m_levels[level - 1];
        const std::string path = parent.path.empty() ? std::string(key) : parent.path + "." + std::string(key);
        const bool known = level == kModule ? findGunModule(key) != nullptr : isSectionPath(path);
        if (!isKeyText(key) || !known ||
            std::find(parent.childKeys.begin(), parent.childKeys.end(), key) != parent.childKeys.end()) {
            return false;
        }
        closeFrom(level, number);
        openChild(parent, key, number);
        m_levels[level] = Level{true, false, path, {}};
        return true;
    }

    // An entry line fits when its key is a node below the open key, not given yet; its value is checked as the
    // plugin would hold it.
    bool entryLine(std::size_t level, std::string_view rest, std::size_t number) {
        const std::size_t colon = rest.find(": ");
        const std::string_view key = rest.substr(0, colon);
        Level& parent = m_levels[level];
        const GunNode* entry = colon != std::string_view::npos && isKeyText(key)
                                   ? findGunNode(parent.path + "." + std::string(key))
                                   : nullptr;
        if (entry == nullptr ||
            std::find(parent.childKeys.begin(), parent.childKeys.end(), key) != parent.childKeys.end()) {
            return false;
        }
        closeFrom(level + 1, number);
        m_node = entry;
        const std::string_view value = rest.substr(colon + 2);
        DefinedWeapon& weapon = m_definition.weapons.back();
        weapon.values.emplace_back(entry, value);
        if (entry->kind == NodeKind::HeldName && value.size() >= 2) {
            weapon.heldName = processedHeldName(value.substr(1, value.size() - 2));
        }
        if (auto problem = valueProblem(*entry, value, m_version)) {
            refuse(*entry, number, std::move(*problem));
        }
        openChild(parent, key, number);
        if (entry->quoted && value.size() >= 2) {
            expect(YamlEventKind::Scalar, number, value.substr(1, value.size() - 2), ScalarStyle::DoubleQuoted);
        } else {
            expect(YamlEventKind::Scalar, number, trimBlanks(value));
        }
        return true;
    }

    // The events of a key given inside an open key: the mapping's start before its first key, then the key.
    void openChild(Level& parent, std::string_view key, std::size_t number) {
        if (!parent.hasChild) {
            expect(YamlEventKind::MappingStart, number);
            parent.hasChild = true;
        }
        parent.childKeys.emplace_back(key);
        expect(YamlEventKind::Scalar, number, key);
    }

    void expect(YamlEventKind kind, std::size_t line, std::string_view value = {},
                ScalarStyle style = ScalarStyle::Plain) {
        m_definition.events.push_back({kind, value, style, line});
    }

    // Closes the open keys from a level down: a key whose lines below it held entries closes a mapping; one without
    // them has an empty value.
    void closeFrom(std::size_t level, std::size_t line) {
        for (std::size_t at = std::size(m_levels); at-- > level;) {
            if (m_levels[at].open) {
                expect(m_levels[at].hasChild ? YamlEventKind::MappingEnd : YamlEventKind::Scalar, line);
                m_levels[at].open = false;
            }
        }
    }

    void refuse(const GunNode& refused, std::size_t line, std::string sentence) {
        const std::size_t weapon = m_definition.weapons.empty() ? 0 : m_definition.weapons.size() - 1;
        m_definition.refusals.push_back({weapon, checkOrder(refused), line, std::move(sentence)});
    }

    Definition& m_definition;
    std::optional<ServerVersion> m_version;
    Level m_levels[3];
    const GunNode* m_node = &nameNode();  // the node of the last line that fit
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
    return nodeLabel(*definition.lineNodes[std::min(line, definition.lineNodes.size() - 1)]);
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

std::optional<std::string> checkDefinition(std::string_view text, Definition& definition,
                                           const std::optional<ServerVersion>& version) {
    const bool holdsWeapon = DefinitionModel(definition, version).read(text);
    const auto& weapons = definition.weapons;
    // A subtype the projectile's type cannot read is a problem of that field's value; it sorts after any other
    // problem of the field, which its line tells.
    constexpr std::size_t kAfterEveryLine = static_cast<std::size_t>(-1);
    std::vector<std::vector<RuleFinding>> ruleRefusals(weapons.size());
    for (std::size_t index = 0; index < weapons.size(); ++index) {
        std::vector<RuleFinding> findings = gunRuleFindings(weapons[index]);
        if (std::optional<RuleFinding> subtype = projectileSubtypeFinding(weapons[index], version)) {
            if (subtype->verdict == RuleVerdict::Refused) {
                definition.refusals.push_back({index, subtype->order, kAfterEveryLine, std::move(subtype->sentence)});
            } else {
                findings.push_back(std::move(*subtype));
            }
        }
        std::stable_sort(findings.begin(), findings.end(),
                         [](const RuleFinding& a, const RuleFinding& b) { return a.order < b.order; });
        for (RuleFinding& finding : findings) {
            if (finding.verdict == RuleVerdict::Refused) {
                ruleRefusals[index].push_back(std::move(finding));
            } else {
                definition.warnings.push_back(std::move(finding.sentence));
            }
        }
    }
    // Lines before the first name refuse as the first weapon's.
    for (std::size_t index = 0; index < std::max<std::size_t>(weapons.size(), 1); ++index) {
        const ValueRefusal* first = nullptr;
        for (const ValueRefusal& refusal : definition.refusals) {
            if (refusal.weapon == index &&
                (first == nullptr || std::tie(refusal.order, refusal.line) < std::tie(first->order, first->line))) {
                first = &refusal;
            }
        }
        if (first != nullptr) {
            return first->sentence;
        }
        if (index >= weapons.size()) {
            break;
        }
        if (!ruleRefusals[index].empty()) {
            return ruleRefusals[index].front().sentence;
        }
        const auto weapon = weapons.begin() + static_cast<std::ptrdiff_t>(index);
        const auto earlier = std::find_if(weapons.begin(), weapon, [&weapon](const DefinedWeapon& other) {
            return weapon->heldName && other.heldName == weapon->heldName;
        });
        if (earlier != weapon) {
            return fillParts(messages::values::kHeldNameTaken, {nodeLabel(heldNameNode()), earlier->name});
        }
    }
    if (!holdsWeapon) {
        return fillParts(messages::values::kUnreadable, {nodeLabel(nameNode())});
    }
    return checkDefinitionEvents(text, definition);
}

std::optional<std::string> definitionProblem(std::string_view definitionUtf8,
                                             const std::optional<ServerVersion>& version) {
    if (!isValidUtf8(definitionUtf8)) {
        return std::nullopt;
    }
    Definition definition;
    return checkDefinition(definitionUtf8, definition, version);
}

std::optional<std::string> definitionWarning(std::string_view definitionUtf8,
                                             const std::optional<ServerVersion>& version) {
    if (!isValidUtf8(definitionUtf8)) {
        return std::nullopt;
    }
    Definition definition;
    checkDefinition(definitionUtf8, definition, version);
    if (definition.warnings.empty()) {
        return std::nullopt;
    }
    return definition.warnings.front();
}

}  // namespace varnick
