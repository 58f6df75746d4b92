#include "ui/windows/weapon_chooser.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "core/messages.h"
#include "core/plugin/plugin_values.h"
#include "core/plugin/server_version.h"
#include "core/text/ascii.h"
#include "core/weapons_file/opened_weapon.h"
#include "core/weapons_file/result_actions.h"
#include "ui/texts.h"
#include "ui/windows/gun_maker.h"

namespace varnick::ui {
namespace {

// The list's columns: the file, the weapon's name, its held name, and why it opens read-only or cannot be opened.
enum Column { kFileColumn, kNameColumn, kHeldNameColumn, kNoteColumn };

// clang-format off
constexpr ListColumn kColumns[] = {
    {"文件",     170},
    {"武器名称", 180},
    {"手持名称", 180},
    {"说明",       0},
};

// Records in stacking order; created from the last one up, which makes the Tab order filter, list, open.
constexpr ControlDef kControls[] = {
    //          name               parent  left  top  width height  content
    button     ("按钮_打开",       "",     {646, 436, 100,  30}, "打开"),
    transLabel ("透明标签2",       "",     {  8, 443, 630,  16}, "双击一行、按回车或点“打开”打开这把枪;灰色的行是插件读不了的文件。"),
    listBox    ("列表_武器",       "",     {  8,  38, 738, 390}, kColumns),
    transLabel ("透明标签_数量",   "",     {460,  12, 286,  16}, ""),
    editBox    ("编辑框_筛选",     "",     { 48,  10, 400,  20})
        .withToolTip("按武器名称、手持名称或文件名筛选,英文字母不分大小写;上下键选行,回车打开")
        .steppingList("列表_武器"),
    transLabel ("透明标签1",       "",     {  8,  12,  40,  16}, "筛选"),
};
// clang-format on

// What the chooser lists while it is open: the weapons folder as it was read, every row, and which rows show.
struct ChooserState {
    WeaponListing listing;
    ServerFacts server;
    std::vector<ListRow> rows;
    std::vector<std::ptrdiff_t> entries;  // per row: its weapon's index in listing.weapons, or -1 - its file's index
    std::vector<std::size_t> shown;       // the rows the filter lets through, in order
};

ChooserState& chooserState() {
    static ChooserState state;
    return state;
}

// The rows of a listing and, per row, the weapon or file it stands for.
std::pair<std::vector<ListRow>, std::vector<std::ptrdiff_t>> listedRows(const WeaponListing& listing) {
    std::vector<ListRow> rows;
    std::vector<std::ptrdiff_t> entries;
    rows.reserve(listing.weapons.size() + listing.files.size());
    std::size_t weapon = 0;
    for (std::size_t file = 0; file < listing.files.size(); ++file) {
        const ListedFile& listed = listing.files[file];
        const std::string name = shownFileName(listed.path);
        if (!listed.readable) {
            rows.push_back(
                {{name, {}, {}, listed.problem}, fillParts(texts::kChooserUnreadable, {name, listed.problem}), true});
            entries.push_back(-1 - static_cast<std::ptrdiff_t>(file));
            continue;
        }
        // The listing holds the weapons file by file, in the files' order.
        for (; weapon < listing.weapons.size() && listing.weapons[weapon].file == listed.path; ++weapon) {
            const ListedWeapon& gun = listing.weapons[weapon];
            // Why it opens read-only is a sentence: the column shows its start, the mouse resting on the row all of it.
            std::string note = gun.readOnly ? fillParts(texts::kChooserReadOnly, {*gun.readOnly}) : std::string();
            rows.push_back({{name, gun.name, gun.heldName, note}, gun.readOnly.value_or(""), false});
            entries.push_back(static_cast<std::ptrdiff_t>(weapon));
        }
    }
    return {std::move(rows), std::move(entries)};
}

bool holds(std::string_view text, std::string_view filter) {
    if (filter.size() > text.size()) return false;
    for (std::size_t at = 0; at + filter.size() <= text.size(); ++at) {
        std::size_t matched = 0;
        while (matched < filter.size() && asciiLower(text[at + matched]) == asciiLower(filter[matched])) ++matched;
        if (matched == filter.size()) return true;
    }
    return false;
}

// Lists the rows that hold the filter's text, the first one current, and counts the weapons among them.
void showFiltered(Window& window) {
    ChooserState& state = chooserState();
    const std::string filter = window.text("编辑框_筛选");
    state.shown.clear();
    std::vector<ListRow> rows;
    std::size_t weapons = 0;
    for (std::size_t row = 0; row < state.rows.size(); ++row) {
        if (!rowMatches(state.rows[row], filter)) continue;
        state.shown.push_back(row);
        rows.push_back(state.rows[row]);
        weapons += state.entries[row] >= 0 ? 1 : 0;
    }
    window.setRows("列表_武器", std::move(rows));
    const std::string all = std::to_string(state.listing.weapons.size());
    window.setText("透明标签_数量", filter.empty()
                                        ? fillParts(texts::kChooserCount, {all})
                                        : fillParts(texts::kChooserFiltered, {std::to_string(weapons), all}));
}

bool onCreated(Window& window, const Event&) {
    ChooserState& state = chooserState();
    state = ChooserState();
    const std::filesystem::path folder = weaponsFilePath().parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        window.close();
        showMessage(messages::kAddNoWeaponsFile);
        return true;
    }
    state.server = findServer(".");
    state.listing = listWeapons(folder, state.server);
    std::tie(state.rows, state.entries) = listedRows(state.listing);
    showFiltered(window);
    return true;
}

bool onFilter(Window& window, const Event&) {
    showFiltered(window);
    return true;
}

// Opens the current row's weapon into the gun maker and closes the chooser; a file the plugin cannot read, or a
// weapon that no longer opens, only says why.
bool onChoose(Window& window, const Event&) {
    ChooserState& state = chooserState();
    const int row = window.currentRow("列表_武器");
    if (row < 0 || static_cast<std::size_t>(row) >= state.shown.size()) return true;
    const std::ptrdiff_t entry = state.entries[state.shown[static_cast<std::size_t>(row)]];
    if (entry < 0) {
        const ListedFile& file = state.listing.files[static_cast<std::size_t>(-1 - entry)];
        const OwnedMessage unreadable{MessageKind::Failure,
                                      fillParts(texts::kChooserUnreadable, {shownFileName(file.path), file.problem})};
        showMessage(unreadable.view());
        return true;
    }
    std::variant<OpenedWeapon, OwnedMessage> opened =
        openWeapon(state.listing, state.listing.weapons[static_cast<std::size_t>(entry)], state.server);
    if (const auto* refusal = std::get_if<OwnedMessage>(&opened)) {
        showMessage(refusal->view());
        return true;
    }
    OpenedWeapon& weapon = std::get<OpenedWeapon>(opened);
    const std::optional<std::string> readOnly = weapon.readOnly;
    Window* gun = liveWindow(gunMakerWindow());
    if (gun != nullptr) showOpenedGun(*gun, std::move(weapon));
    window.close();
    state = ChooserState();
    if (gun != nullptr && readOnly) {
        const OwnedMessage note{MessageKind::Failure, fillParts(texts::kOpenedReadOnly, {*readOnly})};
        showMessage(note.view());
    }
    return true;
}

// clang-format off
constexpr Binding kBindings[] = {
    //  control            event        handler
    {"",                kEventMain,  onCreated},
    {"编辑框_筛选",     kEventMain,  onFilter},
    {"列表_武器",       kEventMain,  onChoose},
    {"按钮_打开",       kEventMain,  onChoose},
};
// clang-format on

constexpr WindowDef kChooser{.caption = "Varnick - 打开已有的枪",
                             .width = 760,
                             .height = 505,
                             .background = kWhite,
                             .controls = kControls,
                             .bindings = kBindings};

}  // namespace

const WindowDef& weaponChooserWindow() {
    return kChooser;
}

std::vector<ListRow> chooserRows(const WeaponListing& listing) {
    return listedRows(listing).first;
}

bool rowMatches(const ListRow& row, std::string_view filter) {
    if (filter.empty()) return true;
    for (const Column column : {kFileColumn, kNameColumn, kHeldNameColumn}) {
        if (static_cast<std::size_t>(column) < row.cells.size() && holds(row.cells[column], filter)) return true;
    }
    return false;
}

void openWeaponChooser(Window& gunMaker) {
    openWindow(kChooser, &gunMaker, true);
}

}  // namespace varnick::ui
