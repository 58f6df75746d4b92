/*
 * Checks and walks the binary skin file. It has a 12-byte header (magic, 16-bit version, 16-bit
 * section count, CRC-32 of the body), then sections, each a 4-byte tag, a 4-byte length and the
 * payload, with every integer little-endian. readSections checks the header and splits the body
 * into the four known sections. It then runs each payload through its take function to the end, so
 * any file it accepts can later be taken entry by entry with the same functions without failing.
 * Every view points into the caller's bytes, which must outlive the SkinSections.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "skin/skin_format.h"

// The reading half of the format, on its own so that the engine links nothing else: it allocates nothing and has no
// throwing path.
namespace varnick::skin {
namespace {

// Qt 6's QPalette::ColorRole names, NoRole and the count excepted, in the order of the engine's SKINH_ROLE_ values.
// The program maps them to Qt's roles, and its tests check every name against Qt's own enum.
constexpr std::array<std::string_view, kPaletteRoleCount> kRoleNames = {
    "WindowText",  "Button",        "Light",       "Midlight",        "Dark",
    "Mid",         "Text",          "BrightText",  "ButtonText",      "Base",
    "Window",      "Shadow",        "Highlight",   "HighlightedText", "Link",
    "LinkVisited", "AlternateBase", "ToolTipBase", "ToolTipText",     "PlaceholderText"};

// Magic 4 bytes, version 2, section count 2, checksum 4.
constexpr std::size_t kHeaderSize = 12;
// A 4-byte tag and a 4-byte payload length.
constexpr std::size_t kSectionHeaderSize = 8;

// The length bytes at offset at, which the caller has checked lie inside bytes. Unlike substr it has no throwing
// path, which the engine must not link.
std::string_view slice(std::string_view bytes, std::size_t at, std::size_t length) noexcept {
    // No bounds check: at + length must not exceed bytes.size().
    return {bytes.data() + at, length};
}

// at must be at most bytes.size(), else the size subtraction wraps.
std::string_view sliceFrom(std::string_view bytes, std::size_t at) noexcept {
    return slice(bytes, at, bytes.size() - at);
}

// Returns kRoleNames.size() for a name that is no role.
std::size_t roleIndex(std::string_view name) noexcept {
    // find returns end for an unknown name, so the index comes out as the count (20), which
    // callers test for.
    return static_cast<std::size_t>(std::find(kRoleNames.begin(), kRoleNames.end(), name) - kRoleNames.begin());
}

// Little-endian: the byte at at + width - 1 is most significant, so the bytes 02 00 with width 2
// give 2. The caller has checked that all width bytes lie inside bytes.
std::uint32_t getU(std::string_view bytes, std::size_t at, int width) noexcept {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A text of at most 255 bytes after its 1-byte length.
bool takeShortText(std::string_view& rest, std::string_view& text) noexcept {
    // The emptiness check comes first so that rest.size() - 1 below cannot wrap.
    if (rest.empty()) return false;
    const std::size_t length = static_cast<unsigned char>(rest[0]);
    // For example "\x03abcX" gives the text "abc" and leaves "X"; a length byte larger than what
    // follows is refused.
    if (rest.size() - 1 < length) return false;
    text = slice(rest, 1, length);
    rest = sliceFrom(rest, 1 + length);
    return true;
}

// The end check refuses a partial parse. parseColour passes exactly two checked hex digits, so
// parsed is at most 255 and the cast keeps it whole.
bool parseHexByte(std::string_view digits, std::uint8_t& value) noexcept {
    unsigned int parsed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    value = static_cast<std::uint8_t>(parsed);
    return true;
}

bool isHexDigit(char c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::span<const std::string_view> paletteRoleNames() {
    return kRoleNames;
}

// Reflected CRC-32 starting from all ones and inverted at the end. 0u - (crc & 1u) is all ones
// when the low bit is set and zero otherwise, so the polynomial is XORed in only then, without a
// branch.
std::uint32_t skinChecksum(std::string_view bytes) noexcept {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Entry layout: group byte, name length byte, name, then four RGBA bytes; group 0 with "Window"
// takes 2 + 6 + 4 = 12 bytes. Nothing is written until every check has passed, so on failure entry
// and payload are unchanged.
bool takePaletteEntry(std::string_view& payload, PaletteEntryView& entry) noexcept {
    if (payload.size() < 2) return false;
    const auto group = static_cast<unsigned char>(payload[0]);
    const std::size_t nameLength = static_cast<unsigned char>(payload[1]);
    // A group above Disabled (3) is refused. The subtraction cannot wrap because size is at least
    // 2 here.
    if (group > static_cast<unsigned char>(PaletteGroup::Disabled) || payload.size() - 2 < nameLength + 4) {
        return false;
    }
    // The role is stored by name in the file and kept here as its index into kRoleNames.
    const std::size_t role = roleIndex(slice(payload, 2, nameLength));
    if (role == kRoleNames.size()) return false;
    const std::string_view rgba = slice(payload, 2 + nameLength, 4);
    entry.group = static_cast<PaletteGroup>(group);
    entry.role = role;
    entry.red = static_cast<std::uint8_t>(rgba[0]);
    entry.green = static_cast<std::uint8_t>(rgba[1]);
    entry.blue = static_cast<std::uint8_t>(rgba[2]);
    entry.alpha = static_cast<std::uint8_t>(rgba[3]);
    payload = sliceFrom(payload, 2 + nameLength + 4);
    return true;
}

// Layout: a non-empty short name, then a short value that may be empty. It works on copies so that
// a failure leaves payload and value as they were.
bool takeLookValue(std::string_view& payload, NamedBytes& value) noexcept {
    std::string_view rest = payload;
    NamedBytes taken;
    if (!takeShortText(rest, taken.name) || taken.name.empty() || !takeShortText(rest, taken.bytes)) return false;
    value = taken;
    payload = rest;
    return true;
}

bool takePicture(std::string_view& payload, NamedBytes& picture) noexcept {
    std::string_view rest = payload;
    NamedBytes taken;
    // Layout: a non-empty short name, a 4-byte little-endian size, then that many PNG bytes.
    if (!takeShortText(rest, taken.name) || taken.name.empty() || rest.size() < 4) return false;
    const std::size_t size = getU(rest, 0, 4);
    rest = sliceFrom(rest, 4);
    // A declared size larger than what remains is refused rather than clipped.
    if (rest.size() < size) return false;
    taken.bytes = slice(rest, 0, size);
    // A picture shorter than the 8-byte signature, or not starting with it, is refused.
    if (!taken.bytes.starts_with(kPngSignature)) return false;
    picture = taken;
    payload = sliceFrom(rest, size);
    return true;
}

bool parseColour(std::string_view text, bool withAlpha, PaletteEntryView& entry) noexcept {
    // The length is checked before text[0], so empty text is never indexed. Seven characters are
    // accepted, or nine only when withAlpha.
    if ((text.size() != 7 && !(withAlpha && text.size() == 9)) || text[0] != '#') return false;
    if (!std::all_of(text.begin() + 1, text.end(), isHexDigit)) return false;
    // Working on a copy keeps entry's group and role, and leaves entry untouched on failure. Alpha
    // is reset so that "#ff8000" gives 255, 128, 0, 255.
    PaletteEntryView parsed = entry;
    parsed.alpha = 255;
    if (!parseHexByte(slice(text, 1, 2), parsed.red) || !parseHexByte(slice(text, 3, 2), parsed.green) ||
        !parseHexByte(slice(text, 5, 2), parsed.blue) ||
        (text.size() == 9 && !parseHexByte(slice(text, 7, 2), parsed.alpha))) {
        return false;
    }
    entry = parsed;
    return true;
}

ReadError readSections(std::string_view bytes, SkinSections& sections) noexcept {
    // The magic is checked before the size, so short input that is not a skin gives NotASkin
    // rather than Corrupt.
    if (!bytes.starts_with(kSkinMagic)) return ReadError::NotASkin;
    if (bytes.size() < kHeaderSize) return ReadError::Corrupt;
    if (getU(bytes, 4, 2) != kSkinVersion) return ReadError::UnsupportedVersion;
    const std::uint32_t sectionCount = getU(bytes, 6, 2);
    const std::string_view body = sliceFrom(bytes, kHeaderSize);
    // The checksum covers everything after the header, section headers included.
    if (getU(bytes, 8, 4) != skinChecksum(body)) return ReadError::Corrupt;

    // Pairs each known tag with a pointer to its SkinSections member, so one loop can fill any of
    // the four.
    const struct {
        std::string_view tag;
        std::string_view SkinSections::*payload;
    } known[] = {{kStyleTag, &SkinSections::styleName},
                 {kPaletteTag, &SkinSections::palette},
                 {kLookTag, &SkinSections::look},
                 {kPicturesTag, &SkinSections::pictures}};
    // One flag per known tag refuses a second section of that tag. Unknown tags may repeat.
    bool seen[std::size(known)] = {};
    SkinSections found;
    std::size_t at = 0;
    for (std::uint32_t section = 0; section < sectionCount; ++section) {
        // at never exceeds body.size() here, so the subtraction cannot wrap.
        if (body.size() - at < kSectionHeaderSize) return ReadError::Corrupt;
        const std::string_view tag = slice(body, at, 4);
        const std::size_t length = getU(body, at + 4, 4);
        at += kSectionHeaderSize;
        if (body.size() - at < length) return ReadError::Corrupt;
        const std::string_view payload = slice(body, at, length);
        at += length;
        // Unknown sections are skipped so that a later writer can add some without a new version.
        for (std::size_t i = 0; i < std::size(known); ++i) {
            if (tag != known[i].tag) continue;
            // exchange returns the old flag, so a tag already seen makes the file Corrupt.
            if (std::exchange(seen[i], true)) return ReadError::Corrupt;
            found.*known[i].payload = payload;
        }
    }
    // Bytes left after the counted sections make the file Corrupt, and so does a missing or empty
    // style section.
    if (at != body.size() || found.styleName.empty()) return ReadError::Corrupt;

    // The entries are parsed only to validate them; what is taken is thrown away.
    PaletteEntryView entry;
    NamedBytes named;
    for (std::string_view rest = found.palette; !rest.empty();) {
        if (!takePaletteEntry(rest, entry)) return ReadError::Corrupt;
    }
    for (std::string_view rest = found.look; !rest.empty();) {
        if (!takeLookValue(rest, named)) return ReadError::Corrupt;
    }
    for (std::string_view rest = found.pictures; !rest.empty();) {
        if (!takePicture(rest, named)) return ReadError::Corrupt;
    }
    // sections is written only when every check has passed.
    sections = found;
    return ReadError::None;
}

}  // namespace varnick::skin
