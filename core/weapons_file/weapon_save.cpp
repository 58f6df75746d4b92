#include "core/weapons_file/weapon_save.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "core/plugin/definition_check.h"
#include "core/plugin/gun_rules.h"
#include "core/plugin/plugin_values.h"
#include "core/weapons_file/file_encoding.h"

namespace varnick {

namespace {

namespace texts = messages::values;

enum class RowChange { Keep, Replace, Remove, Add };

// What a save does with each row, and each row's value afterwards.
struct SaveDecision {
    GunValues form;                  // the form's values, blanks around a plain value dropped as YAML drops them
    std::vector<RowChange> changes;  // per row
    GunValues after;                 // per row: the file's value where it is kept, the form's otherwise
    bool any = false;                // some row changes
};

bool isPlainBoolean(std::string_view text) {
    return constructScalar(text, ScalarStyle::Plain).type == JavaType::Boolean;
}

// Whether the form's value of a row is the file's as far as a save goes: the same text, or for a true/false the
// same truth where the file writes a true/false or nothing (an unticked box where the file says false), or for a
// node whose presence counts a ticked box where the file writes it with anything but false.
bool sameValue(const OpenedWeapon& opened, std::size_t row, std::string_view form) {
    const std::string& file = opened.values.at(row);
    if (file == form) {
        return true;
    }
    const GunNode& node = gunNodes()[row];
    if (node.kind == NodeKind::Presence) {
        const auto present = [](std::string_view text) {
            return !text.empty() && !(isPlainBoolean(text) && !isYamlTrue(text));
        };
        return !file.empty() && !form.empty() && present(file) && present(form);
    }
    if (node.kind != NodeKind::TrueFalse) {
        return false;
    }
    const std::size_t at = opened.rowNodes[row];
    const bool filePlain = at == kNoParent || opened.layout.nodes[at].style == ScalarStyle::Plain;
    return filePlain && (file.empty() || isPlainBoolean(file)) && (form.empty() || isPlainBoolean(form)) &&
           isYamlTrue(file) == isYamlTrue(form);
}

SaveDecision decide(const OpenedWeapon& opened, const GunValues& values) {
    SaveDecision decision;
    decision.form = values;
    const auto nodes = gunNodes();
    for (std::size_t row = 1; row < nodes.size(); ++row) {
        // A value as the file holds it stays, blanks and all (a quoted sound may hold them).
        std::string& text = decision.form.at(row);
        if (!nodes[row].quoted && text != opened.values.at(row)) {
            text = std::string(trimBlanks(text));
        }
    }
    decision.changes.assign(nodes.size(), RowChange::Keep);
    for (std::size_t row = 0; row < nodes.size(); ++row) {
        const GunNode& node = nodes[row];
        const std::string& form = decision.form.at(row);
        const GunNode* onOff = row == 0 ? nullptr : moduleSwitch(moduleKey(node));
        // The nodes of a module the form switches off stay as they stand, whatever the form's fields, which take no
        // input then, give.
        const bool inModuleOff = onOff != nullptr && onOff != &node && !decision.form.isOn(onOff->path);
        if (opened.locked[row] || inModuleOff || sameValue(opened, row, form)) {
            continue;
        }
        const bool present = row == 0 || opened.rowNodes[row] != kNoParent;
        if (!present) {
            decision.changes[row] = form.empty() ? RowChange::Keep : RowChange::Add;
        } else {
            decision.changes[row] = form.empty() && row != 0 ? RowChange::Remove : RowChange::Replace;
        }
        decision.any = decision.any || decision.changes[row] != RowChange::Keep;
    }
    decision.after = opened.values;
    for (std::size_t row = 0; row < nodes.size(); ++row) {
        if (decision.changes[row] != RowChange::Keep) {
            decision.after.at(row) = decision.form.at(row);
        }
    }
    return decision;
}

// A row's value as the gun maker writes it after the key's ": ".
std::string writtenValue(const GunNode& node, std::string_view text) {
    return node.quoted ? "\"" + std::string(text) + "\"" : std::string(text);
}

// The row a node of the node table's order stands at: a row's own, or a section's first row.
std::size_t tablePosition(std::string_view path) {
    const auto nodes = gunNodes();
    for (std::size_t row = 0; row < nodes.size(); ++row) {
        const std::string_view other = nodes[row].path;
        if (other == path ||
            (other.size() > path.size() && other.substr(0, path.size()) == path && other[path.size()] == '.')) {
            return row;
        }
    }
    return nodes.size();
}

// Writes the new bytes of the file: replacements where values stand, whole lines out and in.
class WeaponEditor {
public:
    WeaponEditor(const OpenedWeapon& opened, const SaveDecision& decision)
        : m_opened(opened), m_decision(decision), m_nodes(opened.layout.nodes) {
        const std::string& bytes = opened.fileBytes;
        // Every line is edited with its break: a file that ends without one gets it for the time of the edit.
        m_virtualBreak = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
        m_work = bytes;
        if (m_virtualBreak) {
            m_work += opened.lineBreak;
        }
    }

