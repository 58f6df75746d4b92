#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "core/platform/file_system.h"

namespace varnick {
namespace {

constexpr std::size_t kCompareChunk = 64 * 1024;
constexpr DWORD kLargestPiece = 1u << 30;
constexpr std::uint64_t kLockOffset = 0x7FFFFFFFFFFFFFFEULL;

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    HANDLE release() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE m_handle;
};

std::optional<BY_HANDLE_FILE_INFORMATION> informationOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
    return information;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

bool isDiskFile(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& information) {
    return GetFileType(handle) == FILE_TYPE_DISK && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED position = {};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFULL);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

class Win32File final : public OpenFile {
public:
    explicit Win32File(HANDLE handle) : m_handle(handle) {}
    ~Win32File() override { CloseHandle(m_handle); }  // closing releases the lock too

    LockResult lock(std::chrono::milliseconds patience) override {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            // Byte-range locks on Windows stop other programs' reads and writes too, so the lock covers one byte far
            // beyond any end the file may reach: it excludes other copies of this program and nobody else.
            OVERLAPPED marker = at(kLockOffset);
            if (LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &marker)) {
                m_locked = true;
                return LockResult::Locked;
            }
            if (GetLastError() != ERROR_LOCK_VIOLATION) return LockResult::Failed;
            if (std::chrono::steady_clock::now() >= deadline) return LockResult::Busy;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::optional<std::size_t> read(std::uint64_t offset, char* buffer, std::size_t size) override {
        OVERLAPPED position = at(offset);
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(size < kLargestPiece ? size : kLargestPiece);
        if (!ReadFile(m_handle, buffer, wanted, &got, &position)) {
            if (GetLastError() == ERROR_HANDLE_EOF) return 0;
            return std::nullopt;
        }
        return static_cast<std::size_t>(got);
    }

    AppendResult append(std::string_view bytes) override {
        // Offsets of all ones write at the end of the file as it stands at that moment, as an append-only handle
        // would; the handle still has FILE_WRITE_DATA so that it can take a failed addition back.
        OVERLAPPED atEnd = {};
        atEnd.Offset = 0xFFFFFFFF;
        atEnd.OffsetHigh = 0xFFFFFFFF;
        const DWORD piece = static_cast<DWORD>(bytes.size() < kLargestPiece ? bytes.size() : kLargestPiece);
        DWORD put = 0;
        if (!WriteFile(m_handle, bytes.data(), piece, &put, &atEnd) || put == 0) return {};
        // A synchronous handle's file pointer stands right after the bytes the write put, wherever they landed.
        LARGE_INTEGER end;
        if (!SetFilePointerEx(m_handle, LARGE_INTEGER{}, &end, FILE_CURRENT)) return {put, std::nullopt};
        return {put, static_cast<std::uint64_t>(end.QuadPart)};
    }

    bool sync() override { return FlushFileBuffers(m_handle) != 0; }

    bool truncate(std::uint64_t size) override {
        FILE_END_OF_FILE_INFO end = {};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
        return SetFileInformationByHandle(m_handle, FileEndOfFileInfo, &end, sizeof end) != 0;
    }

    std::optional<FileStatus> status() override {
        const auto information = informationOf(m_handle);
        if (!information) return std::nullopt;
        return FileStatus{identityOf(*information),
                          (static_cast<std::uint64_t>(information->nFileSizeHigh) << 32) | information->nFileSizeLow};
    }

    // Returns whether this handle holds the file's lock.
    bool locked() const { return m_locked; }

private:
    HANDLE m_handle;
    bool m_locked = false;
};

// The attributes a new file takes from the file it is to replace; read-only is not among them, since a read-only
// file is never replaced, and the archive mark says that the file changed.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class Win32FileSystem final : public FileSystem {
public:
    std::unique_ptr<OpenFile> open(const std::filesystem::path& path) override {
        // Read and write sharing lets a running server keep the file open; delete sharing lets a save replace the
        // file while an addition waits for its lock.
        Handle handle(CreateFileW(
            path.c_str(), FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
            nullptr));
        if (!handle.valid()) return nullptr;
        const auto information = informationOf(handle.get());
        if (!information || !isDiskFile(handle.get(), *information)) return nullptr;
        return std::make_unique<Win32File>(handle.release());
    }

