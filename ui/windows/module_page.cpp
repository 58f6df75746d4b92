#include "ui/windows/module_page.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/plugin/plugin_values.h"
#include "ui/texts.h"
#include "ui/toolkit/owned_window_def.h"
#include "ui/windows/gun_maker.h"

namespace varnick::ui {
namespace {

// A page is one group box filling the window: a line on what the module does, the module's switch and a note on
// where else it is switched, then one row a node: a label in a column as wide as the page's widest and the field
// beside it, or a check box captioned with the label. Sizes in pixels.
constexpr int kInset = 12;       // from the group box's sides to its content
constexpr int kContentTop = 22;  // below the group box's caption
constexpr int kContentBottom = 12;
constexpr int kRowHeight = 22;
constexpr int kRowPitch = 26;
constexpr int kColumnGap = 8;
constexpr int kFieldWidth = 288;
constexpr int kLeastLabelWidth = 120;
constexpr int kLineHeight = 20;      // a line of a note that wraps
constexpr int kNoteGap = 6;          // below a note
constexpr int kCheckIndicator = 24;  // a check box's box and the space before its caption

constexpr std::string_view kGroupName = "分组框1";
constexpr std::string_view kSummaryName = "透明标签_说明";
constexpr std::string_view kNoteName = "透明标签_开关";
constexpr Colour kNoteColour = rgb(0x55, 0x5c, 0x66);

// A generous width of a text in the default 12-pixel font: 12 pixels for a wide character, 8 for another character
// outside ASCII and 7 for ASCII. The page's geometry depends on the rows alone, never on the fonts a machine has; a
// test measures every text with the real font.
int widthEstimate(std::string_view utf8) {
    int width = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            width += 7;
        } else if (byte >= 0xE0) {
            width += 12;
        } else if (byte >= 0xC0) {
            width += 8;
        }
    }
    return width;
}

int roundUp(int value, int step) {
    return (value + step - 1) / step * step;
}

// The height of a wrapping note that is given a width.
int noteHeight(std::string_view text, int width) {
    return std::max(1, (widthEstimate(text) + width - 1) / width) * kLineHeight;
}

bool isCheckRow(const GunNode& node) {
    return node.kind == NodeKind::TrueFalse || node.kind == NodeKind::Presence;
}

// The label of a row beside its field: the label, then the unit and range in brackets.
std::string rowLabel(const GunNode& node) {
    std::string label(node.label);
    if (!node.hint.empty()) {
        label += '[';
        label += node.hint;
        label += ']';
    }
    return label;
}

std::string numberText(std::int64_t number) {
    return std::to_string(number);
}

// How the value of a row is written, in words.
std::string kindWords(const GunNode& node) {
    const bool least = node.min != kNoLowerLimit;
    const bool most = node.max != kNoUpperLimit;
    switch (node.kind) {
        case NodeKind::WholeNumber:
        case NodeKind::WholeNumberText:
            if (least && most) return fillParts(texts::kWholeInRange, {numberText(node.min), numberText(node.max)});
            if (least) return fillParts(texts::kWholeAtLeast, {numberText(node.min)});
            return std::string(texts::kWhole);
        case NodeKind::AnyNumber:
            return least ? fillParts(texts::kNumberAtLeast, {numberText(node.min)}) : std::string(texts::kNumber);
        default:
            break;
    }
    const auto found = std::find_if(std::begin(texts::kKindWords), std::end(texts::kKindWords),
                                    [&node](const texts::KindWords& words) { return words.kind == node.kind; });
    return found != std::end(texts::kKindWords) ? std::string(found->words) : std::string();
}

// A row's tooltip: its path in the weapons file, what it does, how it is written, and what the plugin does with an
// empty or an out-of-range value.
std::string ruleText(const GunNode& node) {
    std::string text = std::string(node.path) + "\n" + std::string(node.meaning) + "。\n" +
                       fillParts(texts::kRuleLine, {{}, {}, kindWords(node)});
    const auto addLine = [&text](std::string_view line, std::string_view part) {
        text += '\n';
        text += fillParts(line, {{}, {}, part});
    };
    if (!node.outOfRange.empty()) addLine(texts::kOutOfRangeLine, node.outOfRange);
    if (node.required) {
        addLine(texts::kRequiredLine, node.lostEffect);
    } else if (!node.lostEffect.empty()) {
        addLine(texts::kEmptyLine, node.lostEffect);
    }
    return text;
}

// The gun maker's control that fills a node, or nullptr.
const ControlDef* gunMakerControl(std::string_view path) {
    for (const GunField& field : gunMakerFields()) {
        if (field.switches.empty() && field.path == path) {
            for (const ControlDef& control : gunMakerWindow().controls) {
                if (control.name == field.control) return &control;
            }
        }
    }
    return nullptr;
}