    std::variant<std::string, OwnedMessage> run() {
        const auto nodes = gunNodes();
        findStep();
        for (std::size_t row = 0; row < nodes.size(); ++row) {
            const RowChange change = m_decision.changes[row];
            if (change == RowChange::Replace) {
                replace(row);
            } else if (change == RowChange::Remove) {
                const LaidNode& node = m_nodes[m_opened.rowNodes[row]];
                m_removals.push_back({node.lineStart, endOf(node.end)});
            }
        }
        addRows();
        if (m_failure) {
            return *m_failure;
        }
        std::string result = apply();
        if (m_virtualBreak && !result.empty()) {
            const bool crLf = result.size() >= 2 && result.compare(result.size() - 2, 2, "\r\n") == 0;
            if (crLf || result.back() == '\n' || result.back() == '\r') {
                result.resize(result.size() - (crLf ? 2 : 1));
            }
        }
        return result;
    }

private:
    struct Insertion {
        std::size_t at = 0;
        std::size_t order = 0;  // of the row, for insertions at the same place
        std::string text;
    };

    std::size_t endOf(std::size_t end) const { return end == m_opened.fileBytes.size() ? m_work.size() : end; }

    void fail(const OwnedMessage& message) {
        if (!m_failure) {
            m_failure = message;
        }
    }

    std::optional<std::string> encodeRow(std::size_t row, std::string_view utf8) {
        std::optional<std::string> bytes = encodedText(utf8, m_opened.encoding);
        if (!bytes) {
            fail({MessageKind::Failure, fillParts(texts::kUnencodable, {nodeLabel(gunNodes()[row]), "GBK"}) +
                                            std::string(messages::kNotWritten)});
        }
        return bytes;
    }

    void replace(std::size_t row) {
        const GunNode& node = gunNodes()[row];
        const std::string& text = m_decision.form.at(row);
        if (row == 0) {
            if (std::optional<std::string> bytes = encodeRow(row, text)) {
                const ByteSpan key = m_opened.layout.key;
                m_removals.push_back(key);
                m_insertions.push_back({key.begin, row, std::move(*bytes)});
            }
            return;
        }
        const LaidNode& laid = m_nodes[m_opened.rowNodes[row]];
        std::optional<std::string> bytes = encodeRow(row, writtenValue(node, text));
        if (!bytes) {
            return;
        }
        if (laid.value.begin == laid.value.end) {
            // A key written without a value: the value goes after its colon.
            m_insertions.push_back({laid.value.begin, row, " " + *bytes});
            return;
        }
        m_removals.push_back(laid.value);
        m_insertions.push_back({laid.value.begin, row, std::move(*bytes)});
    }

