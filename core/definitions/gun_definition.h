#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/plugin/gun_nodes.h"

namespace varnick {

// The gun maker's entries: one text per node of the node table, keyed by the node's path (UTF-8, possibly empty).
// A true/false node holds "true" when it is on; an empty text leaves the node out, as the plugin's default.
class GunValues {
public:
    // Makes a record holding each node's starting value: what a module's page starts with, empty elsewhere.
    GunValues();

    // Returns the text of a node by its path; a path the node table does not hold throws std::out_of_range.
    const std::string& operator[](std::string_view path) const;
    std::string& operator[](std::string_view path);

    // Returns the text of a node by its row in the node table.
    const std::string& at(std::size_t row) const { return m_texts.at(row); }
    std::string& at(std::size_t row) { return m_texts.at(row); }

    // Returns the text of a node.
    const std::string& of(const GunNode& node) const { return m_texts.at(nodeIndex(node)); }

    // Sets a true/false node on ("true") or off (empty).
    void setOn(std::string_view path, bool on) { (*this)[path] = on ? "true" : ""; }

    // Returns whether a node holds a text YAML reads as true.
    bool isOn(std::string_view path) const { return isYamlTrue((*this)[path]); }

    bool operator==(const GunValues&) const = default;

private:
    std::vector<std::string> m_texts;  // in row order
};

// Returns whether the definition holds a module: one with a switch when its switch holds a value, one without when
// it has a node the plugin cannot do without or any filled node.
bool writesModule(const GunValues& values, std::string_view moduleKey);

// Returns whether the definition holds a node: its module is written and it is filled, or the plugin cannot do
// without it.
bool writesNode(const GunValues& values, const GunNode& node);

// Returns the gun's weapon definition: CR LF between lines, a leading CR LF, none after the last line. Modules
// and nodes follow the node table's order; a section inside a module is indented one level further.
std::string buildGunDefinition(const GunValues& values);

}  // namespace varnick
