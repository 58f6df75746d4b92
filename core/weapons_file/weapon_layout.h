#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/plugin/plugin_yaml.h"
#include "core/plugin/server_version.h"

namespace varnick {

// A run of a file's bytes: offsets from the file's first byte, the end one past the last byte.
struct ByteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;

    friend bool operator==(const ByteSpan&, const ByteSpan&) = default;
};

// What a node's value is, as the YAML reader gives it.
enum class NodeShape { Scalar, Mapping, Sequence, Alias };

inline constexpr std::size_t kNoParent = std::numeric_limits<std::size_t>::max();

// One key of a weapon's mappings with its value, and where both stand in the file's bytes. Nodes inside a sequence
// are part of the sequence's value and have no entry of their own.
struct LaidNode {
    std::string path;                // dotted below the weapon's name: Shooting.Projectile_Incendiary.Enable
    bool keyIsText = true;           // false for a key the plugin cannot turn into text; its part of the path is "?"
    std::size_t parent = kNoParent;  // the index of the node whose mapping holds this one, or kNoParent
    std::size_t depth = 1;           // 1 directly below the weapon's name
    NodeShape shape = NodeShape::Scalar;
    ScalarStyle style = ScalarStyle::Plain;  // of a scalar
    bool flow = false;                       // a collection written in flow style, or a node inside one
    bool anchored = false;                   // the value carries an anchor (&name)
    bool tagged = false;                     // the value carries an explicit tag (!!str)
    bool keyMarked = false;                  // the key carries an anchor or tag, or is an alias
    std::string text;           // a scalar's value after quotes and escapes, or what an alias's anchor holds
    ByteSpan key;               // the key as written, with its anchor or tag
    ByteSpan value;             // the value as written; a key without a value has an empty span right after its colon
    std::size_t lineStart = 0;  // where the key's line starts
    std::size_t end = 0;        // after the node's last line and its line break, or the file's end
    bool ownLine = true;        // nothing but blanks before the key on its line
    bool multiLine = false;     // the value goes on past the key's line
    bool shadowed = false;      // the same key comes again later in its mapping, or its parent is shadowed: the
                                // plugin reads the later one

    std::size_t column() const { return key.begin - lineStart; }
};

// One top-level key of a weapons file: a weapon's name and its definition.
struct LaidWeapon {
    std::optional<std::string> name;  // the key as the plugin turns it into text; nothing when it cannot
    std::string nameText;             // the key's scalar as YAML reads it
    ScalarStyle nameStyle = ScalarStyle::Plain;
    bool nameMarked = false;               // the key carries an anchor or a tag, or is no scalar
    std::optional<std::string> heldName;   // Item_Information.Item_Name as the plugin reads it
    NodeShape shape = NodeShape::Mapping;  // of the definition
    bool flow = false;                     // the definition is written in flow style ({...})
    bool anchoredOrAliased = false;        // the definition carries an anchor, is an alias, or holds a merge key
    bool sectionsEditable = true;          // every module, or section inside one, of the node table that it writes
                                           // is a block mapping or empty, without anchor or tag
    ByteSpan key;
    std::size_t lineStart = 0;
    std::size_t end = 0;          // after the definition's last line and its line break, or the file's end
    bool shadowed = false;        // the same name comes again later in the file: the plugin reads the later one
    std::uint64_t digest = 0;     // of everything the YAML reader reads in the definition
    bool detailed = false;        // whether nodes were kept
    std::vector<LaidNode> nodes;  // in the order of the file, when detailed

    // Returns whether a save can change the definition one place at a time: a block mapping without anchors shared
    // or merged in, whose sections of the node table are block mappings.
    bool editableInPlace() const {
        return shape == NodeShape::Mapping && !flow && !anchoredOrAliased && sectionsEditable;
    }
};

// A weapons file as the server reads it, with where each weapon, and each node of the weapons asked for, stands.
struct FileLayout {
    enum class Reading {
        Readable,    // a mapping of weapons, or nothing at all
        Broken,      // the YAML reader stops at brokenLine
        NotWeapons,  // several documents, or a top level that is no mapping
        Unmappable,  // readable, but the reader's positions cannot be followed back to the bytes (never for a
                     // file the server decodes as it is written)
    } reading = Reading::Readable;
    std::size_t brokenLine = 0;       // counted from 1
    bool byteOrderMark = false;       // a UTF-8 file that begins with the byte-order mark
    std::vector<LaidWeapon> weapons;  // in file order
    std::string lineBreak;            // the file's first line break, or CR LF in a file without one
};

// Reads a weapons file's bytes as the server decodes them in the encoding (U+FFFD for what does not decode, a
// UTF-8 byte-order mark skipped) with the plugin's YAML reader, and returns where each weapon stands; the nodes of
// the weapons whose names detail() accepts are kept with their places, in bytes of the file as given.
FileLayout readFileLayout(std::string_view bytes, FileEncoding encoding,
                          const std::function<bool(std::string_view name)>& detail = {});

// Returns the text of the bytes as the server decodes them in the encoding.
std::string decodedText(std::string_view bytes, FileEncoding encoding);

}  // namespace varnick