// The note on where a module is switched when the gun maker's own window switches it, or empty.
std::string switchNote(std::string_view moduleKey) {
    const GunNode* on = moduleSwitch(moduleKey);
    if (on == nullptr) return {};
    if (on->tabOrder != 0) {
        const ControlDef* option = gunMakerControl(on->path);
        return option != nullptr ? fillParts(texts::kSwitchedOnGunMaker, {option->text}) : std::string();
    }
    for (const GunOptionTie& tie : gunMakerTies()) {
        if (tie.path != on->path) continue;
        for (const ControlDef& control : gunMakerWindow().controls) {
            if (control.name == tie.option) return fillParts(texts::kAlsoSwitchedOnGunMaker, {control.text});
        }
    }
    return {};
}

bool onPageCreated(Window& page, const Event&);
bool onPageField(Window& page, const Event& event);

std::unique_ptr<OwnedWindowDef> buildPage(const GunModule& module, const std::vector<const GunNode*>& rows) {
    // The module's switch, where the page holds it, comes first, then the other rows in document order.
    const GunNode* on = moduleSwitch(module.key);
    std::vector<const GunNode*> ordered = rows;
    std::stable_partition(ordered.begin(), ordered.end(), [on](const GunNode* node) { return node == on; });
    const bool switchFirst = !ordered.empty() && ordered.front() == on;

    int labelWidth = kLeastLabelWidth;
    for (const GunNode* node : rows) {
        if (!isCheckRow(*node)) labelWidth = std::max(labelWidth, roundUp(widthEstimate(rowLabel(*node)), 8));
    }
    const int rowWidth = labelWidth + kColumnGap + kFieldWidth;
    const int groupWidth = kInset + rowWidth + kInset;
    const std::string summary(module.summary);
    const std::string note = switchNote(module.key);
    int height = kContentTop + noteHeight(summary, rowWidth) + kNoteGap;
    if (!note.empty()) height += noteHeight(note, rowWidth) + kNoteGap;
    height += static_cast<int>(rows.size()) * kRowPitch - (kRowPitch - kRowHeight) + kContentBottom;

    const std::string caption = fillParts(texts::kPageCaption, {gunMakerWindow().caption, module.name});
    auto page = std::make_unique<OwnedWindowDef>(caption, groupWidth + kStoredFrame.left + kStoredFrame.right,
                                                 height + kStoredFrame.top + kStoredFrame.bottom, kWhite);
    page->add(groupBox(kGroupName, {0, 0, groupWidth, height},
                       page->keep(fillParts(texts::kPageGroupCaption, {module.name, module.key}))));
    int top = kContentTop;
    const auto addNote = [&](std::string_view name, const std::string& text) {
        const int lines = noteHeight(text, rowWidth);
        page->add(transLabel(name, kGroupName, {kInset, top, rowWidth, lines}, page->keep(text))
                      .wrapping()
                      .coloured(kNoteColour));
        top += lines + kNoteGap;
    };
    const auto addRow = [&](const GunNode& node) {
        const std::string_view tip = page->keep(ruleText(node));
        if (isCheckRow(node)) {
            // As wide as its caption, so that a click on its middle toggles it.
            const int width = std::min(rowWidth, kCheckIndicator + roundUp(widthEstimate(node.label), 8));
            page->add(checkBox(node.path, kGroupName, {kInset, top, width, kRowHeight}, node.label).withToolTip(tip));
        } else {
            page->add(transLabel(page->keep(pageLabelName(node.path)), kGroupName,
                                 {kInset, top, labelWidth, kRowHeight}, page->keep(rowLabel(node)))
                          .withToolTip(tip));
            const Geometry field{kInset + labelWidth + kColumnGap, top, kFieldWidth, kRowHeight};
            if (node.kind == NodeKind::Choice) {
                const auto initial = std::find(node.choices.begin(), node.choices.end(), node.initial);
                const int current =
                    initial == node.choices.end() ? -1 : static_cast<int>(initial - node.choices.begin());
                page->add(comboBox(node.path, kGroupName, field, node.choices, current)
                              .withNoneItem(texts::kNotWrittenItem)
                              .withToolTip(tip));
            } else {
                page->add(editBox(node.path, kGroupName, field, node.initial).withToolTip(tip));
            }
        }
        page->bind({node.path, kEventMain, onPageField});
        top += kRowPitch;
    };

    addNote(kSummaryName, summary);
    auto row = ordered.begin();
    if (switchFirst) addRow(**row++);
    if (!note.empty()) addNote(kNoteName, note);
    for (; row != ordered.end(); ++row) addRow(**row);
    page->bind({{}, kEventMain, onPageCreated});
    return page;
}

// The pages built so far, by module. Open windows are found by their definition's address, so each page is built
// once, on its first opening, and kept until the program ends.
std::map<std::string_view, std::unique_ptr<OwnedWindowDef>>& builtPages() {
    static std::map<std::string_view, std::unique_ptr<OwnedWindowDef>> pages;
    return pages;
}

// The page's fields: its controls that a node's path names.
std::vector<const GunNode*> fieldsOf(const Window& page) {
    std::vector<const GunNode*> fields;
    for (const ControlDef& control : page.definition().controls) {
        const GunNode* node = control.name.empty() ? nullptr : findGunNode(control.name);
        if (node != nullptr) fields.push_back(node);
    }
    return fields;
}

