/*
 * Scans the weapons file's folder for the other .yml files the plugin loads, and reads each one in
 * name order. For each file it first surveys the bytes for their encoding. Then, unless the file
 * is unreadable, wide, refused by the YAML reader or both answers are already found, it runs a
 * read pass for the wanted names. The folder-wide UTF-8 flag goes on being gathered after both
 * names are found, which is why that check comes before the early continue.
 */
#include "core/weapons_file/folder_survey.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace varnick {

namespace {

bool isOtherYamlFile(const std::filesystem::directory_entry& entry, const std::filesystem::path& weaponsFile) {
    std::error_code error;
    // An entry whose type cannot be read counts as not a regular file and is skipped.
    if (!entry.is_regular_file(error)) {
        return false;
    }
    // The plugin loads the files whose names end in ".yml", spelt so.
    return entry.path().extension() == ".yml" && !std::filesystem::equivalent(entry.path(), weaponsFile, error);
}

}  // namespace

FolderFacts surveyFolder(const std::filesystem::path& weaponsFile, const WeaponNames& wanted,
                         std::optional<FileEncoding> serverReads) {
    FolderFacts facts;
    std::error_code error;
    std::vector<std::filesystem::path> others;
    // An empty parent path means the current directory. An error while opening or advancing the
    // iterator ends the listing with what was gathered so far.
    for (std::filesystem::directory_iterator
             it(weaponsFile.parent_path().empty() ? "." : weaponsFile.parent_path(), error),
         end;
         !error && it != end; it.increment(error)) {
        if (isOtherYamlFile(*it, weaponsFile)) {
            others.push_back(it->path());
        }
    }
    // Sorting makes "first" mean first in name order, not in directory order.
    std::sort(others.begin(), others.end());
    for (const std::filesystem::path& path : others) {
        const FileReader reader = plainFileReader(path);
        bool readFailed = false;
        const EncodingFacts encodingFacts = surveyFile(reader, readFailed);
        if (readFailed) {
            continue;
        }
        if (encodingFacts.wideMark) {
            continue;
        }
        const std::optional<FileEncoding> written = textCharset(encodingFacts);
        if (encodingFacts.nonAscii && written == FileEncoding::Utf8) {
            facts.holdsUtf8Text = true;
        }
        // Each file is read as the server reads it; when only the files tell, as each tells of itself.
        const FileEncoding encoding = serverReads ? *serverReads : written.value_or(FileEncoding::Utf8);
        // Once both answers are found, later files matter only for holdsUtf8Text, which is set
        // above.
        if (facts.fileWithName && facts.fileWithHeldName) {
            continue;
        }
        // A file the plugin cannot read gives it no weapons, so its keys are no duplicates.
        const auto& problem =
            encoding == FileEncoding::Utf8 ? encodingFacts.utf8Problem : encodingFacts.codePage936Problem;
        if (problem) {
            continue;
        }
        const PassOutcome outcome = readPass(reader, encoding, wanted, nullptr, {});
        if (outcome.kind != PassOutcome::Readable) {
            continue;
        }
        const std::u8string name = path.filename().u8string();
        // The name's UTF-8 bytes are kept as a plain string.
        const std::string fileName(reinterpret_cast<const char*>(name.data()), name.size());
        if (outcome.holdsName && !facts.fileWithName) {
            facts.fileWithName = fileName;
        }
        if (outcome.heldNameOwner && !facts.fileWithHeldName) {
            facts.fileWithHeldName = fileName;
            facts.heldNameOwner = outcome.heldNameOwner;
        }
    }
    return facts;
}

}  // namespace varnick
