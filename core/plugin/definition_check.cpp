#include "core/plugin/definition_check.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <tuple>

#include "core/messages.h"
#include "core/plugin/plugin_values.h"
#include "core/text/encoding.h"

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

std::optional<std::string> definitionProblem(std::string_view definitionUtf8) {
    if (!isValidUtf8(definitionUtf8)) {
        return std::nullopt;
    }
    Definition definition;
    return checkDefinition(definitionUtf8, definition);
}

}  // namespace varnick