// The gun maker's record as it stands: its own fields over its pages' values.
GunValues currentRecord() {
    const Window* gun = liveWindow(gunMakerWindow());
    return gun != nullptr ? readGunMaker(*gun) : gunMakerPageValues();
}

// The tooltip a page's record gives a field.
std::string_view recordToolTip(const Window& page, std::string_view name) {
    for (const ControlDef& control : page.definition().controls) {
        if (control.name == name) return control.toolTip;
    }
    return {};
}

// Shows what the gun maker's record holds on a page, and an opened gun's marks and locked rows.
void showRecord(Window& page) {
    const GunValues& values = gunMakerPageValues();
    for (const GunNode* node : fieldsOf(page)) {
        const std::string& value = values.of(*node);
        if (isCheckRow(*node)) {
            page.setChecked(node->path, checkRowOn(*node, value));
        } else if (node->kind == NodeKind::Choice) {
            page.showComboValue(node->path, value);  // a file's value outside the list shows until another is chosen
        } else if (page.text(node->path) != value) {
            // A box made with the value it holds is left as it is: setting it again would only fire its event.
            page.setText(node->path, value);
        }
        const bool locked = openedLocked(*node);
        if (locked || page.isReadOnly(node->path)) {
            page.setReadOnly(node->path, locked);
            page.setToolTip(node->path, locked ? std::string(texts::kLockedField) + "\n\n" +
                                                     std::string(recordToolTip(page, node->path))
                                               : std::string(recordToolTip(page, node->path)));
        }
        page.setMark(node->path, openedMark(*node, value));
    }
    followModuleSwitch(page, currentRecord());
}

// Each opening shows what the gun maker's record holds, not the rows' starting values.
bool onPageCreated(Window& page, const Event&) {
    showRecord(page);
    return true;
}

// A field's value goes into the gun maker's record as it changes; an opened gun's field loses its mark once it no
// longer holds the value the plugin misreads.
bool onPageField(Window& page, const Event& event) {
    const GunNode* node = findGunNode(event.control);
    if (node == nullptr) return true;
    const std::string value =
        isCheckRow(*node) ? checkRowText(*node, page.isChecked(node->path)) : page.text(node->path);
    page.setMark(node->path, openedMark(*node, value));
    std::string& held = gunMakerPageValues()[node->path];
    if (held == value) return true;
    held = value;
    if (Window* gun = liveWindow(gunMakerWindow())) {
        showModuleStates(*gun);
    } else {
        followModuleSwitch(page, gunMakerPageValues());
    }
    return true;
}

}  // namespace

std::vector<const GunNode*> pageRows(std::string_view moduleKey) {
    std::vector<const GunNode*> rows;
    for (const GunNode& node : gunNodes()) {
        if (!node.path.empty() && node.tabOrder == 0 && varnick::moduleKey(node) == moduleKey) rows.push_back(&node);
    }
    return rows;
}

std::vector<std::string_view> modulesWithPages() {
    std::vector<std::string_view> modules;
    for (const GunModule& module : gunModules()) {
        if (!pageRows(module.key).empty()) modules.push_back(module.key);
    }
    return modules;
}

const WindowDef* modulePageWindow(std::string_view moduleKey) {
    const auto found = builtPages().find(moduleKey);
    if (found != builtPages().end()) return &found->second->definition();
    const GunModule* module = findGunModule(moduleKey);
    const std::vector<const GunNode*> rows = pageRows(moduleKey);
    if (module == nullptr || rows.empty()) return nullptr;
    return &builtPages().emplace(module->key, buildPage(*module, rows)).first->second->definition();
}

void showRecordOnPages() {
    for (const auto& [module, page] : builtPages()) {
        if (Window* open = liveWindow(page->definition())) showRecord(*open);
    }
}

void followModuleSwitches(const GunValues& record) {
    for (const auto& [module, page] : builtPages()) {
        if (Window* open = liveWindow(page->definition())) followModuleSwitch(*open, record);
    }
}

std::string pageLabelName(std::string_view path) {
    return "透明标签_" + std::string(path);
}

bool openModulePage(std::string_view moduleKey, Window& gunMaker) {
    const WindowDef* page = modulePageWindow(moduleKey);
    return page != nullptr && openWindow(*page, &gunMaker, false);
}

void followModuleSwitch(Window& page, const GunValues& record) {
    for (const GunNode* node : fieldsOf(page)) {
        const GunNode* on = moduleSwitch(moduleKey(*node));
        if (on == nullptr) continue;
        if (node == on) {
            page.setChecked(node->path, record.isOn(on->path));
            continue;
        }
        page.setEnabled(node->path, record.isOn(on->path));
        if (!isCheckRow(*node)) page.setEnabled(pageLabelName(node->path), record.isOn(on->path));
    }
}

}  // namespace varnick::ui
