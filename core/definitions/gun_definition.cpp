/*
 * Keeps one text per gun node and turns them into definition text. buildGunDefinition walks
 * gunNodes in order and skips what writesNode rejects. The name node becomes the name line; for
 * other nodes, a module line at level 1 or a section line at level 2 is written whenever the
 * module or parent path differs from that of the previous written node. Nodes of one module
 * therefore appear under one heading only when gunNodes lists them next to each other.
 */
#include "core/definitions/gun_definition.h"

#include <algorithm>
#include <stdexcept>

#include "core/definitions/definition_text.h"

namespace varnick {

namespace {

// An unknown path throws out_of_range instead of yielding an empty value.
std::size_t rowOf(std::string_view path) {
    const GunNode* node = findGunNode(path);
    if (node == nullptr) {
        throw std::out_of_range("no gun node " + std::string(path));
    }
    return nodeIndex(*node);
}

}  // namespace

// Rows are filled in gunNodes order, each from its node's initial text.
GunValues::GunValues() {
    const auto nodes = gunNodes();
    m_texts.reserve(nodes.size());
    for (const GunNode& node : nodes) {
        m_texts.emplace_back(node.initial);
    }
}

const std::string& GunValues::operator[](std::string_view path) const {
    return m_texts.at(rowOf(path));
}

std::string& GunValues::operator[](std::string_view path) {
    return m_texts.at(rowOf(path));
}

// A module with a switch node is written only when that switch holds text; otherwise it is written
// when any of its nodes with a path is required or non-empty.
bool writesModule(const GunValues& values, std::string_view moduleKey) {
    if (const GunNode* onOff = moduleSwitch(moduleKey)) {
        return !values.of(*onOff).empty();
    }
    const auto nodes = gunNodes();
    return std::any_of(nodes.begin(), nodes.end(), [&](const GunNode& node) {
        return !node.path.empty() && varnick::moduleKey(node) == moduleKey &&
               (node.required || !values.of(node).empty());
    });
}

// A filled entry is still dropped when its module is not written.
bool writesNode(const GunValues& values, const GunNode& node) {
    if (node.path.empty()) {
        return true;
    }
    return (node.required || !values.of(node).empty()) && writesModule(values, moduleKey(node));
}

std::string buildGunDefinition(const GunValues& values) {
    DefinitionText text;
    text.emptyLine();
    std::string_view module;
    std::string_view section;
    for (const GunNode& node : gunNodes()) {
        if (!writesNode(values, node)) {
            continue;
        }
        const std::string_view value = values.of(node);
        if (node.kind == NodeKind::WeaponName) {
            text.nameLine(value);
            continue;
        }
        const std::string_view key = keyInModule(node);
        if (moduleKey(node) != module) {
            module = moduleKey(node);
            // The section is reset so the new module's first section always gets its heading.
            section = {};
            text.keyLine(module, 1);
        }
        if (parentPath(key) != section) {
            section = parentPath(key);
            if (!section.empty()) {
                text.keyLine(section, 2);
            }
        }
        // Under a section line, entries go to level 3 (twelve spaces); otherwise to level 2.
        const int level = section.empty() ? 2 : 3;
        if (node.quoted) {
            text.quotedEntryLine(lastKey(key), value, level);
        } else {
            text.entryLine(lastKey(key), value, level);
        }
    }
    return text.take();
}

}  // namespace varnick
