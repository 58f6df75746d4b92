/*
 * Turns a skin into the file's bytes, turns those bytes back into a skin, and parses the text
 * source a skin is written in. packSkin writes a header of magic, version, section count and a
 * checksum over the body, then the tagged sections. readSkin leaves all checking to readSections
 * and the take helpers and only copies what they yield into owned strings. parseSkinSource reads
 * the text a line at a time and stops at the first bad line.
 */
#include "skin/skin_format.h"

#include <algorithm>
#include <array>
#include <utility>

namespace varnick::skin {
namespace {

// Low byte first: 0x0102 is written as 02 01.
void putU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

// Four bytes, low byte first, as putU16 does.
void putU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void putSection(std::string& out, std::string_view tag, std::string_view payload) {
    out.append(tag);
    putU32(out, static_cast<std::uint32_t>(payload.size()));
    out.append(payload);
}

// The length takes one byte, so a text must be at most 255 bytes; parseSkinSource refuses longer
// look names, look values and picture names for this reason.
void putShortText(std::string& out, std::string_view text) {
    out.push_back(static_cast<char>(text.size()));
    out.append(text);
}

// Removes spaces, tabs and carriage returns at both ends, so a line ending in CRLF loses its '\r'.
// An all-blank text gives an empty view.
std::string_view trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// An exact, case-sensitive match against the file's role names.
bool isRoleName(std::string_view name) {
    const auto names = paletteRoleNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// A palette entry is its group byte, its role name as short text, then one byte each for red,
// green, blue and alpha.
std::string packSkin(const Skin& skin) {
    std::string palette;
    for (const PaletteEntry& entry : skin.palette) {
        palette.push_back(static_cast<char>(entry.group));
        putShortText(palette, entry.role);
        for (std::uint8_t channel : {entry.red, entry.green, entry.blue, entry.alpha}) {
            palette.push_back(static_cast<char>(channel));
        }
    }
    std::string look;
    for (const LookValue& value : skin.look) {
        putShortText(look, value.name);
        putShortText(look, value.value);
    }
    std::string pictures;
    for (const Picture& picture : skin.pictures) {
        putShortText(pictures, picture.name);
        putU32(pictures, static_cast<std::uint32_t>(picture.png.size()));
        pictures.append(picture.png);
    }
    std::string body;
    // Starts at 2 because the style and palette sections are always written, even when empty.
    std::uint16_t sections = 2;
    putSection(body, kStyleTag, skin.styleName);
    putSection(body, kPaletteTag, palette);
    // An empty look or pictures section is left out and not counted.
    for (const auto& [tag, payload] : {std::pair{kLookTag, &look}, std::pair{kPicturesTag, &pictures}}) {
        if (payload->empty()) continue;
        putSection(body, tag, *payload);
        ++sections;
    }

    // The checksum covers only the body, not the header.
    std::string file(kSkinMagic);
    putU16(file, kSkinVersion);
    putU16(file, sections);
    putU32(file, skinChecksum(body));
    return file + body;
}

ReadResult readSkin(std::string_view bytes) {
    ReadResult result;
    SkinSections sections;
    result.error = readSections(bytes, sections);
    if (result.error != ReadError::None) return result;
    Skin& skin = result.skin;
    skin.styleName = std::string(sections.styleName);
    PaletteEntryView entry;
    for (std::string_view rest = sections.palette; takePaletteEntry(rest, entry);) {
        // The reader gives the role as an index, so it is turned back into its name here.
        skin.palette.push_back({entry.group, std::string(paletteRoleNames()[entry.role]), entry.red, entry.green,
                                entry.blue, entry.alpha});
    }
    NamedBytes named;
    for (std::string_view rest = sections.look; takeLookValue(rest, named);) {
        skin.look.push_back({std::string(named.name), std::string(named.bytes)});
    }
    for (std::string_view rest = sections.pictures; takePicture(rest, named);) {
        skin.pictures.push_back({std::string(named.name), std::string(named.bytes)});
    }
    return result;
}

SkinSource parseSkinSource(std::string_view text) {
    SkinSource source;
    enum class Section { None, Skin, Palette, Look, Pictures } section = Section::None;
    PaletteGroup group = PaletteGroup::All;
    int lineNumber = 0;
    // Returns a copy of source with the error set, along with whatever was parsed before the bad
    // line.
    auto fail = [&](std::string_view what) {
        source.error = "line " + std::to_string(lineNumber) + ": " + std::string(what);
        return source;
    };
    while (!text.empty()) {
        ++lineNumber;
        // A last line with no '\n' gives npos: substr takes the rest of the text, and text becomes
        // empty so the loop ends.
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';') continue;

        if (line.front() == '[') {
            static constexpr std::array<std::pair<std::string_view, PaletteGroup>, 4> kPaletteSections = {{
                {"[Palette]", PaletteGroup::All},
                {"[Palette.Active]", PaletteGroup::Active},
                {"[Palette.Inactive]", PaletteGroup::Inactive},
                {"[Palette.Disabled]", PaletteGroup::Disabled},
            }};
            static constexpr std::array<std::pair<std::string_view, Section>, 3> kOtherSections = {{
                {"[Skin]", Section::Skin},
                {"[Look]", Section::Look},
                {"[Pictures]", Section::Pictures},
            }};
            // The non-palette headers are tried first. Any other bracketed line must be one of the
            // four palette headers or the parse fails.
            const auto other = std::find_if(kOtherSections.begin(), kOtherSections.end(),
                                            [&](const auto& known) { return known.first == line; });
            if (other != kOtherSections.end()) {
                section = other->second;
                continue;
            }
            const auto found = std::find_if(kPaletteSections.begin(), kPaletteSections.end(),
                                            [&](const auto& known) { return known.first == line; });
            if (found == kPaletteSections.end()) return fail("unknown section " + std::string(line));
            section = Section::Palette;
            group = found->second;
            continue;
        }

        // Only the first '=' splits the line, so "a = b=c" gives key "a" and value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) return fail("expected key = value");
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        switch (section) {
            case Section::Skin:
                if (key != "Style") return fail("unknown key " + std::string(key));
                source.skin.styleName = std::string(value);
                break;
            // Palette entries keep file order, so describe lets a later group-specific entry
            // override an earlier [Palette] one.
            case Section::Palette: {
                PaletteEntryView colour;
                if (!isRoleName(key)) return fail("unknown palette role " + std::string(key));
                if (!parseColour(value, true, colour)) return fail("colour must be #rrggbb or #rrggbbaa");
                source.skin.palette.push_back(
                    {group, std::string(key), colour.red, colour.green, colour.blue, colour.alpha});
                break;
            }
            case Section::Look:
                if (key.empty()) return fail("look value without a name");
                // These limits match the one length byte of putShortText.
                if (key.size() > 255 || value.size() > 255) return fail("look name or value longer than 255 bytes");
                source.skin.look.push_back({std::string(key), std::string(value)});
                break;
            case Section::Pictures:
                if (key.empty() || key.size() > 255) return fail("picture name empty or longer than 255 bytes");
                if (value.empty()) return fail("picture without a file");
                source.pictureFiles.push_back({std::string(key), std::string(value)});
                break;
            // A key = value line before any section header.
            case Section::None:
                return fail("key outside a section");
        }
    }
    ++lineNumber;
    if (source.skin.styleName.empty()) return fail("[Skin] names no Style");
    return source;
}

}  // namespace varnick::skin
