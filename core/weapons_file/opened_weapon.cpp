/*
 * Turns one weapon's laid-out nodes into what the gun maker shows and edits. readWeaponRecord
 * walks the nodes in order, maps each known path to its row, locks rows that cannot be edited in
 * place and keeps every other leaf with a reason. openWeapon rereads the listed file, finds the
 * weapon and builds the record. It then marks values the plugin would misread and required values
 * missing from a switched-on module, and decides whether the weapon opens read-only. The per-row
 * vectors follow gunNodes() order.
 */
#include "core/weapons_file/opened_weapon.h"

#include <algorithm>
#include <utility>

#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_paths.h"
#include "core/plugin/plugin_values.h"

namespace varnick {

namespace {

// The value of a node as the file writes it, for a node shown as it stands.
std::string writtenText(const LaidNode& node, std::string_view bytes, FileEncoding encoding) {
    // A one-line scalar that is neither literal nor folded uses its parsed text, such as a quoted
    // value's content. Anything else is cut from the bytes between the value's offsets and decoded
    // in the file's encoding.
    if (node.shape == NodeShape::Scalar && node.style != ScalarStyle::Literal && node.style != ScalarStyle::Folded &&
        !node.multiLine) {
        return node.text;
    }
    return decodedText(bytes.substr(node.value.begin, node.value.end - node.value.begin), encoding);
}

}  // namespace

bool moduleReadOn(const GunValues& values, std::string_view moduleKey) {
    // A module with a switch reads as on when its switch row is on. One without a switch depends
    // on whether the values write it.
    if (const GunNode* onOff = moduleSwitch(moduleKey)) {
        return values.isOn(onOff->path);
    }
    return writesModule(values, moduleKey);
}

WeaponRecord readWeaponRecord(const LaidWeapon& weapon, std::string_view bytes, FileEncoding encoding) {
    WeaponRecord record;
    const std::size_t rows = gunNodes().size();
    for (std::size_t row = 0; row < rows; ++row) {
        record.values.at(row).clear();
    }
    record.locked.assign(rows, false);
    record.rowNodes.assign(rows, kNoParent);
    record.editable = weapon.editableInPlace();

    // The empty path names the name row. Its value is the weapon's top-level key, locked when that
    // key is marked.
    const std::size_t nameRow = nodeIndex(*findGunNode({}));
    record.values.at(nameRow) = weapon.nameText;
    record.locked[nameRow] = weapon.nameMarked;

    const std::vector<LaidNode>& nodes = weapon.nodes;
    // A node inside one that is shown whole (a flow collection, or a key the plugin cannot read) is not listed again.
    std::vector<bool> shownWhole(nodes.size(), false);
    std::vector<bool> keyUnreadable(nodes.size(), false);
    // This reads a parent's flags through node.parent, so it relies on each parent coming before
    // its children in nodes.
    for (std::size_t index = 0; index < nodes.size(); ++index) {
        const LaidNode& node = nodes[index];
        const bool inParentShownWhole = node.parent != kNoParent && shownWhole[node.parent];
        keyUnreadable[index] = !node.keyIsText || (node.parent != kNoParent && keyUnreadable[node.parent]);
        if (inParentShownWhole) {
            shownWhole[index] = true;
            continue;
        }
        // Anything but a block mapping counts as a leaf here. Only leaves are kept, because a
        // block mapping's children are visited on their own.
        const bool leaf = node.shape != NodeShape::Mapping || node.flow;
        const auto keep = [&](std::string_view why) {
            record.kept.push_back({node.path, writtenText(node, bytes, encoding), std::string(why)});
            shownWhole[index] = true;
        };
        // A shadowed node, or one under an unreadable key, gets no row. Such a block mapping is
        // skipped, while its leaves are kept one by one with the reason.
        if (node.shadowed || keyUnreadable[index]) {
            if (leaf) {
                keep(keyUnreadable[index] ? messages::kKeptKeyUnreadable : messages::kKeptTwice);
            }
            continue;
        }
        // The empty path is excluded because the name row was filled above from the weapon's key.
        if (const GunNode* row = findGunNode(node.path); row != nullptr && !node.path.empty()) {
            const std::size_t at = nodeIndex(*row);
            record.rowNodes[at] = index;
            record.values.at(at) = writtenText(node, bytes, encoding);
            // The row is locked whenever an edit could not replace one plain single-line scalar on
            // its own line.
            record.locked[at] = node.shape != NodeShape::Scalar || node.style == ScalarStyle::Literal ||
                                node.style == ScalarStyle::Folded || node.anchored || node.tagged || node.multiLine ||
                                !node.ownLine || node.flow || node.keyMarked;
            // A mapping that has a row is shown whole, so the nodes inside it get neither rows nor
            // kept entries.
            if (node.shape == NodeShape::Mapping) {
                shownWhole[index] = true;
            }
            continue;
        }
        if (isSectionPath(node.path)) {
            // A section written otherwise than as a block mapping (the weapon is then not editable) is shown whole.
            const bool empty = node.shape == NodeShape::Scalar && node.style == ScalarStyle::Plain && node.text.empty();
            if ((node.shape != NodeShape::Mapping && !empty) || node.flow) {
                keep(messages::kKeptNotEditable);
            }
            continue;
        }
        if (leaf) {
            keep(isPluginPath(node.path) ? messages::kKeptNotEditable : messages::kKeptMisspelt);
        }
    }
    return record;
}

std::variant<OpenedWeapon, OwnedMessage> openWeapon(const WeaponListing& listing, const ListedWeapon& weapon,
                                                    const ServerFacts& server) {
    const std::string shownFile = shownFileName(weapon.file);
    const OwnedMessage failed{messages::kOpenFailed.kind, fillParts(messages::kOpenFailed.text, {shownFile})};
    const ListedFile* file = findListedFile(listing, weapon.file);
    if (file == nullptr || !file->readable) {
        return failed;
    }
    // The file is read again because it may have changed since it was listed.
    std::optional<std::string> bytes = readWholeFile(weapon.file);
    if (!bytes) {
        return failed;
    }
    FileLayout layout =
        readFileLayout(*bytes, file->encoding, [&weapon](std::string_view name) { return name == weapon.name; });
    // An Unmappable reading still opens, but further down it makes the weapon read-only.
    if (layout.reading != FileLayout::Reading::Readable && layout.reading != FileLayout::Reading::Unmappable) {
        return failed;
    }
    std::size_t index = layout.weapons.size();
    bool nameTwice = false;
    // The last weapon with the name wins. nameTwice turns true as soon as a second match follows
    // an earlier one.
    for (std::size_t at = 0; at < layout.weapons.size(); ++at) {
        if (layout.weapons[at].name == weapon.name) {
            nameTwice = index != layout.weapons.size();
            index = at;
        }
    }
    if (index == layout.weapons.size()) {
        return failed;
    }

    OpenedWeapon opened;
    opened.file = weapon.file;
    opened.name = weapon.name;
    opened.encoding = file->encoding;
    opened.weaponIndex = index;
    opened.lineBreak = layout.lineBreak;
    opened.layout = layout.weapons[index];
    opened.byteOrderMark = layout.byteOrderMark;
    // The opened weapon's nodes already live in opened.layout, so its entry is emptied before the
    // list is moved into weaponsAtOpening.
    layout.weapons[index].nodes.clear();
    opened.weaponsAtOpening = std::move(layout.weapons);
    WeaponRecord record = readWeaponRecord(opened.layout, *bytes, opened.encoding);
    opened.values = std::move(record.values);
    opened.locked = std::move(record.locked);
    opened.rowNodes = std::move(record.rowNodes);
    opened.kept = std::move(record.kept);
    opened.fileBytes = std::move(*bytes);

    // The values the plugin misreads, and the values it cannot do without that are missing from a module switched on.
    // A module without a switch may lack them: a melee weapon shoots nothing, an attachment has no item of its own.
    const auto nodes = gunNodes();
    for (std::size_t row = 0; row < nodes.size(); ++row) {
        const GunNode& node = nodes[row];
        const std::size_t at = opened.rowNodes[row];
        std::optional<std::string> reason;
        if (at != kNoParent) {
            const LaidNode& laid = opened.layout.nodes[at];
            // Tagged and non-scalar values are not checked.
            if (laid.shape == NodeShape::Scalar && !laid.tagged) {
                reason = scalarProblem(node, laid.text, laid.style, server.version);
            }
        } else if (row == 0) {
            reason = scalarProblem(node, opened.layout.nameText, opened.layout.nameStyle, server.version);
        } else if (node.required && moduleSwitch(moduleKey(node)) != nullptr &&
                   moduleReadOn(opened.values, moduleKey(node))) {
            reason = scalarProblem(node, {}, ScalarStyle::Plain, server.version);
        }
        if (reason) {
            opened.marks.push_back({row, std::move(*reason)});
        }
    }

    // This file's shown name comes first, followed by every other file that lists a weapon of the
    // same name.
    std::vector<std::string> files{shownFile};
    for (const ListedWeapon& other : listing.weapons) {
        if (other.name == weapon.name && other.file != weapon.file) {
            files.push_back(shownFileName(other.file));
        }
    }
    // The weapon is editable only when the record allows it and the file mapped fully.
    opened.readOnly =
        readOnlyReason(*file, record.editable && layout.reading != FileLayout::Reading::Unmappable, nameTwice, files);
    return opened;
}

}  // namespace varnick
