#include "core/weapons_file/weapon_layout.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "core/plugin/gun_nodes.h"
#include "core/text/encoding.h"
#include "core/text/utf8.h"

namespace varnick {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isCodePage936Lead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// A file's bytes and the text the server decodes from them, with the way back from the reader's lines and columns
// (counted in characters of the decoded text) to offsets of the bytes.
class DecodedFile {
public:
    DecodedFile(std::string_view bytes, FileEncoding encoding) : m_bytes(bytes), m_encoding(encoding) {
        if (encoding == FileEncoding::Utf8) {
            m_byteOrderMark = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
            m_base = m_byteOrderMark ? kByteOrderMark.size() : 0;
            const std::string_view text = bytes.substr(m_base);
            m_wholeValid = isValidUtf8(text);
            if (m_wholeValid) {
                m_text = text;
            } else {
                m_converted = replaceMalformedUtf8(text);
                m_text = m_converted;
            }
        } else {
            std::optional<std::string> whole = fromCodePage936(bytes);
            m_wholeValid = whole.has_value();
            m_converted = whole ? std::move(*whole) : fromCodePage936Replacing(bytes);
            m_text = m_converted;
        }
        findLineStarts();
    }

    std::string_view text() const { return m_text; }
    std::string_view bytes() const { return m_bytes; }
    bool byteOrderMark() const { return m_byteOrderMark; }

    // The offset of the character at a line and column of the decoded text.
    std::size_t offset(std::size_t line, std::size_t column) const {
        std::size_t at = line < m_lineStarts.size() ? m_lineStarts[line] : m_bytes.size();
        for (std::size_t i = 0; i < column && at < m_bytes.size(); ++i) {
            at += characterLength(at);
        }
        return std::min(at, m_bytes.size());
    }

    // The offset where the line holding the byte at the offset starts.
    std::size_t lineStartOf(std::size_t offset) const {
        const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
        return after == m_lineStarts.begin() ? m_base : *(after - 1);
    }

    // Where a node whose last character ends at the offset ends as lines go: after the break of the line holding
    // that character, or, when only blanks stand before the offset on its line (a block text ends at the start of
    // the line after it), at the start of that line.
    std::size_t lineEndAfter(std::size_t offset) const {
        const std::size_t start = lineStartOf(offset);
        const std::string_view before = m_bytes.substr(start, offset - start);
        if (offset > start && before.find_first_not_of(" \t") == std::string_view::npos) {
            return start;
        }
        if (offset == start && offset > m_base) {
            return start;
        }
        const std::size_t next = m_bytes.find_first_of("\r\n", offset);
        if (next == std::string_view::npos) {
            return m_bytes.size();
        }
        return next + (m_bytes.substr(next, 2) == "\r\n" ? 2 : 1);
    }

    // The line, counted from 0, of the first character of the decoded text that the YAML reader refuses.
    std::size_t lineOfRefusedCharacter() const {
        std::size_t line = 0;
        for (std::size_t at = 0; at < m_text.size();) {
            const char32_t c = decodeUtf8At(m_text, at);
            if (c == '\r' && at < m_text.size() && m_text[at] == '\n') {
                ++at;
            }
            if (c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029) {
                ++line;
            } else if (isRefusedByYamlReader(c)) {
                break;
            }
        }
        return line;
    }

    // The first line break of the file, or nothing.
    std::optional<std::string> firstLineBreak() const {
        const std::size_t at = m_bytes.find_first_of("\r\n");
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(m_bytes.substr(at, m_bytes.substr(at, 2) == "\r\n" ? 2 : 1));
    }

