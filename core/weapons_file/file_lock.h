#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/platform/file_system.h"

namespace varnick {

// How long a writer of a weapons file waits for other writers to be done with it before it refuses.
inline constexpr std::chrono::milliseconds kLockPatience{2000};

// How many files a writer tries in turn, within that time, when each time it has the lock another writer has renamed
// a new file over the name meanwhile (a save of a changed weapon does so).
inline constexpr int kLockAttempts = 50;

// A file opened at a name and locked while the name still named it.
struct LockedFile {
    LockResult result = LockResult::Failed;
    std::unique_ptr<OpenFile> file;  // open and locked when the result is Locked, nothing otherwise
    FileIdentity identity;           // the file's identity when locked
};

// Opens the file at the path with the opener and takes the lock that the writers of weapons files agree on; when the
// path names another file by then, the locked one is let go and the file the path names now is opened and locked in
// its place, so that nothing is ever written to a file that has left the name. Busy when other writers kept the lock
// longer than kLockPatience in all or replaced the file kLockAttempts times; Failed when a file could not be opened
// or locked.
LockedFile lockFileAtName(FileSystem& fileSystem, const std::filesystem::path& path,
                          const std::function<std::unique_ptr<OpenFile>()>& openFile);

}  // namespace varnick
