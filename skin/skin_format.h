#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The skin file format and its human-readable source; free of Qt so that the build tool and the engine share it.
// The reading half (readSections and the take functions) allocates nothing and throws nothing, so that the engine
// can use it behind its C interface.
namespace varnick::skin {

inline constexpr std::string_view kSkinMagic = ".SHE";
inline constexpr std::uint16_t kSkinVersion = 2;

// The tags of the sections a skin file knows.
inline constexpr std::string_view kStyleTag = "STYL";
inline constexpr std::string_view kPaletteTag = "PALT";
inline constexpr std::string_view kLookTag = "LOOK";
inline constexpr std::string_view kPicturesTag = "PICT";

// The eight bytes every PNG file begins with.
inline constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// The colour groups a palette entry applies to; All sets the colour in every group.
enum class PaletteGroup : std::uint8_t { All = 0, Active = 1, Inactive = 2, Disabled = 3 };

// One colour of the palette: a group, a role named as Qt names its palette roles ("Window", "ButtonText"), RGBA.
struct PaletteEntry {
    PaletteGroup group = PaletteGroup::All;
    std::string role;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    bool operator==(const PaletteEntry&) const = default;
};

// One value of the skin's look that the palette does not hold, as text: a colour "#rrggbb", a radius in pixels.
// The engine knows the names; others are kept and ignored.
struct LookValue {
    std::string name;
    std::string value;

    bool operator==(const LookValue&) const = default;
};

// One picture of the skin's look (the combo box arrow), by name: the bytes of a PNG file.
struct Picture {
    std::string name;
    std::string png;

    bool operator==(const Picture&) const = default;
};

// A whole skin: the toolkit style it builds on, palette entries applied in order over that style's palette, the
// values of its look and its pictures.
struct Skin {
    std::string styleName;
    std::vector<PaletteEntry> palette;
    std::vector<LookValue> look;
    std::vector<Picture> pictures;

    bool operator==(const Skin&) const = default;
};

inline constexpr std::size_t kPaletteRoleCount = 20;

// Returns the kPaletteRoleCount palette role names the format accepts, in Qt's spelling; a role is read as its
// index here.
std::span<const std::string_view> paletteRoleNames();

// Returns the CRC-32 (the zlib polynomial) of bytes, the checksum a skin file carries of everything after its
// header.
std::uint32_t skinChecksum(std::string_view bytes) noexcept;

// Returns the bytes of the skin file for skin; precondition: every entry's role is one of paletteRoleNames(), every
// look name is 1 to 255 bytes and every look value at most 255 bytes, every picture name 1 to 255 bytes.
std::string packSkin(const Skin& skin);

enum class ReadError { None, NotASkin, UnsupportedVersion, Corrupt };

// The payloads of a skin file's sections, viewing into its bytes; a section the file lacks is empty.
struct SkinSections {
    std::string_view styleName;
    std::string_view palette;
    std::string_view look;
    std::string_view pictures;
};

// Checks the bytes of a skin file and finds its sections; refuses a wrong magic, another version, a checksum
// mismatch, a truncated or duplicated section, a missing style name, and any entry that the take functions below
// would refuse (an unknown palette role, a malformed look, a picture that is not a PNG).
ReadError readSections(std::string_view bytes, SkinSections& sections) noexcept;

// A palette entry as stored: its group, its role as an index into paletteRoleNames(), RGBA.
struct PaletteEntryView {
    PaletteGroup group = PaletteGroup::All;
    std::size_t role = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
};

// A named value as stored: a look value (name and text) or a picture (name and PNG bytes).
struct NamedBytes {
    std::string_view name;
    std::string_view bytes;
};

// Each takes the first entry off the front of a section's payload into the second argument; returns false, leaving
// both as they were, when the payload does not start with a well-formed entry.
bool takePaletteEntry(std::string_view& payload, PaletteEntryView& entry) noexcept;
bool takeLookValue(std::string_view& payload, NamedBytes& value) noexcept;
bool takePicture(std::string_view& payload, NamedBytes& picture) noexcept;

// Reads a colour written "#rrggbb" (alpha 255) or, when withAlpha, also "#rrggbbaa" into entry's red, green,
// blue and alpha; returns false, leaving entry as it was, for any other text.
bool parseColour(std::string_view text, bool withAlpha, PaletteEntryView& entry) noexcept;

struct ReadResult {
    ReadError error = ReadError::None;
    Skin skin;  // meaningful only when error is None
};

// Decodes the bytes of a skin file, refusing what readSections refuses.
ReadResult readSkin(std::string_view bytes);

// A picture that a skin source names: its name and its PNG file, relative to the source file.
struct PictureFile {
    std::string name;
    std::string path;

    bool operator==(const PictureFile&) const = default;
};

struct SkinSource {
    Skin skin;                              // style, palette and look; the pictures are left empty
    std::vector<PictureFile> pictureFiles;  // the files the pictures are to be read from
    std::string error;                      // empty on success, else "line N: what is wrong"
};

// Parses the text of a skin source file (see assets/skin/README.md).
SkinSource parseSkinSource(std::string_view text);

}  // namespace varnick::skin