    // Whether the decoded text holds as many characters as the bytes hold characters by the rules the reader's
    // positions are followed back with.
    bool positionsFollowBytes() const {
        if (m_wholeValid) {
            return true;
        }
        std::size_t characters = 0;
        for (std::size_t at = 0; at < m_text.size();) {
            at += static_cast<std::size_t>(std::max(utf8Lead(static_cast<unsigned char>(m_text[at])).length, 1));
            ++characters;
        }
        std::size_t units = 0;
        for (std::size_t at = m_base; at < m_bytes.size(); at += characterLength(at)) {
            ++units;
        }
        return characters == units;
    }

private:
    // How many bytes the character at the offset takes, as the decoder reads it: a malformed part that becomes one
    // U+FFFD counts as one character.
    std::size_t characterLength(std::size_t at) const {
        const auto byte = static_cast<unsigned char>(m_bytes[at]);
        if (byte < 0x80) {
            return 1;
        }
        if (m_encoding == FileEncoding::Utf8) {
            const Utf8Lead lead = utf8Lead(byte);
            std::size_t end = at + 1;
            for (int i = 1; i < lead.length && end < m_bytes.size(); ++i, ++end) {
                const auto next = static_cast<unsigned char>(m_bytes[end]);
                if (i == 1 ? next < lead.second || next > lead.secondLast : !isUtf8Continuation(next)) {
                    break;
                }
            }
            return end - at;
        }
        if (!isCodePage936Lead(byte) || at + 1 >= m_bytes.size()) {
            return 1;
        }
        if (m_wholeValid) {
            return 2;
        }
        // The same steps as the replacing decoder's.
        const auto trail = static_cast<unsigned char>(m_bytes[at + 1]);
        if (fromCodePage936(m_bytes.substr(at, 2))) {
            return 2;
        }
        return trail < 0x80 || isCodePage936Lead(trail) ? 1 : 2;
    }

    // Line breaks as the YAML reader counts them: CR LF, CR, LF, and in UTF-8 NEL, LS and PS.
    void findLineStarts() {
        m_lineStarts.push_back(m_base);
        const auto* data = reinterpret_cast<const unsigned char*>(m_bytes.data());
        const std::size_t size = m_bytes.size();
        const bool utf8 = m_encoding == FileEncoding::Utf8;
        for (std::size_t at = m_base; at < size;) {
            const unsigned char byte = data[at];
            if (byte == '\n') {
                m_lineStarts.push_back(++at);
            } else if (byte == '\r') {
                at += at + 1 < size && data[at + 1] == '\n' ? 2 : 1;
                m_lineStarts.push_back(at);
            } else if (utf8 && byte == 0xC2 && at + 1 < size && data[at + 1] == 0x85) {
                at += 2;
                m_lineStarts.push_back(at);
            } else if (utf8 && byte == 0xE2 && at + 2 < size && data[at + 1] == 0x80 &&
                       (data[at + 2] == 0xA8 || data[at + 2] == 0xA9)) {
                at += 3;
                m_lineStarts.push_back(at);
            } else {
                ++at;
            }
        }
    }

    std::string_view m_bytes;
    FileEncoding m_encoding;
    bool m_byteOrderMark = false;
    std::size_t m_base = 0;
    bool m_wholeValid = true;
    std::string m_converted;
    std::string_view m_text;
    std::vector<std::size_t> m_lineStarts;
};

// A position of the reader: a line and a column.
struct Mark {
    std::size_t line = 0;
    std::size_t column = 0;

    friend auto operator<=>(const Mark&, const Mark&) = default;
};

// FNV-1a over the events of a definition.
class Digest {
public:
    void add(std::string_view text) {
        for (const char c : text) {
            m_value = (m_value ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
        }
        // A separator that no text holds keeps "ab","c" apart from "a","bc".
        m_value = (m_value ^ 0xFFu) * 0x100000001B3ULL;
    }
    void add(const YamlEvent& event) {
        const char kind[] = {static_cast<char>(event.kind), static_cast<char>(event.style),
                             static_cast<char>(event.flow), static_cast<char>(event.hasAnchor),
                             static_cast<char>(event.hasTag)};
        add(std::string_view(kind, sizeof kind));
        add(event.value);
        add(event.anchor);
        add(event.tag);
    }
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 0xCBF29CE484222325ULL;
};

// Walks the reader's events and lays out the weapons of a file.
class LayoutReader {
public:
    LayoutReader(const DecodedFile& file, const std::function<bool(std::string_view)>& detail, FileLayout& layout)
        : m_file(file), m_detail(detail), m_layout(layout) {}

