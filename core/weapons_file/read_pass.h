#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/plugin/definition_check.h"
#include "core/weapons_file/file_encoding.h"
#include "core/weapons_file/locked_append.h"

namespace varnick {

// Returns the encoding facts of a whole file read through the reader; readFailed tells whether a read failed.
EncodingFacts surveyFile(const FileReader& reader, bool& readFailed);

// Returns the line, counted from 1, that holds the byte at the offset, or nothing if the file cannot be read so far.
std::optional<std::size_t> lineOfOffset(const FileReader& reader, std::uint64_t target);

// The outcome of reading a file, with a definition after it or alone.
struct PassOutcome {
    enum Kind { Readable, ReadFailed, Broken, UnsupportedShape } kind = Readable;
    std::size_t brokenLine = 0;                // counted from 1
    bool holdsName = false;                    // a top-level key of the file is one of the names
    std::optional<std::string> heldNameOwner;  // the first weapon of the file whose held name is one of ours
};

// What the definition's weapons must not share with a weapon of a file: their names, and their held names as the
// plugin processes them.
struct WeaponNames {
    std::vector<std::string_view> names;
    std::vector<std::string> heldNames;
};

// Reads a file as the server reads it in the encoding, followed by the definition if one is given (definitionText
// being its text), and tells whether the file reads, whether the definition reads after it as its lines say, and
// whether a weapon of the file has one of the names or held names.
PassOutcome readPass(const FileReader& reader, FileEncoding encoding, const WeaponNames& wanted,
                     const Definition* definition, std::string_view definitionText);

// Returns a reader of a file by its path, opened on first use; it reports a read error if the file cannot be opened.
FileReader plainFileReader(const std::filesystem::path& path);

}  // namespace varnick