    // The weapon's indentation steps: from its name to its modules, and from a module to its nodes.
    void findStep() {
        const std::size_t weaponColumn = m_opened.layout.key.begin - m_opened.layout.lineStart;
        for (const LaidNode& node : m_nodes) {
            if (node.depth == 1 && node.ownLine && node.column() > weaponColumn) {
                m_moduleColumn = node.column();
                m_step = node.column() - weaponColumn;
                break;
            }
        }
        for (const LaidNode& node : m_nodes) {
            if (node.depth == 2 && node.ownLine && node.parent != kNoParent &&
                node.column() > m_nodes[node.parent].column()) {
                m_innerStep = node.column() - m_nodes[node.parent].column();
                break;
            }
        }
        if (m_step == 0) {
            m_step = m_innerStep != 0 ? m_innerStep : 4;
            m_moduleColumn = weaponColumn + m_step;
        }
        if (m_innerStep == 0) {
            m_innerStep = m_step;
        }
    }

    // The node of a section of the table as the plugin reads it, or kNoParent.
    std::size_t sectionNode(std::string_view path) const {
        for (std::size_t index = 0; index < m_nodes.size(); ++index) {
            const LaidNode& node = m_nodes[index];
            if (!node.shadowed && node.keyIsText && node.path == path) {
                return index;
            }
        }
        return kNoParent;
    }

    // The rows to add, gathered into the lines that go in one place: a row into a section the weapon has, or a new
    // section with its rows.
    void addRows() {
        const auto nodes = gunNodes();
        std::size_t row = 0;
        while (row < nodes.size()) {
            if (m_decision.changes[row] != RowChange::Add) {
                ++row;
                continue;
            }
            const std::string_view path = nodes[row].path;
            const std::string_view module = moduleKey(nodes[row]);
            const std::string_view section = parentPath(path);
            const std::size_t moduleNode = sectionNode(module);
            if (moduleNode == kNoParent) {
                row = addBlock(row, module, kNoParent);
                continue;
            }
            if (section != module) {
                const std::size_t sectionAt = sectionNode(section);
                if (sectionAt == kNoParent) {
                    row = addBlock(row, section, moduleNode);
                    continue;
                }
                addLines(row, sectionAt, {{0, rowLine(row)}});
            } else {
                addLines(row, moduleNode, {{0, rowLine(row)}});
            }
            ++row;
        }
    }

    std::string rowLine(std::size_t row) const {
        const GunNode& node = gunNodes()[row];
        return std::string(lastKey(node.path)) + ": " + writtenValue(node, m_decision.form.at(row));
    }

    // Adds a new section (a module, or a section inside one) holding the rows to add from the first one on that lie
    // in it; returns the row after them.
    std::size_t addBlock(std::size_t first, std::string_view section, std::size_t parent) {
        const auto nodes = gunNodes();
        std::vector<std::pair<std::size_t, std::string>> lines{{0, std::string(lastKey(section)) + ":"}};
        std::string_view innerOpen;
        std::size_t row = first;
        for (; row < nodes.size(); ++row) {
            const std::string_view path = nodes[row].path;
            if (path.size() <= section.size() || path.substr(0, section.size()) != section ||
                path[section.size()] != '.') {
                break;
            }
            if (m_decision.changes[row] != RowChange::Add) {
                continue;
            }
            const std::string_view inner = parentPath(path);
            std::size_t level = 1;
            if (inner != section) {
                if (inner != innerOpen) {
                    lines.push_back({1, std::string(lastKey(inner)) + ":"});
                    innerOpen = inner;
                }
                level = 2;
            }
            lines.push_back({level, rowLine(row)});
        }
        addLines(first, parent, lines);
        return row;
    }