    void run() {
        std::string_view text = m_file.text();
        YamlEventStream stream([text](char* buffer, std::size_t capacity) mutable -> std::optional<std::size_t> {
            const std::size_t count = std::min(capacity, text.size());
            std::memcpy(buffer, text.data(), count);
            text.remove_prefix(count);
            return count;
        });
        while (const YamlEvent* event = stream.next()) {
            take(*event);
            if (m_layout.reading != FileLayout::Reading::Readable) {
                return;
            }
        }
        if (stream.failed()) {
            // A file that does not read gives the plugin no weapon at all. The reader does not place a character it
            // refuses.
            const YamlError& error = stream.error();
            m_layout.reading = FileLayout::Reading::Broken;
            m_layout.brokenLine = (error.badCharacter ? m_file.lineOfRefusedCharacter() : error.line) + 1;
            m_layout.weapons.clear();
        }
    }

private:
    // A key read in a mapping, waiting for its value.
    struct Key {
        std::optional<std::string> text;  // as the plugin turns it into text
        std::string value;                // the scalar as YAML reads it
        ScalarStyle style = ScalarStyle::Plain;
        bool marked = false;
        bool merge = false;
        Mark start;
        Mark end;
    };

    // An open mapping or sequence.
    struct Frame {
        bool mapping = true;
        bool flow = false;
        bool expectKey = true;
        bool record = true;            // its keys become nodes: a mapping not inside a sequence
        bool weapon = false;           // the definition of a weapon
        bool itemInformation = false;  // the weapon's Item_Information
        std::size_t node = kNoParent;  // the node whose value this is, in a detailed weapon
        std::size_t depth = 0;         // of the keys inside, 1 in a weapon's definition
        std::string path;              // of the node whose value this is
        Key key;
        Mark last;                                             // the end of the last event inside
        std::map<std::string, std::size_t, std::less<>> keys;  // the nodes of the keys given so far, by text
    };

    void take(const YamlEvent& event) {
        switch (event.kind) {
            case YamlEventKind::StreamStart:
            case YamlEventKind::StreamEnd:
            case YamlEventKind::DocumentEnd:
                return;
            case YamlEventKind::DocumentStart:
                if (++m_documents > 1) {
                    m_layout.reading = FileLayout::Reading::NotWeapons;
                }
                return;
            default:
                break;
        }
        if (m_skipping > 0) {
            skipKeyPart(event);
            return;
        }
        if (!m_rootOpen) {
            root(event);
            return;
        }
        if (m_stack.empty()) {
            return;
        }
        if (m_weapon != nullptr) {
            m_digest.add(event);
        }
        const Mark end{event.endLine, event.endColumn};
        Frame& frame = m_stack.back();
        if (event.kind == YamlEventKind::MappingEnd || event.kind == YamlEventKind::SequenceEnd) {
            close(frame.flow ? end : frame.last);
            return;
        }
        frame.last = std::max(frame.last, end);
        if (frame.mapping && frame.expectKey) {
            readKey(event);
            return;
        }
        if (frame.mapping) {
            frame.expectKey = true;
            readValue(event);
            return;
        }
        // An item of a sequence is part of the sequence's value.
        if (isCollectionStart(event)) {
            push(event, kNoParent, frame.path, false, false);
        }
    }

    static bool isCollectionStart(const YamlEvent& event) {
        return event.kind == YamlEventKind::MappingStart || event.kind == YamlEventKind::SequenceStart;
    }

    void root(const YamlEvent& event) {
        m_rootOpen = true;
        if (event.kind == YamlEventKind::MappingStart) {
            Frame frame;
            frame.flow = event.flow;
            m_stack.push_back(std::move(frame));
            return;
        }
        // An empty document holds no weapon; anything else is no mapping of weapons.
        if (!(event.kind == YamlEventKind::Scalar && event.style == ScalarStyle::Plain && !event.hasTag &&
              constructScalar(event.value, event.style).type == JavaType::Null)) {
            m_layout.reading = FileLayout::Reading::NotWeapons;
        }
    }

