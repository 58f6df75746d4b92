/*
 * Lists the weapons of every ".yml" file in a weapons folder and records why a file or a weapon
 * can't be edited. listWeapons reads each file once and surveys its encoding. It then picks each
 * file's charset with chooseEncoding, using what the other files' text shows. Files that are
 * unreadable, wide, broken or hold no weapons get a problem text and add no weapon. Weapons are
 * gathered file by file, alongside a parallel Shape vector and a name-to-files map. A second pass,
 * which needs every file, fills inSeveralFiles and the read-only reason.
 */
#include "core/weapons_file/weapon_listing.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "core/messages.h"
#include "core/plugin/plugin_values.h"
#include "core/weapons_file/file_encoding.h"
#include "core/weapons_file/weapon_layout.h"

namespace varnick {

namespace {

std::string withPart(std::string_view text, std::string_view part) {
    std::string filled(text);
    const std::size_t at = filled.find("%1");
    if (at != std::string::npos) {
        filled.replace(at, 2, part);
    }
    return filled;
}

// Whether the plugin loads a folder entry: a regular file whose name ends in ".yml", spelt so.
bool isLoadedFile(const std::filesystem::directory_entry& entry) {
    // With the error_code overloads, a failing status check gives false instead of throwing, so
    // such entries are skipped.
    std::error_code error;
    if (!entry.is_regular_file(error)) {
        return false;
    }
    constexpr std::u8string_view kSuffix = u8".yml";
    const std::u8string name = entry.path().filename().u8string();
    // The comparison is bytewise on the UTF-8 name, so "a.YML" is skipped, while a file named just
    // ".yml" passes, since 4 >= 4.
    return name.size() >= kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    // Opening at the end lets tellg give the size; a failing tellg returns -1, which the max below
    // turns into an empty first guess.
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream) {
        return std::nullopt;
    }
    // The size is a first guess only: a file that grows while it is read is read to its end.
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(stream.tellg(), 0)), '\0');
    stream.seekg(0);
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // gcount trims the buffer when the file shrank; a short read sets eof and fail, so the stream
    // tests false and nothing is appended.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    if (stream.bad()) {
        return std::nullopt;
    }
    // A still-good stream means the guessed size was filled, so anything written since is read on
    // to the end.
    if (stream) {
        bytes.append(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    if (stream.bad()) {
        return std::nullopt;
    }
    return bytes;
}

WeaponListing listWeapons(const std::filesystem::path& weaponsFolder, const ServerFacts& server) {
    WeaponListing listing;
    std::error_code error;
    // Iteration stops silently at the first error, so a missing folder gives an empty listing
    // rather than an exception.
    for (std::filesystem::directory_iterator it(weaponsFolder, error), end; !error && it != end; it.increment(error)) {
        if (isLoadedFile(*it)) {
            listing.files.push_back({it->path(), true, {}, FileEncoding::Utf8, std::nullopt});
        }
    }
    // The files' own text tells the charset of a server that nothing else tells, file by file and for the folder.
    // Each file is read once; its bytes go once its weapons are listed.
    std::vector<std::optional<std::string>> contents;
    std::vector<std::optional<EncodingFacts>> facts;
    for (const ListedFile& file : listing.files) {
        contents.push_back(readWholeFile(file.path));
        // facts[i] is empty exactly when contents[i] is, so the later dereference of facts[index]
        // is reached only for read files.
        facts.push_back(contents.back() ? std::optional(surveyEncoding(*contents.back())) : std::nullopt);
    }
    const auto holdsUtf8Text = [](const std::optional<EncodingFacts>& fileFacts) {
        return fileFacts && fileFacts->nonAscii && textCharset(*fileFacts) == FileEncoding::Utf8;
    };
    std::map<std::string, std::vector<std::filesystem::path>> filesOfName;
    // Of each listed weapon: its file, whether a save can change it one place at a time, and whether its name comes
    // twice in its file.
    struct Shape {
        std::size_t file;
        bool editable;
        bool nameTwice;
    };
    std::vector<Shape> shapes;
    for (std::size_t index = 0; index < listing.files.size(); ++index) {
        ListedFile& file = listing.files[index];
        // The bytes move into a local that dies at the end of this iteration, so at most one
        // file's text is held at a time after the survey.
        const std::optional<std::string> bytes = std::move(contents[index]);
        if (!bytes) {
            file.readable = false;
            file.problem = messages::kListReadFailed.text;
            continue;
        }
        // True when any file other than this one holds non-ASCII text that reads as UTF-8; the
        // current file is excluded.
        bool othersHoldUtf8Text = false;
        for (std::size_t other = 0; other < facts.size(); ++other) {
            othersHoldUtf8Text = othersHoldUtf8Text || (other != index && holdsUtf8Text(facts[other]));
        }
        const EncodingChoice choice = chooseEncoding(server, *facts[index], othersHoldUtf8Text);
        if (choice.kind == EncodingChoice::WideFile) {
            file.readable = false;
            file.problem = messages::kListWideEncodingFile.text;
            continue;
        }
        file.encoding = choice.encoding;
        if (choice.kind == EncodingChoice::TextInOtherCharset) {
            file.otherCharset =
                std::string(choice.encoding == FileEncoding::Utf8 ? messages::kAddFileNotUtf8.text
                                                                  : messages::kAddFileNotCodePage936.text);
        }
        const FileLayout layout = readFileLayout(*bytes, file.encoding);
        if (layout.reading == FileLayout::Reading::Broken) {
            file.readable = false;
            file.problem = withPart(messages::kListBrokenFile.text, std::to_string(layout.brokenLine));
            continue;
        }
        if (layout.reading == FileLayout::Reading::NotWeapons) {
            file.readable = false;
            file.problem = messages::kListNotWeapons.text;
            continue;
        }
        // The keys view the layout's names, which outlive this map. Shadowed copies count too, so
        // a name written twice gives 2 and sets nameTwice.
        std::map<std::string_view, int> timesInFile;
        for (const LaidWeapon& weapon : layout.weapons) {
            if (weapon.name) {
                ++timesInFile[*weapon.name];
            }
        }
        for (const LaidWeapon& weapon : layout.weapons) {
            // Only the copy the plugin reads is listed, and only when it is a mapping or an alias.
            if (!weapon.name || weapon.shadowed ||
                (weapon.shape != NodeShape::Mapping && weapon.shape != NodeShape::Alias)) {
                continue;
            }
            // inSeveralFiles and readOnly are placeholders here; the pass below overwrites both.
            listing.weapons.push_back({file.path, *weapon.name, weapon.heldName.value_or(""), false, std::nullopt});
            filesOfName[*weapon.name].push_back(file.path);
            // The reason that needs every file is found once all are read.
            shapes.push_back({index, weapon.editableInPlace() && layout.reading != FileLayout::Reading::Unmappable,
                              timesInFile[*weapon.name] > 1});
        }
    }
    // shapes[at] matches listing.weapons[at] because each weapon and its Shape are pushed
    // together.
    for (std::size_t at = 0; at < listing.weapons.size(); ++at) {
        ListedWeapon& weapon = listing.weapons[at];
        const std::vector<std::filesystem::path>& files = filesOfName[weapon.name];
        weapon.inSeveralFiles = files.size() > 1;
        // The weapon's own file is put first, so a reason built from names[0] and names[1] names
        // its own file and then another.
        std::vector<std::string> names{shownFileName(weapon.file)};
        for (const std::filesystem::path& other : files) {
            if (other != weapon.file) {
                names.push_back(shownFileName(other));
            }
        }
        weapon.readOnly =
            readOnlyReason(listing.files[shapes[at].file], shapes[at].editable, shapes[at].nameTwice, names);
    }
    return listing;
}

std::optional<std::string> readOnlyReason(const ListedFile& file, bool editableInPlace, bool nameTwice,
                                          const std::vector<std::string>& files) {
    // Checks run in a fixed order: several files, then the other charset, then the shape, then a
    // repeated name. Only the first two file names are shown.
    if (files.size() > 1) {
        return fillParts(messages::kOpenInSeveralFiles.text, {files[0], files[1]});
    }
    if (file.otherCharset) {
        return file.otherCharset;
    }
    if (!editableInPlace) {
        return std::string(messages::kOpenUnsupportedShape.text);
    }
    if (nameTwice) {
        return std::string(messages::kOpenNameTwiceInFile.text);
    }
    return std::nullopt;
}

std::string shownFileName(const std::filesystem::path& path) {
    const std::u8string name = path.filename().u8string();
    // The UTF-8 bytes are copied unchanged into a plain string.
    return std::string(name.begin(), name.end());
}

const ListedFile* findListedFile(const WeaponListing& listing, const std::filesystem::path& path) {
    const auto found = std::find_if(listing.files.begin(), listing.files.end(),
                                    [&path](const ListedFile& file) { return file.path == path; });
    // Searches linearly for an exact path match; the pointer stays valid only while listing.files
    // is not changed.
    return found == listing.files.end() ? nullptr : &*found;
}

}  // namespace varnick