    // Puts lines (each with its level below the first) into a section of the weapon, or into the weapon itself, at
    // the place of the row in the node table: after the nearest earlier row or section the weapon has there, else
    // before the nearest later one, else after whatever the section holds.
    void addLines(std::size_t row, std::size_t parent, const std::vector<std::pair<std::size_t, std::string>>& lines) {
        const LaidNode* earlier = nullptr;
        const LaidNode* later = nullptr;
        const LaidNode* firstChild = nullptr;
        std::size_t earlierPosition = 0;
        std::size_t laterPosition = gunNodes().size();
        for (const LaidNode& node : m_nodes) {
            if (node.parent != parent) {
                continue;
            }
            if (firstChild == nullptr) {
                firstChild = &node;
            }
            if (node.shadowed || !node.keyIsText) {
                continue;
            }
            const std::size_t position = tablePosition(node.path);
            if (position >= gunNodes().size()) {
                continue;
            }
            if (position < row && (earlier == nullptr || position >= earlierPosition)) {
                earlier = &node;
                earlierPosition = position;
            } else if (position > row && position < laterPosition) {
                later = &node;
                laterPosition = position;
            }
        }
        std::size_t at = 0;
        std::size_t column = 0;
        if (earlier != nullptr) {
            at = endOf(earlier->end);
            column = earlier->column();
        } else if (later != nullptr) {
            at = later->lineStart;
            column = later->column();
        } else if (firstChild != nullptr) {
            at = endOf(parent == kNoParent ? m_opened.layout.end : m_nodes[parent].end);
            column = firstChild->column();
        } else if (parent != kNoParent) {
            at = endOf(m_nodes[parent].end);
            column = m_nodes[parent].column() + m_innerStep;
        } else {
            at = endOf(m_opened.layout.end);
            column = m_moduleColumn;
        }
        if ((earlier != nullptr && !earlier->ownLine) || (earlier == nullptr && later != nullptr && !later->ownLine)) {
            fail(messages::kSaveNotPlaceable);
            return;
        }
        const std::string lineBreak = breakBefore(at);
        std::string text;
        for (const auto& [level, line] : lines) {
            text += std::string(column + level * m_innerStep, ' ') + line + lineBreak;
        }
        if (std::optional<std::string> bytes = encodeRow(row, text)) {
            m_insertions.push_back({at, row, std::move(*bytes)});
        }
    }

    // The line break that ends the line before an offset, or the file's.
    std::string breakBefore(std::size_t at) const {
        if (at > 0 && m_work[at - 1] == '\n') {
            return at > 1 && m_work[at - 2] == '\r' ? "\r\n" : "\n";
        }
        if (at > 0 && m_work[at - 1] == '\r') {
            return "\r";
        }
        return m_opened.lineBreak;
    }

    // The working bytes without the removed spans and with the insertions.
    std::string apply() {
        std::sort(m_removals.begin(), m_removals.end(),
                  [](const ByteSpan& a, const ByteSpan& b) { return a.begin < b.begin; });
        std::stable_sort(m_insertions.begin(), m_insertions.end(), [](const Insertion& a, const Insertion& b) {
            return std::tie(a.at, a.order) < std::tie(b.at, b.order);
        });
        std::string result;
        result.reserve(m_work.size() + 256);
        std::size_t cursor = 0;
        std::size_t removal = 0;
        const auto copyTo = [&](std::size_t to) {
            while (cursor < to) {
                while (removal < m_removals.size() && m_removals[removal].end <= cursor) {
                    ++removal;
                }
                if (removal < m_removals.size() && m_removals[removal].begin <= cursor) {
                    cursor = std::min(to, m_removals[removal].end);
                    continue;
                }
                const std::size_t stop = removal < m_removals.size() ? std::min(to, m_removals[removal].begin) : to;
                result.append(m_work, cursor, stop - cursor);
                cursor = stop;
            }
        };
        for (const Insertion& insertion : m_insertions) {
            copyTo(insertion.at);
            result += insertion.text;
        }
        copyTo(m_work.size());
        return result;
    }

