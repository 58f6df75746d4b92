#include "core/definitions/gun_definition.h"

#include "core/definitions/definition_text.h"
#include "core/plugin/gun_nodes.h"

namespace varnick {

std::string buildGunDefinition(const GunValues& values) {
    DefinitionText text;
    text.emptyLine();
    std::string_view section;
    for (const GunNode& node : gunNodes()) {
        if (!writesNode(values, node)) {
            continue;
        }
        const std::string_view value = node.field != nullptr ? std::string_view(values.*node.field) : node.fixedValue;
        if (node.kind == NodeKind::WeaponName) {
            text.nameLine(value);
            continue;
        }
        if (node.section != section) {
            text.sectionLine(node.section);
            section = node.section;
        }
        if (node.quoted) {
            text.quotedEntryLine(node.key, value);
        } else {
            text.entryLine(node.key, value);
        }
    }
    return text.take();
}

}  // namespace varnick
