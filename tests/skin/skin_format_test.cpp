/*
 * Tests the packed skin format and its text source. A skin packed by packSkin must read back equal
 * through readSkin, damaged or inconsistent bytes must give the expected ReadError, and unknown
 * sections are skipped. readSections with the take helpers must walk the entries one at a time.
 * Damage cases patch a good file at offsets taken from its layout: magic at 0, a two-byte version
 * at 4, the section count at byte 6, the checksum at 8 and sections from 12. The text tests cover
 * parseColour and parseSkinSource, including the line each mistake is reported on.
 */
#include "skin/skin_format.h"

#include <gtest/gtest.h>

#include <string>

namespace varnick::skin {
namespace {

// Starts like a PNG file. The explicit length of 16 is needed because the literal holds zero bytes
// that would otherwise end the string.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);

// Covers both palette groups, non-ASCII names and values, an empty look value, and two pictures of
// different sizes (16 and 20 bytes).
Skin sampleSkin() {
    Skin skin;
    skin.styleName = "Fusion";
    skin.palette = {{PaletteGroup::All, "Window", 0xEE, 0xF0, 0xF4, 0xFF},
                    {PaletteGroup::Disabled, "ButtonText", 0x9A, 0xA0, 0xA8, 0x80}};
    skin.look = {{"Border", "#b4bac6"}, {"名字", "值"}, {"Empty", ""}};
    skin.pictures = {{"ComboArrow", kPng}, {"箭头", kPng + "more"}};
    return skin;
}

// Recomputes the checksum after a test has changed the body, so that the reader gets past it.
std::string withFixedChecksum(std::string file) {
    // The checksum covers every byte from offset 12 on and is stored little-endian in bytes 8 to
    // 11, so 0x11223344 is written as 44 33 22 11.
    const std::uint32_t crc = skinChecksum(std::string_view(file).substr(12));
    for (int i = 0; i < 4; ++i) file[8 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return file;
}

TEST(SkinFileTest, PackedSkinReadsBackEqual) {
    const std::string file = packSkin(sampleSkin());
    // Every packed file starts with the magic ".SHE".
    EXPECT_EQ(file.substr(0, 4), ".SHE");
    const ReadResult read = readSkin(file);
    ASSERT_EQ(read.error, ReadError::None);
    EXPECT_EQ(read.skin, sampleSkin());
}

TEST(SkinFileTest, SkinWithOnlyAStyleReadsBack) {
    Skin skin;
    skin.styleName = "Windows";
    // Palette, look and pictures may all be empty; only the style is required.
    const ReadResult read = readSkin(packSkin(skin));
    ASSERT_EQ(read.error, ReadError::None);
    EXPECT_EQ(read.skin, skin);
}

TEST(SkinFileTest, DamagedFilesAreRefused) {
    const std::string good = packSkin(sampleSkin());
    // Each patch starts from an untouched copy of the good file, so cases never see each other's
    // changes.
    auto replaced = [&](std::size_t at, std::string_view bytes) {
        std::string file = good;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    Skin noStyle = sampleSkin();
    noStyle.styleName.clear();
    // The style section comes first: a 4-byte tag, a 4-byte length and 6 name bytes, 14 bytes in
    // all.
    const std::string styleSection = good.substr(12, 8 + 6);  // "STYL", length 6, "Fusion"
    // Byte 6 holds the section count; raising it by one announces a section that the bytes may or
    // may not hold.
    const char oneSectionMore = static_cast<char>(good[6] + 1);
    // Appends a second, well-formed style section and counts it, so only the duplicate can make
    // the read fail.
    std::string twoStyles = good + styleSection;
    twoStyles[6] = oneSectionMore;

    // A file shorter than the magic is NotASkin, while a file with the magic but no full header is
    // Corrupt. Cases marked withFixedChecksum carry a valid checksum, so their error must come
    // from the structure. The two cases without it, the flipped picture byte and the truncated
    // file, end in Corrupt.
    const struct {
        const char* name;
        std::string file;
        ReadError expected;
    } cases[] = {
        {"empty file", "", ReadError::NotASkin},
        {"magic only, short", ".SH", ReadError::NotASkin},
        {"another magic", replaced(0, "MZ\x90"), ReadError::NotASkin},
        {"magic without header", ".SHE\x01", ReadError::Corrupt},
        {"version 1", replaced(4, std::string("\x01\x00", 2)), ReadError::UnsupportedVersion},
        {"version 3", replaced(4, std::string("\x03\x00", 2)), ReadError::UnsupportedVersion},
        {"flipped picture byte", replaced(good.size() - 3, "X"), ReadError::Corrupt},
        {"truncated", good.substr(0, good.size() - 1), ReadError::Corrupt},
        {"trailing byte", withFixedChecksum(good + "x"), ReadError::Corrupt},
        {"one section more than present", withFixedChecksum(replaced(6, std::string(1, oneSectionMore))),
         ReadError::Corrupt},
        {"section length beyond the file", withFixedChecksum(replaced(16, std::string("\xFF\xFF\x00\x00", 4))),
         ReadError::Corrupt},
        {"empty style name", packSkin(noStyle), ReadError::Corrupt},
        {"style section twice", withFixedChecksum(twoStyles), ReadError::Corrupt},
        {"unknown palette role", withFixedChecksum(replaced(good.find("Window"), "Wxndow")), ReadError::Corrupt},
        {"palette group 4", withFixedChecksum(replaced(good.find("Window") - 2, "\x04")), ReadError::Corrupt},
        // The look's last value, "Empty" = "", claims one byte more than its section holds.
        {"look value beyond its section", withFixedChecksum(replaced(good.find("Empty") + 5, "\x01")),
         ReadError::Corrupt},
        {"look name empty", withFixedChecksum(replaced(good.find("Border") - 1, std::string(1, '\0'))),
         ReadError::Corrupt},
        {"picture that is no PNG", withFixedChecksum(replaced(good.find("\x89PNG"), "GIF")), ReadError::Corrupt},
        {"picture name empty", withFixedChecksum(replaced(good.find("ComboArrow") - 1, std::string(1, '\0'))),
         ReadError::Corrupt},
        // The last picture, of 20 bytes, claims one byte more than its section holds.
        {"picture beyond its section", withFixedChecksum(replaced(good.size() - 24, "\x15")), ReadError::Corrupt},
    };
    // The case name is printed with any failure, so the broken case can be found.
    for (const auto& testCase : cases) {
        EXPECT_EQ(readSkin(testCase.file).error, testCase.expected) << testCase.name;
    }
}

// A file stays readable when it holds a section of a tag the reader does not know, as long as the
// count and checksum match.
TEST(SkinFileTest, UnknownSectionsAreSkipped) {
    std::string file = packSkin(sampleSkin());
    // The explicit length of 11 keeps the zero bytes of the little-endian length 3.
    file += std::string(
        "XTRA\x03\x00\x00\x00"
        "abc",
        11);
    // The new section must be counted, or the extra bytes would be refused as trailing.
    file[6] = static_cast<char>(file[6] + 1);
    const ReadResult read = readSkin(withFixedChecksum(file));
    ASSERT_EQ(read.error, ReadError::None);
    EXPECT_EQ(read.skin, sampleSkin());
}

// The engine walks the sections itself; every entry of a file that readSections accepts can be taken off in turn.
TEST(SkinFileTest, SectionsTakeApartIntoTheirEntries) {
    const std::string file = packSkin(sampleSkin());
    SkinSections sections;
    // readSections only splits the file; the payloads stay views into it, taken apart below.
    ASSERT_EQ(readSections(file, sections), ReadError::None);
    EXPECT_EQ(sections.styleName, "Fusion");
    PaletteEntryView entry;
    std::string_view palette = sections.palette;
    // Each successful take moves the view past one entry; the role is an index into
    // paletteRoleNames.
    ASSERT_TRUE(takePaletteEntry(palette, entry));
    EXPECT_EQ(paletteRoleNames()[entry.role], "Window");
    ASSERT_TRUE(takePaletteEntry(palette, entry));
    EXPECT_EQ(entry.group, PaletteGroup::Disabled);
    EXPECT_EQ(paletteRoleNames()[entry.role], "ButtonText");
    EXPECT_EQ(entry.alpha, 0x80);
    // Two entries use the whole palette payload, so an empty view then gives false.
    EXPECT_EQ(palette, "");
    EXPECT_FALSE(takePaletteEntry(palette, entry));

    NamedBytes named;
    std::string_view pictures = sections.pictures;
    ASSERT_TRUE(takePicture(pictures, named));
    // The first picture is taken only to reach the second one.
    ASSERT_TRUE(takePicture(pictures, named));
    EXPECT_EQ(named.name, "箭头");
    EXPECT_EQ(named.bytes, kPng + "more");
    EXPECT_EQ(pictures, "");
    // A refused entry leaves the payload where it was.
    std::string_view cut = sections.look.substr(0, 3);
    // Three bytes cannot hold a whole look entry, so the call must refuse and leave cut as it was.
    EXPECT_FALSE(takeLookValue(cut, named));
    EXPECT_EQ(cut, sections.look.substr(0, 3));
}

// Six hex digits give alpha 0xFF, and eight are accepted only when withAlpha is set. A sign is
// refused even where a number parser might allow it.
TEST(SkinFileTest, ColoursAreSixOrEightHexDigits) {
    const struct {
        const char* text;
        bool withAlpha;
        bool accepted;
        std::uint8_t blue;
        std::uint8_t alpha;
    } cases[] = {
        {"#b4bac6", false, true, 0xC6, 0xFF},
        {"#B4BAC6", true, true, 0xC6, 0xFF},
        {"#b4bac680", true, true, 0xC6, 0x80},
        {"#b4bac680", false, false, 0, 0},
        {"#b4bac", false, false, 0, 0},
        {"b4bac6f", false, false, 0, 0},
        {"#b4bacg", false, false, 0, 0},
        {"#+4bac6", false, false, 0, 0},
        {"", true, false, 0, 0},
    };
    for (const auto& testCase : cases) {
        PaletteEntryView colour;
        // 7 marks the alpha as untouched, so a refused text must leave it at 7.
        colour.alpha = 7;
        EXPECT_EQ(parseColour(testCase.text, testCase.withAlpha, colour), testCase.accepted) << testCase.text;
        EXPECT_EQ(colour.blue, testCase.blue) << testCase.text;
        EXPECT_EQ(colour.alpha, testCase.accepted ? testCase.alpha : 7) << testCase.text;
    }
}

// Mixes CRLF and LF line ends, a ';' comment, padding around keys and values, mixed-case hex, and
// an empty look value.
TEST(SkinSourceTest, ParsesStylePaletteGroupsLookAndPictures) {
    const SkinSource source = parseSkinSource(
        "; comment\r\n"
        "[Skin]\r\n"
        "Style = Fusion\r\n"
        "\r\n"
        "[Palette]\n"
        "  Window = #EEF0f4  \n"
        "[Palette.Disabled]\n"
        "ButtonText=#9aa0a880\n"
        "[Look]\n"
        "Border = #b4bac6\n"
        "名字 = 值\n"
        "Empty =\n"
        "[Pictures]\n"
        "ComboArrow = images/arrow.png\n"
        "箭头 = 图片/箭头.png\n");
    ASSERT_EQ(source.error, "");
    Skin expected = sampleSkin();
    // The source only names picture files; their bytes stay out of the skin and are listed in
    // pictureFiles.
    expected.pictures.clear();
    EXPECT_EQ(source.skin, expected);
    EXPECT_EQ(source.pictureFiles,
              (std::vector<PictureFile>{{"ComboArrow", "images/arrow.png"}, {"箭头", "图片/箭头.png"}}));
}

// A missing Style is reported on the line after the last one, where the text ends.
TEST(SkinSourceTest, MistakesNameTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"[Skin]\nStyle = Fusion\n[Colours]\n", "line 3: unknown section [Colours]"},
        {"Style = Fusion\n", "line 1: key outside a section"},
        {"[Skin]\nStyle = Fusion\nFont = 12\n", "line 3: unknown key Font"},
        {"[Skin]\nStyle Fusion\n", "line 2: expected key = value"},
        {"[Skin]\nStyle = Fusion\n[Palette]\nWindows = #ffffff\n", "line 4: unknown palette role Windows"},
        {"[Skin]\nStyle = Fusion\n[Palette]\nWindow = #fff\n", "line 4: colour must be #rrggbb or #rrggbbaa"},
        {"[Skin]\nStyle = Fusion\n[Palette]\nWindow = #ffffgg\n", "line 4: colour must be #rrggbb or #rrggbbaa"},
        {"[Skin]\n", "line 2: [Skin] names no Style"},
        {"[Skin]\nStyle = Fusion\n[Look]\n = #ffffff\n", "line 4: look value without a name"},
        {"[Skin]\nStyle = Fusion\n[Pictures]\nComboArrow =\n", "line 4: picture without a file"},
        {"[Skin]\nStyle = Fusion\n[Pictures]\n = a.png\n", "line 4: picture name empty or longer than 255 bytes"},
    };
    // Only the exact message counts, line number included.
    for (const auto& testCase : cases) {
        EXPECT_EQ(parseSkinSource(testCase.text).error, testCase.error) << testCase.text;
    }
}

}  // namespace
}  // namespace varnick::skin