    // Keys that are collections take no part in the layout: their events are passed over.
    void skipKeyPart(const YamlEvent& event) {
        if (m_weapon != nullptr) {
            m_digest.add(event);
        }
        if (event.kind == YamlEventKind::MappingStart || event.kind == YamlEventKind::SequenceStart) {
            ++m_skipping;
        } else if (event.kind == YamlEventKind::MappingEnd || event.kind == YamlEventKind::SequenceEnd) {
            if (--m_skipping == 0) {
                m_stack.back().expectKey = false;
            }
        }
        if (!m_stack.empty()) {
            m_stack.back().last = std::max(m_stack.back().last, Mark{event.endLine, event.endColumn});
        }
    }

    void readKey(const YamlEvent& event) {
        Frame& frame = m_stack.back();
        Key key;
        key.start = {event.line, event.column};
        key.end = {event.endLine, event.endColumn};
        key.marked = event.hasAnchor || event.hasTag || event.kind == YamlEventKind::Alias;
        if (event.kind == YamlEventKind::Scalar) {
            key.text = pluginKeyText(event.value, event.style, event.hasTag, event.tag);
            key.value = std::string(event.value);
            key.style = event.style;
            key.merge = event.style == ScalarStyle::Plain && !event.hasTag && event.value == "<<";
            if (event.hasAnchor) {
                m_anchors[std::string(event.anchor)] = key.text;
            }
        } else if (event.kind == YamlEventKind::Alias) {
            const auto anchor = m_anchors.find(event.anchor);
            key.text = anchor != m_anchors.end() ? anchor->second : std::nullopt;
        } else {
            m_skipping = 1;
        }
        frame.key = std::move(key);
        frame.expectKey = m_skipping > 0;
    }

    void readValue(const YamlEvent& event) {
        Frame& frame = m_stack.back();
        const Key& key = frame.key;
        if (event.kind == YamlEventKind::Scalar && event.hasAnchor) {
            m_anchors[std::string(event.anchor)] = pluginKeyText(event.value, event.style, event.hasTag, event.tag);
        }
        if (m_stack.size() == 1) {
            weaponValue(event);
            return;
        }
        if (!frame.record) {
            if (isCollectionStart(event)) {
                push(event, kNoParent, frame.path, false, false);
            }
            return;
        }
        // A merge key, or a collection shared through an anchor, makes nodes stand in more than one place.
        const bool sharedScalar = event.kind == YamlEventKind::Alias && m_anchors.count(event.anchor) > 0;
        if (key.merge || (isCollectionStart(event) && event.hasAnchor) ||
            (event.kind == YamlEventKind::Alias && !sharedScalar)) {
            m_weapon->anchoredOrAliased = true;
        }
        const std::string keyPart = key.text ? *key.text : "?";
        const std::string path = frame.path.empty() ? keyPart : frame.path + "." + keyPart;
        if (key.text && isSectionPath(path) && !holdsSection(frame, key, event)) {
            m_weapon->sectionsEditable = false;
        }
        followHeldName(frame, key, event);
        std::size_t index = kNoParent;
        if (m_weapon->detailed) {
            index = addNode(frame, path, event);
        }
        if (isCollectionStart(event)) {
            const bool itemInformation = frame.depth == 1 && key.text == "Item_Information";
            push(event, index, path, itemInformation, event.kind == YamlEventKind::MappingStart);
        }
    }

    // Whether a section of the node table is written so that rows can go into it: a block mapping, or nothing.
    static bool holdsSection(const Frame& frame, const Key& key, const YamlEvent& event) {
        if (frame.flow || event.flow || key.marked || event.hasAnchor || event.hasTag) {
            return false;
        }
        return event.kind == YamlEventKind::MappingStart ||
               (event.kind == YamlEventKind::Scalar && event.style == ScalarStyle::Plain && event.value.empty());
    }