    const OpenedWeapon& m_opened;
    const SaveDecision& m_decision;
    const std::vector<LaidNode>& m_nodes;
    std::string m_work;
    bool m_virtualBreak = false;
    std::size_t m_step = 0;
    std::size_t m_innerStep = 0;
    std::size_t m_moduleColumn = 0;
    std::vector<ByteSpan> m_removals;
    std::vector<Insertion> m_insertions;
    std::optional<OwnedMessage> m_failure;
};

// Whether the new bytes read as the save means: the weapon with the values after the save and its kept nodes, every
// other weapon of the file as before.
bool readsAsMeant(const OpenedWeapon& opened, const SaveDecision& decision, std::string_view bytes) {
    const std::string& name = decision.after.at(0);
    const std::vector<LaidWeapon>& before = opened.weaponsAtOpening;
    const FileLayout after =
        readFileLayout(bytes, opened.encoding, [&name](std::string_view weapon) { return weapon == name; });
    if (after.reading != FileLayout::Reading::Readable || after.weapons.size() != before.size() ||
        after.byteOrderMark != opened.byteOrderMark) {
        return false;
    }
    for (std::size_t index = 0; index < after.weapons.size(); ++index) {
        const LaidWeapon& was = before[index];
        const LaidWeapon& is = after.weapons[index];
        if (index != opened.weaponIndex) {
            if (is.name != was.name || is.digest != was.digest || is.shadowed != was.shadowed) {
                return false;
            }
            continue;
        }
        if (is.name != name || is.shadowed) {
            return false;
        }
        const WeaponRecord record = readWeaponRecord(is, bytes, opened.encoding);
        if (!record.editable || record.kept != opened.kept) {
            return false;
        }
        for (std::size_t row = 0; row < gunNodes().size(); ++row) {
            if (record.values.at(row) != decision.after.at(row)) {
                return false;
            }
        }
    }
    return true;
}

std::optional<std::string> edited(const OpenedWeapon& opened, const SaveDecision& decision, OwnedMessage& refusal) {
    std::variant<std::string, OwnedMessage> bytes = WeaponEditor(opened, decision).run();
    if (std::holds_alternative<OwnedMessage>(bytes)) {
        refusal = std::get<OwnedMessage>(std::move(bytes));
        return std::nullopt;
    }
    if (!readsAsMeant(opened, decision, std::get<std::string>(bytes))) {
        refusal = messages::kSaveNotPlaceable;
        return std::nullopt;
    }
    return std::get<std::string>(std::move(bytes));
}

OwnedMessage refusalOf(std::string sentence) {
    return {MessageKind::Failure, std::move(sentence) + std::string(messages::kNotWritten)};
}

// The first value of the weapon after the save that the plugin would misread, in the order refusals name fields:
// a changed one as the gun maker writes it, one marked at opening, or one the plugin cannot do without that is
// emptied or missing from a module switched on, while the plugin reads its module.
std::optional<std::string> valueRefusal(const OpenedWeapon& opened, const SaveDecision& decision,
                                        const ServerFacts& server) {
    const auto nodes = gunNodes();
    std::optional<std::pair<int, std::string>> first;
    const auto consider = [&first](const GunNode& node, std::optional<std::string> sentence) {
        if (sentence && (!first || checkOrder(node) < first->first)) {
            first = {checkOrder(node), std::move(*sentence)};
        }
    };
    for (std::size_t row = 0; row < nodes.size(); ++row) {
        const GunNode& node = nodes[row];
        const bool read = row == 0 || moduleReadOn(decision.after, moduleKey(node));
        const RowChange change = decision.changes[row];
        if (change == RowChange::Replace || change == RowChange::Add) {
            consider(node, valueProblem(node, writtenValue(node, decision.after.at(row)), server.version));
        } else if (read && node.required && decision.after.at(row).empty() &&
                   (change == RowChange::Remove || moduleSwitch(moduleKey(node)) != nullptr)) {
            consider(node, scalarProblem(node, {}, ScalarStyle::Plain, server.version));
        }
    }
    for (const OpenedWeapon::Mark& mark : opened.marks) {
        const GunNode& node = nodes[mark.row];
        if (decision.changes[mark.row] == RowChange::Keep &&
            (mark.row == 0 || moduleReadOn(decision.after, moduleKey(node)))) {
            consider(node, mark.reason);
        }
    }
    // An emptied row whose key the weapon gives twice would leave the plugin the earlier value.
    for (const LaidNode& node : opened.layout.nodes) {
        const GunNode* row = node.shadowed && (node.parent == kNoParent || !opened.layout.nodes[node.parent].shadowed)
                                 ? findGunNode(node.path)
                                 : nullptr;
        if (row != nullptr && decision.changes[nodeIndex(*row)] == RowChange::Remove) {
            consider(*row, fillParts(texts::kGivenTwice, {nodeLabel(*row)}));
        }
    }
    if (!first) {
        return std::nullopt;
    }
    return std::move(first->second);
}

// The weapon after the save as the rules between nodes read it.
struct RuleView {
    std::vector<std::string> written;
    DefinedWeapon weapon;
};

std::unique_ptr<RuleView> ruleView(const OpenedWeapon& opened, const SaveDecision& decision) {
    auto view = std::make_unique<RuleView>();
    const auto nodes = gunNodes();
    view->written.reserve(nodes.size());
    for (std::size_t row = 1; row < nodes.size(); ++row) {
        const std::string& text = decision.after.at(row);
        if (text.empty() || (opened.locked[row] && opened.rowNodes[row] != kNoParent &&
                             opened.layout.nodes[opened.rowNodes[row]].shape != NodeShape::Scalar)) {
            continue;
        }
        view->written.push_back(writtenValue(nodes[row], text));
        view->weapon.values.emplace_back(&nodes[row], view->written.back());
    }
    view->weapon.name = decision.after.at(0);
    return view;
}

// Whether a finding names a node of a module that the weapon switches off: the plugin does not read such a node.
bool namesNodeOfModuleOff(const RuleFinding& finding, const GunValues& after) {
    return std::any_of(finding.named.begin(), finding.named.end(), [&after](std::string_view path) {
        const GunNode* node = path.empty() ? nullptr : findGunNode(path);
        if (node == nullptr) {
            return false;
        }
        const GunNode* onOff = moduleSwitch(moduleKey(*node));
        return onOff != nullptr && onOff != node && !after.isOn(onOff->path);
    });
}

std::optional<std::string> ruleRefusal(const OpenedWeapon& opened, const SaveDecision& decision,
                                       const ServerFacts& server, std::optional<std::string>& warning) {
    const std::unique_ptr<RuleView> view = ruleView(opened, decision);
    std::vector<RuleFinding> findings = gunRuleFindings(view->weapon);
    if (std::optional<RuleFinding> subtype = projectileSubtypeFinding(view->weapon, server.version)) {
        findings.push_back(std::move(*subtype));
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const RuleFinding& a, const RuleFinding& b) { return a.order < b.order; });
    std::optional<std::string> refusal;
    for (RuleFinding& finding : findings) {
        if (finding.verdict == RuleVerdict::Refused && !refusal && !namesNodeOfModuleOff(finding, decision.after)) {
            refusal = std::move(finding.sentence);
        } else if (finding.verdict == RuleVerdict::Warned && !warning) {
            warning = std::move(finding.sentence);
        }
    }
    return refusal;
}

// Refuses a name or held name that another weapon of a loaded file has, and a weapon that another file defines too.
std::optional<OwnedMessage> nameRefusal(const OpenedWeapon& opened, const SaveDecision& decision,
                                        const WeaponListing& listing) {
    const std::string& name = decision.after.at(0);
    const std::string& heldName = decision.after.of(heldNameNode());
    const std::string processed = heldName.empty() ? std::string() : processedHeldName(heldName);
    const auto isSelf = [&opened](const ListedWeapon& weapon) {
        return weapon.file == opened.file && weapon.name == opened.name;
    };
    for (const ListedWeapon& weapon : listing.weapons) {
        if (isSelf(weapon) || weapon.name != name) {
            continue;
        }
        if (weapon.file == opened.file) {
            return messages::kAddDuplicateName;
        }
        if (name == opened.name) {
            return OwnedMessage{MessageKind::Failure,
                                fillParts(messages::kOpenInSeveralFiles.text,
                                          {shownFileName(opened.file), shownFileName(weapon.file)})};
        }
        return OwnedMessage{MessageKind::Failure,
                            fillParts(messages::kAddDuplicateInOtherFile.text, {shownFileName(weapon.file)})};
    }
    if (processed.empty()) {
        return std::nullopt;
    }
    for (const ListedWeapon& weapon : listing.weapons) {
        if (isSelf(weapon) || weapon.heldName.empty() || processedHeldName(weapon.heldName) != processed) {
            continue;
        }
        const std::string label = nodeLabel(heldNameNode());
        if (weapon.file == opened.file) {
            return refusalOf(fillParts(texts::kHeldNameTaken, {label, weapon.name}));
        }
        return refusalOf(fillParts(texts::kHeldNameTakenInOtherFile, {label, weapon.name, shownFileName(weapon.file)}));
    }
    return std::nullopt;
}

// Every check of a save that does not need the file's bytes; the first warning of the weapon goes to warning.
std::optional<OwnedMessage> checksBeforeWriting(const OpenedWeapon& opened, const SaveDecision& decision,
                                                const ServerFacts& server, std::optional<std::string>& warning) {
    if (!decision.any) {
        return messages::kSaveNothingChanged;
    }
    if (opened.readOnly) {
        return OwnedMessage{MessageKind::Failure, *opened.readOnly};
    }
    if (std::optional<std::string> problem = valueRefusal(opened, decision, server)) {
        return refusalOf(std::move(*problem));
    }
    if (std::optional<std::string> problem = ruleRefusal(opened, decision, server, warning)) {
        return refusalOf(std::move(*problem));
    }
    return std::nullopt;
}

}  // namespace

