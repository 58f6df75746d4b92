/*
 * Implements the platform file layer on POSIX: an appendable, lockable file type, a FileSystem
 * that opens, creates and atomically replaces files, and free helpers that compare, read and place
 * whole files. Every descriptor comes from openRetrying, and FileDescriptor owns it until
 * release() hands it to a PosixFile, which closes it on destruction. A replacement is built in two
 * steps: createBeside makes a uniquely named sibling carrying the target's owner and mode, then
 * replace renames it over the target and syncs the directory. placeFile does the same in one call
 * for a whole byte string, and skips the write when the file already holds exactly those bytes.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "core/platform/file_system.h"

namespace varnick {
namespace {

// Bytes read per pread in regularFileHolds, 65536, so comparing a large file needs one fixed
// buffer rather than its whole size.
constexpr std::size_t kCompareChunk = 64 * 1024;

// Retries only on EINTR; any other failure returns -1 with errno from open still set for the
// caller. O_CLOEXEC keeps the descriptor out of exec'd children, and O_NOCTTY stops a terminal
// device from becoming the controlling terminal.
int openRetrying(const char* path, int flags, mode_t mode = 0) {
    for (;;) {
        const int fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

// Closes its descriptor at scope exit unless release() handed it on; negative values mean none,
// and copying is deleted so no descriptor is closed twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Device and inode together name one file, so two paths or descriptors with equal identities refer
// to the same file.
FileIdentity identityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

class PosixFile final : public OpenFile {
public:
    explicit PosixFile(int fd) : m_fd(fd) {}
    ~PosixFile() override { ::close(m_fd); }  // closing drops the lock too

    // Polls a non-blocking flock every 10 ms until the deadline; with zero patience exactly one
    // attempt is made before Busy. Errors other than EWOULDBLOCK give Failed at once.
    LockResult lock(std::chrono::milliseconds patience) override {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return LockResult::Locked;
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) return LockResult::Failed;
            if (std::chrono::steady_clock::now() >= deadline) return LockResult::Busy;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // One pread, which can return fewer bytes than asked; 0 means the offset is at or past the
    // end. It leaves the file offset alone, so append's end position stays valid.
    std::optional<std::size_t> read(std::uint64_t offset, char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::pread(m_fd, buffer, size, static_cast<off_t>(offset));
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) return std::nullopt;
        }
    }

    AppendResult append(std::string_view bytes) override {
        // Capping at SSIZE_MAX keeps the count representable as ssize_t; this is a single write,
        // so the caller loops on a short count.
        const std::size_t piece = bytes.size() < SSIZE_MAX ? bytes.size() : SSIZE_MAX;
        for (;;) {
            // O_APPEND moves to the end and writes in one step, so another appender's bytes never land inside
            // ours; the offset then stands right after what this call wrote.
            const ssize_t put = ::write(m_fd, bytes.data(), piece);
            if (put < 0 && errno == EINTR) continue;
            // A zero-byte write is reported as failure, like an error, so a caller's loop cannot
            // spin forever.
            if (put <= 0) return {};
            const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
            // The bytes are written even when the end offset cannot be read, so the count is still
            // returned.
            if (end < 0) return {static_cast<std::size_t>(put), std::nullopt};
            return {static_cast<std::size_t>(put), static_cast<std::uint64_t>(end)};
        }
    }

    bool sync() override { return ::fsync(m_fd) == 0; }

    bool truncate(std::uint64_t size) override {
        for (;;) {
            if (::ftruncate(m_fd, static_cast<off_t>(size)) == 0) return true;
            if (errno != EINTR) return false;
        }
    }

    std::optional<FileStatus> status() override {
        struct stat status;
        if (::fstat(m_fd, &status) != 0) return std::nullopt;
        return FileStatus{identityOf(status), static_cast<std::uint64_t>(status.st_size)};
    }

private:
    int m_fd;
};

// Clears O_NONBLOCK, which only kept the open from blocking on a FIFO; false if it cannot.
bool blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Fsyncing a directory makes renames within it durable; an empty parent, as for a target of
// "log.txt", means the current directory.
bool syncDirectory(const std::filesystem::path& directory) {
    const FileDescriptor fd(openRetrying(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<OpenFile> open(const std::filesystem::path& path) override {
        // O_NONBLOCK keeps a FIFO at the path from blocking the open; it means nothing for the regular file we
        // accept and is cleared before use.
        FileDescriptor fd(openRetrying(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK));
        if (fd.get() < 0) return nullptr;
        struct stat status;
        // The type is checked on the opened descriptor, so the file checked is the one used;
        // directories, FIFOs and devices give nullptr. This open follows symlinks, unlike
        // openToReplace.
        if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
        if (!blocking(fd.get())) return nullptr;
        return std::make_unique<PosixFile>(fd.release());
    }

    std::optional<FileIdentity> identity(const std::filesystem::path& path) override {
        struct stat status;
        if (::stat(path.c_str(), &status) != 0) return std::nullopt;
        return identityOf(status);
    }

    std::unique_ptr<OpenFile> openToReplace(const std::filesystem::path& path) override {
        // Writing is never done through this descriptor; asking for it refuses a file its owner made read-only, as
        // an addition does.
        FileDescriptor fd(openRetrying(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK));
        if (fd.get() < 0) return nullptr;
        struct stat status;
        // O_NOFOLLOW makes the open fail when the last path component is a symlink, so only a file
        // at the name itself is returned.
        if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || !blocking(fd.get())) return nullptr;
        return std::make_unique<PosixFile>(fd.release());
    }

    // lstat looks at the link itself; a missing path gives false.
    bool isLink(const std::filesystem::path& path) override {
        struct stat status;
        return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    }

    NewFile createBeside(const std::filesystem::path& target) override {
        struct stat model;
        const bool modelled = ::stat(target.c_str(), &model) == 0;
        std::random_device random;
        // Up to 16 random names such as "data.json.saving-4211-30517"; EEXIST tries another, any
        // other failure or 16 collisions gives an empty NewFile. The file starts owner-only until
        // fchmod copies the target's mode.
        for (int attempt = 0; attempt < 16; ++attempt) {
            std::filesystem::path name = target;
            name += ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000);
            FileDescriptor fd(
                openRetrying(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR));
            if (fd.get() < 0) {
                if (errno == EEXIST) continue;
                return {};
            }
            // The server may run as another user, who must go on reading the file: the owner is kept where the
            // system allows (the group at least, for a member of it), then the permissions, which a change of owner
            // may clear.
            if (modelled) {
                // A refused change of owner is tolerated; only the mode must be copied.
                [[maybe_unused]] const bool owned = ::fchown(fd.get(), model.st_uid, model.st_gid) == 0 ||
                                                    ::fchown(fd.get(), static_cast<uid_t>(-1), model.st_gid) == 0;
                // Masking with 07777 keeps permission, setuid, setgid and sticky bits and drops
                // the file-type bits; on failure the new file is unlinked and its descriptor
                // closes with fd.
                if (::fchmod(fd.get(), model.st_mode & 07777) != 0) {
                    ::unlink(name.c_str());
                    return {};
                }
            }
            return {std::move(name), std::make_unique<PosixFile>(fd.release())};
        }
        return {};
    }

    ReplaceResult replace(NewFile& replacement, const std::filesystem::path& target) override {
        // rename swaps the name in one step, so readers see the old file or the new one; on
        // failure both files keep their names. Unsure means the rename happened but its durability
        // is unknown.
        if (::rename(replacement.path.c_str(), target.c_str()) != 0) return ReplaceResult::NotReplaced;
        // Until the directory reaches the disk, a crash may bring back the former file at the name.
        return syncDirectory(target.parent_path()) ? ReplaceResult::Replaced : ReplaceResult::Unsure;
    }

    // A file already absent counts as removed.
    bool remove(const std::filesystem::path& path) override { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }
};

// Loops over partial writes until every byte is written; a zero-byte write counts as failure so
// the loop always ends.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t piece = bytes.size() < SSIZE_MAX ? bytes.size() : SSIZE_MAX;
        const ssize_t put = ::write(fd, bytes.data(), piece);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace

// A single function-local static, built on first call; C++ makes that initialisation thread-safe.
FileSystem& platformFileSystem() {
    static PosixFileSystem instance;
    return instance;
}

// True only for a regular file, not a symlink, whose size and content match bytes. A file that
// shrank after fstat ends early and fails offset == bytes.size(); one that grew fails the offset +
// length check.
bool regularFileHolds(const std::filesystem::path& path, std::string_view bytes) {
    const FileDescriptor fd(openRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) return false;
    struct stat status;
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) != bytes.size()) {
        return false;
    }
    const std::unique_ptr<char[]> buffer(new char[kCompareChunk]);
    std::uint64_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd.get(), buffer.get(), kCompareChunk, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return offset == bytes.size();
        const auto length = static_cast<std::size_t>(got);
        if (offset + length > bytes.size() || bytes.substr(offset, length) != std::string_view(buffer.get(), length)) {
            return false;
        }
        offset += length;
    }
}

// Reads up to maxBytes from the head or tail: size 1000, maxBytes 300, Tail gives start 700,
// length 300, cut true. maxBytes 0 gives empty bytes, cut whenever the file is non-empty.
std::optional<FilePiece> readFileEnd(const std::filesystem::path& path, std::size_t maxBytes, FileEnd end) {
    const FileDescriptor fd(openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
    if (fd.get() < 0) return std::nullopt;
    struct stat status;
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    const std::uint64_t length = std::min<std::uint64_t>(size, maxBytes);
    const std::uint64_t start = end == FileEnd::Tail ? size - length : 0;
    FilePiece piece;
    piece.cut = length < size;
    piece.bytes.resize(static_cast<std::size_t>(length));
    std::size_t filled = 0;
    while (filled < piece.bytes.size()) {
        const ssize_t got = ::pread(fd.get(), piece.bytes.data() + filled, piece.bytes.size() - filled,
                                    static_cast<off_t>(start + filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;  // the file shrank meanwhile
        filled += static_cast<std::size_t>(got);
    }
    piece.bytes.resize(filled);
    return piece;
}

// An existing entry must be a regular file or a symlink; a symlink is replaced by the rename
// itself, not written through. lstat errors other than ENOENT fail without touching anything.
bool placeFile(const std::filesystem::path& path, std::string_view bytes) {
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) return false;
        if (S_ISREG(status.st_mode) && regularFileHolds(path, bytes)) return true;
    } else if (errno != ENOENT) {
        return false;
    }

    const std::filesystem::path directory = path.parent_path();
    std::random_device random;
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = path;
        // Names such as "lib.so.tmp4211-873"; mode 0644 is further narrowed by the umask.
        temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000);
        fd = openRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close runs even after a failed write, and its own failure also fails the placement.
    written = ::close(fd) == 0 && written;
    // On any failure the temporary is removed and the existing file is left as it was.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename lasts through a crash only once the directory has reached the disk; without that the name may
    // come back as the former file, which the next start replaces again.
    syncDirectory(directory);
    // Success does not depend on the directory sync.
    return true;
}

// Process-wide: with SIGXFSZ ignored, a write past the file-size limit fails with EFBIG instead of
// killing the process, and with SIGPIPE ignored, a write to a closed pipe or socket returns EPIPE.
void ignoreWriteSignals() {
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace varnick