    // Where the weapon's held name stands: Item_Information.Item_Name, the later of two winning.
    void followHeldName(const Frame& frame, const Key& key, const YamlEvent& event) {
        if (frame.depth == 1 && key.text == "Item_Information") {
            m_weapon->heldName.reset();
        } else if (frame.itemInformation && key.text == "Item_Name") {
            m_weapon->heldName.reset();
            if (event.kind == YamlEventKind::Scalar) {
                m_weapon->heldName = pluginKeyText(event.value, event.style, event.hasTag, event.tag);
            } else if (event.kind == YamlEventKind::Alias) {
                const auto anchor = m_anchors.find(event.anchor);
                if (anchor != m_anchors.end()) {
                    m_weapon->heldName = anchor->second;
                }
            }
        }
    }

    std::size_t addNode(Frame& frame, const std::string& path, const YamlEvent& event) {
        const Key& key = frame.key;
        std::vector<LaidNode>& nodes = m_weapon->nodes;
        LaidNode node;
        node.path = path;
        node.keyIsText = key.text.has_value();
        node.parent = frame.node;
        node.depth = frame.depth;
        node.flow = frame.flow || event.flow;
        node.anchored = event.hasAnchor;
        node.tagged = event.hasTag;
        node.keyMarked = key.marked;
        node.key = {offset(key.start), offset(key.end)};
        node.lineStart = m_file.lineStartOf(node.key.begin);
        const std::string_view before = m_file.bytes().substr(node.lineStart, node.key.begin - node.lineStart);
        node.ownLine = before.find_first_not_of(' ') == std::string_view::npos;
        node.value.begin = offset({event.line, event.column});
        switch (event.kind) {
            case YamlEventKind::Scalar:
                node.shape = NodeShape::Scalar;
                node.style = event.style;
                node.text = std::string(event.value);
                break;
            case YamlEventKind::Alias: {
                node.shape = NodeShape::Alias;
                const auto anchor = m_anchors.find(event.anchor);
                if (anchor != m_anchors.end() && anchor->second) {
                    node.text = *anchor->second;
                }
                break;
            }
            case YamlEventKind::MappingStart:
                node.shape = NodeShape::Mapping;
                break;
            default:
                node.shape = NodeShape::Sequence;
                break;
        }
        if (node.shape == NodeShape::Scalar || node.shape == NodeShape::Alias) {
            finishNode(node, offset({event.endLine, event.endColumn}));
        }
        if (node.parent != kNoParent && nodes[node.parent].shadowed) {
            node.shadowed = true;
        }
        const std::size_t index = nodes.size();
        if (key.text) {
            const auto earlier = frame.keys.find(*key.text);
            if (earlier != frame.keys.end()) {
                shadow(earlier->second);
            }
            frame.keys[*key.text] = index;
        }
        nodes.push_back(std::move(node));
        return index;
    }

    // Marks a node and every node inside it as read over by the plugin.
    void shadow(std::size_t index) {
        std::vector<LaidNode>& nodes = m_weapon->nodes;
        nodes[index].shadowed = true;
        for (std::size_t at = index + 1; at < nodes.size(); ++at) {
            if (nodes[at].parent != kNoParent && nodes[nodes[at].parent].shadowed) {
                nodes[at].shadowed = true;
            }
        }
    }

    void finishNode(LaidNode& node, std::size_t valueEnd) {
        node.value.end = std::max(valueEnd, node.value.begin);
        node.end = m_file.lineEndAfter(node.value.end);
        const std::size_t keyLineEnd = m_file.lineEndAfter(node.key.end);
        node.multiLine = node.end > keyLineEnd;
    }