    std::optional<FileIdentity> identity(const std::filesystem::path& path) override {
        const Handle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!handle.valid()) return std::nullopt;
        const auto information = informationOf(handle.get());
        if (!information) return std::nullopt;
        return identityOf(*information);
    }

    std::unique_ptr<OpenFile> openToReplace(const std::filesystem::path& path) override {
        // Write access refuses a file marked read-only, as an addition does.
        Handle handle(CreateFileW(path.c_str(), FILE_READ_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!handle.valid()) return nullptr;
        const auto information = informationOf(handle.get());
        if (!information || !isDiskFile(handle.get(), *information) ||
            (information->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return nullptr;
        }
        return std::make_unique<Win32File>(handle.release());
    }

    bool isLink(const std::filesystem::path& path) override {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }

    NewFile createBeside(const std::filesystem::path& target) override {
        WIN32_FILE_ATTRIBUTE_DATA model = {};
        const bool modelled = GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &model) != 0;
        const DWORD attributes = FILE_ATTRIBUTE_ARCHIVE | (modelled ? model.dwFileAttributes & kKeptAttributes : 0);
        std::random_device random;
        for (int attempt = 0; attempt < 16; ++attempt) {
            std::filesystem::path name = target;
            name += L".saving-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(random() % 1000000);
            Handle handle(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      attributes, nullptr));
            if (!handle.valid()) {
                if (GetLastError() == ERROR_FILE_EXISTS) continue;
                return {};
            }
            // ReplaceFileW keeps the creation time and attributes itself; they are set here too for a system whose
            // ReplaceFileW only renames.
            if (modelled) SetFileTime(handle.get(), &model.ftCreationTime, nullptr, nullptr);
            return {std::move(name), std::make_unique<Win32File>(handle.release())};
        }
        return {};
    }

    ReplaceResult replace(NewFile& replacement, const std::filesystem::path& target) override {
        auto* const file = dynamic_cast<Win32File*>(replacement.file.get());
        if (file == nullptr) return ReplaceResult::NotReplaced;
        const bool locked = file->locked();
        const std::optional<FileStatus> status = file->status();
        if (!status) return ReplaceResult::NotReplaced;
        // ReplaceFileW opens the new file sharing nothing.
        replacement.file.reset();
        // With a backup name every failure leaves both files at a name of their own, the former one at its own name
        // or at the backup's; without one, a failed move of the new file would leave the name empty.
        std::filesystem::path backup = replacement.path;
        backup += L".old";
        if (!ReplaceFileW(target.c_str(), replacement.path.c_str(), backup.c_str(), 0, nullptr, nullptr)) {
            if (GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) return ReplaceResult::NotReplaced;
            return MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) ? ReplaceResult::NotReplaced
                                                                                       : ReplaceResult::Unsure;
        }
        // Handles that others hold on the former file share deletion, so it goes once the last of them closes.
        DeleteFileW(backup.c_str());
        std::unique_ptr<OpenFile> again = openToReplace(target);
        const std::optional<FileStatus> reopened = again ? again->status() : std::nullopt;
        if (reopened && reopened->identity == status->identity &&
            (!locked || again->lock(std::chrono::milliseconds(0)) == LockResult::Locked)) {
            replacement.file = std::move(again);
        }
        return ReplaceResult::Replaced;
    }

    bool remove(const std::filesystem::path& path) override {
        return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
    }
};

}  // namespace

FileSystem& platformFileSystem() {
    static Win32FileSystem instance;
    return instance;
}

bool regularFileHolds(const std::filesystem::path& path, std::string_view bytes) {
    const Handle handle(CreateFileW(path.c_str(), FILE_READ_DATA | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid()) return false;
    const auto information = informationOf(handle.get());
    if (!information || !isDiskFile(handle.get(), *information) ||
        (information->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return false;
    }
    const std::uint64_t size =
        (static_cast<std::uint64_t>(information->nFileSizeHigh) << 32) | information->nFileSizeLow;
    if (size != bytes.size()) return false;
    const std::unique_ptr<char[]> buffer(new char[kCompareChunk]);
    std::uint64_t offset = 0;
    for (;;) {
        OVERLAPPED position = at(offset);
        DWORD got = 0;
        if (!ReadFile(handle.get(), buffer.get(), static_cast<DWORD>(kCompareChunk), &got, &position)) {
            if (GetLastError() != ERROR_HANDLE_EOF) return false;
            got = 0;
        }
        if (got == 0) return offset == bytes.size();
        if (offset + got > bytes.size() || bytes.substr(offset, got) != std::string_view(buffer.get(), got)) {
            return false;
        }
        offset += got;
    }
}

std::optional<FilePiece> readFileEnd(const std::filesystem::path& path, std::size_t maxBytes, FileEnd end) {
    // A server holds its log open while it runs; sharing everything lets both go on.
    const Handle handle(CreateFileW(path.c_str(), FILE_READ_DATA | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return std::nullopt;
    const auto information = informationOf(handle.get());
    if (!information || !isDiskFile(handle.get(), *information)) return std::nullopt;
    const std::uint64_t size =
        (static_cast<std::uint64_t>(information->nFileSizeHigh) << 32) | information->nFileSizeLow;
    const std::uint64_t length = std::min<std::uint64_t>(size, maxBytes);
    const std::uint64_t start = end == FileEnd::Tail ? size - length : 0;
    FilePiece piece;
    piece.cut = length < size;
    piece.bytes.resize(static_cast<std::size_t>(length));
    std::size_t filled = 0;
    while (filled < piece.bytes.size()) {
        OVERLAPPED position = at(start + filled);
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(piece.bytes.size() - filled, kLargestPiece));
        if (!ReadFile(handle.get(), piece.bytes.data() + filled, wanted, &got, &position)) {
            if (GetLastError() != ERROR_HANDLE_EOF) return std::nullopt;
            got = 0;
        }
        if (got == 0) break;  // the file shrank meanwhile
        filled += got;
    }
    piece.bytes.resize(filled);
    return piece;
}

bool placeFile(const std::filesystem::path& path, std::string_view bytes) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !link) return false;
        if (!link && regularFileHolds(path, bytes)) return true;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }

    std::random_device random;
    std::filesystem::path temporary;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; created == INVALID_HANDLE_VALUE && attempt < 16; ++attempt) {
        temporary = path;
        temporary += L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(random() % 1000000);
        created = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (created == INVALID_HANDLE_VALUE) return false;
    Handle handle(created);
    bool written = true;
    std::string_view rest = bytes;
    while (written && !rest.empty()) {
        const DWORD piece = static_cast<DWORD>(rest.size() < kLargestPiece ? rest.size() : kLargestPiece);
        DWORD put = 0;
        written = WriteFile(handle.get(), rest.data(), piece, &put, nullptr) && put > 0;
        if (written) rest.remove_prefix(put);
    }
    written = written && FlushFileBuffers(handle.get());
    CloseHandle(handle.release());
    // A library that a running copy has loaded cannot be replaced; the name then keeps its former file.
    if (!written || !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

void ignoreWriteSignals() {
    // Windows raises neither signal for a file write; a write past a limit simply fails.
}

}  // namespace varnick
