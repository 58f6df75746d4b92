#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace varnick {

// What tells one file apart from every other on the machine: the device (volume) and the file's number on it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity and current size of an open file.
struct FileStatus {
    FileIdentity identity;
    std::uint64_t size = 0;
};

// How an attempt to take a file's lock ended.
enum class LockResult { Locked, Busy, Failed };

// What one append call did: how many bytes it wrote (none on failure) and the offset right after them, if known.
struct AppendResult {
    std::size_t written = 0;
    std::optional<std::uint64_t> endOffset;
};

// An open regular file, for reading and appending; the lock, if taken, and the file close on destruction.
class OpenFile {
public:
    virtual ~OpenFile() = default;

    // Takes the exclusive lock that writers of the file agree on, waiting at most the patience for another holder.
    virtual LockResult lock(std::chrono::milliseconds patience) = 0;

    // Reads up to size bytes at the offset into the buffer; returns how many were read (0 at the end), or nothing
    // on a read error.
    virtual std::optional<std::size_t> read(std::uint64_t offset, char* buffer, std::size_t size) = 0;

    // Writes a leading part of the bytes (at least one byte, possibly all) after the file's last byte as one
    // append, wherever the end stands at that moment.
    virtual AppendResult append(std::string_view bytes) = 0;

    // Returns once everything written has reached the disk; false if it could not.
    virtual bool sync() = 0;

    // Cuts the file to the size, which must not exceed its current size; false on failure.
    virtual bool truncate(std::uint64_t size) = 0;

    // Returns the open file's identity and size, or nothing on failure.
    virtual std::optional<FileStatus> status() = 0;
};

// A file just made beside another one, and its name.
struct NewFile {
    std::filesystem::path path;
    std::unique_ptr<OpenFile> file;  // nothing when the file could not be made
};

// How putting a new file at an existing file's name ended.
enum class ReplaceResult {
    Replaced,     // the name holds the new file
    NotReplaced,  // the name holds the former file, and the new file keeps its own name
    Unsure,       // the name may hold either file or none: the rename happened but could not be made to last (the
                  // directory could not be flushed), or the former file was moved aside and could not be put back
};

// The file-system operations that an addition to a shared file, or a replacement of it, uses.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing regular file for reading and appending without creating anything and without blocking on a
    // FIFO or device; nothing if the path names no regular file or it cannot be opened so. Others may rename or
    // delete the file while it is open.
    virtual std::unique_ptr<OpenFile> open(const std::filesystem::path& path) = 0;

    // Returns the identity of the file the path names now, or nothing if it names none.
    virtual std::optional<FileIdentity> identity(const std::filesystem::path& path) = 0;

    // Opens the existing regular file at the path for reading and writing, to replace it whole: never through a
    // symlink (or other reparse point), never blocking on a FIFO or device, and letting others (and a replace) rename
    // or delete it while it is open; nothing otherwise.
    virtual std::unique_ptr<OpenFile> openToReplace(const std::filesystem::path& path) = 0;

    // Returns whether the path names a symlink (on Windows, any reparse point) rather than a file of its own.
    virtual bool isLink(const std::filesystem::path& path) = 0;

    // Makes a new empty file in the target's directory, open for reading and appending, under a fresh name that does
    // not end in .yml (the plugin never loads it), with the target's permissions, owner (where allowed) and
    // attributes; its file is nothing when it cannot.
    virtual NewFile createBeside(const std::filesystem::path& target) = 0;

    // Puts the new file, already flushed, at the target's existing name in one step: a rename on POSIX, then a flush
    // of the directory; ReplaceFileW on Windows, which keeps the former file's attributes, ACLs and creation time.
    // When replaced, the replacement's file is the new file still open, still holding its lock if it held it: the
    // same handle where the platform renames an open file; on Windows, whose ReplaceFileW needs the new file closed,
    // the handle is opened again at the name right after and its lock taken again without waiting, and the file is
    // nothing when that fails (another writer took the lock in that instant). Otherwise the file may be nothing too.
    virtual ReplaceResult replace(NewFile& replacement, const std::filesystem::path& target) = 0;

    // Removes the name (a file open elsewhere goes once it is closed); false if the name stays.
    virtual bool remove(const std::filesystem::path& path) = 0;
};

// Returns the platform's file system.
FileSystem& platformFileSystem();

// Returns whether the path names a regular file (not through a symlink) whose bytes are exactly the given ones;
// never opens anything else, so a FIFO or device at the path cannot block.
bool regularFileHolds(const std::filesystem::path& path, std::string_view bytes);

// Which end of a file a bounded read takes.
enum class FileEnd { Head, Tail };

// Bytes from one end of a file, and whether bytes beyond them were left out.
struct FilePiece {
    std::string bytes;
    bool cut = false;
};

// Returns at most maxBytes bytes from the given end of the regular file the path names (through symlinks), opened
// for reading only and never blocking on a FIFO or device; nothing if the path names no regular file or it cannot
// be read.
std::optional<FilePiece> readFileEnd(const std::filesystem::path& path, std::size_t maxBytes, FileEnd end);

// Puts a regular file holding exactly the bytes at the path: leaves an equal regular file alone, and otherwise
// writes a temporary file in the same directory, flushes it and renames it over the name, so that no reader of the
// former file sees it change and a symlink at the name is replaced rather than written through. Touches nothing
// when the name is held by something other than a regular file or symlink. Returns whether the name now holds
// the bytes.
bool placeFile(const std::filesystem::path& path, std::string_view bytes);

// Makes the signals that a file-size limit or a closed pipe would raise be ignored by the whole process, so that
// the write concerned fails with an error instead of killing it.
void ignoreWriteSignals();

}  // namespace varnick
