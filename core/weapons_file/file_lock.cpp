/*
 * Locks the file that a path names and makes sure the name still names it. Each attempt opens a
 * file through the caller's opener and waits for the lock within one shared deadline. It then
 * compares the locked file's identity with the identity the path has now, and tries again with a
 * fresh open when they differ.
 */
#include "core/weapons_file/file_lock.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace varnick {

LockedFile lockFileAtName(FileSystem& fileSystem, const std::filesystem::path& path,
                          const std::function<std::unique_ptr<OpenFile>()>& openFile) {
    // One deadline covers every attempt, so each wait gets only the time the earlier waits left.
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        std::unique_ptr<OpenFile> file = openFile();
        if (!file) return {};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A deadline that has already passed gives a zero wait, never a negative one.
        const LockResult result = file->lock(std::max(left, std::chrono::milliseconds(0)));
        if (result != LockResult::Locked) return {result, nullptr, {}};
        const std::optional<FileStatus> locked = file->status();
        if (!locked) return {};
        // Another writer renamed a new file over the name while this one waited: other writers lock that one now.
        if (fileSystem.identity(path) == locked->identity)
            return {LockResult::Locked, std::move(file), locked->identity};
    }
    return {LockResult::Busy, nullptr, {}};
}

}  // namespace varnick