    void weaponValue(const YamlEvent& event) {
        const Key& key = m_stack.back().key;
        LaidWeapon weapon;
        weapon.name = key.text;
        weapon.nameText = key.value;
        weapon.nameStyle = key.style;
        weapon.nameMarked = key.marked || !key.text;
        weapon.key = {offset(key.start), offset(key.end)};
        weapon.lineStart = m_file.lineStartOf(weapon.key.begin);
        weapon.detailed = key.text && m_detail && m_detail(*key.text);
        weapon.flow = event.flow || m_stack.back().flow;
        weapon.anchoredOrAliased = event.hasAnchor || event.kind == YamlEventKind::Alias || key.merge;
        switch (event.kind) {
            case YamlEventKind::MappingStart:
                weapon.shape = NodeShape::Mapping;
                break;
            case YamlEventKind::SequenceStart:
                weapon.shape = NodeShape::Sequence;
                break;
            case YamlEventKind::Alias:
                weapon.shape = NodeShape::Alias;
                break;
            default:
                weapon.shape = NodeShape::Scalar;
                break;
        }
        if (key.text) {
            const auto earlier = m_names.find(*key.text);
            if (earlier != m_names.end()) {
                m_layout.weapons[earlier->second].shadowed = true;
            }
            m_names[*key.text] = m_layout.weapons.size();
        }
        m_layout.weapons.push_back(std::move(weapon));
        m_weapon = &m_layout.weapons.back();
        m_digest = Digest();
        m_digest.add(event);
        if (isCollectionStart(event)) {
            push(event, kNoParent, {}, false, event.kind == YamlEventKind::MappingStart);
            m_stack.back().weapon = true;
        } else {
            finishWeapon({event.endLine, event.endColumn});
        }
    }

    // Opens a mapping or sequence; record tells whether its keys become nodes.
    void push(const YamlEvent& event, std::size_t node, std::string path, bool itemInformation, bool record) {
        const Frame& parent = m_stack.back();
        Frame frame;
        frame.mapping = event.kind == YamlEventKind::MappingStart;
        frame.flow = event.flow || parent.flow;
        frame.record = record;
        frame.node = node;
        frame.depth = parent.depth + 1;
        frame.path = std::move(path);
        frame.itemInformation = itemInformation;
        frame.last = {event.endLine, event.endColumn};
        m_stack.push_back(std::move(frame));
    }

    void close(Mark end) {
        Frame frame = std::move(m_stack.back());
        m_stack.pop_back();
        if (m_stack.empty()) {
            return;
        }
        m_stack.back().last = std::max(m_stack.back().last, end);
        if (frame.weapon) {
            finishWeapon(end);
            return;
        }
        if (frame.node != kNoParent && m_weapon != nullptr && m_weapon->detailed) {
            finishNode(m_weapon->nodes[frame.node], offset(end));
        }
    }

    void finishWeapon(Mark end) {
        m_weapon->digest = m_digest.value();
        m_weapon->end = m_file.lineEndAfter(offset(end));
        m_weapon = nullptr;
    }

    std::size_t offset(Mark mark) const { return m_file.offset(mark.line, mark.column); }

    const DecodedFile& m_file;
    const std::function<bool(std::string_view)>& m_detail;
    FileLayout& m_layout;
    std::vector<Frame> m_stack;
    bool m_rootOpen = false;
    int m_documents = 0;
    int m_skipping = 0;              // the depth inside a key that is a collection
    LaidWeapon* m_weapon = nullptr;  // the weapon being read
    Digest m_digest;
    std::map<std::string, std::optional<std::string>, std::less<>> m_anchors;
    std::map<std::string, std::size_t, std::less<>> m_names;  // the weapons read so far, by name
};

}  // namespace

FileLayout readFileLayout(std::string_view bytes, FileEncoding encoding,
                          const std::function<bool(std::string_view name)>& detail) {
    FileLayout layout;
    const DecodedFile file(bytes, encoding);
    layout.byteOrderMark = file.byteOrderMark();
    layout.lineBreak = file.firstLineBreak().value_or("\r\n");
    LayoutReader(file, detail, layout).run();
    if (layout.reading == FileLayout::Reading::Readable && !file.positionsFollowBytes()) {
        layout.reading = FileLayout::Reading::Unmappable;
    }
    return layout;
}

std::string decodedText(std::string_view bytes, FileEncoding encoding) {
    if (encoding == FileEncoding::Utf8) {
        return replaceMalformedUtf8(bytes);
    }
    return fromCodePage936Replacing(bytes);
}

}  // namespace varnick