std::variant<std::string, OwnedMessage> editedFileBytes(const OpenedWeapon& opened, const GunValues& values) {
    const SaveDecision decision = decide(opened, values);
    if (!decision.any) {
        return opened.fileBytes;
    }
    OwnedMessage refusal;
    if (std::optional<std::string> bytes = edited(opened, decision, refusal)) {
        return std::move(*bytes);
    }
    return refusal;
}

ReplacePlan planWeaponSave(const OpenedWeapon& opened, const GunValues& values, std::string_view currentBytes,
                           const WeaponListing& listing, const ServerFacts& server) {
    ReplacePlan plan;
    const SaveDecision decision = decide(opened, values);
    if (decision.any && currentBytes != opened.fileBytes) {
        plan.refusal = messages::kSaveFileChanged;
        return plan;
    }
    std::optional<std::string> warning;
    if (std::optional<OwnedMessage> refusal = checksBeforeWriting(opened, decision, server, warning)) {
        plan.refusal = std::move(*refusal);
        return plan;
    }
    if (std::optional<OwnedMessage> refusal = nameRefusal(opened, decision, listing)) {
        plan.refusal = std::move(*refusal);
        return plan;
    }
    OwnedMessage refusal;
    if (std::optional<std::string> bytes = edited(opened, decision, refusal)) {
        plan.bytes = std::move(*bytes);
    } else {
        plan.refusal = std::move(refusal);
    }
    return plan;
}

OwnedMessage saveWeapon(const OpenedWeapon& opened, const GunValues& values, FileSystem& fileSystem,
                        const ServerFacts& server) {
    const SaveDecision decision = decide(opened, values);
    std::optional<std::string> warning;
    // What the file's bytes do not decide is told before the file is locked.
    if (std::optional<OwnedMessage> refusal = checksBeforeWriting(opened, decision, server, warning)) {
        return *refusal;
    }
    const ReplacePlanner planner = [&opened, &values, &server](std::string_view currentBytes) {
        const WeaponListing listing = listWeapons(opened.file.parent_path(), server);
        return planWeaponSave(opened, values, currentBytes, listing, server);
    };
    // The planned bytes were read with the plugin's reader before they were written, and the replacement reads the
    // file back and compares it with them: what it hands the judge reads as planned.
    const ReplaceJudge judge = [](std::string_view) -> std::optional<OwnedMessage> { return std::nullopt; };
    OwnedMessage done = messages::kSaveDone;
    if (warning) {
        done.text += "\r\n" + std::string(messages::kCopyWarning) + *warning;
    }
    return replaceUnderLock(fileSystem, opened.file, planner, judge, done);
}

}  // namespace varnick
