// A plain stand-in for the replacing of a file under its lock, enough for the weapon save to be built and tested
// against; the safe implementation (a seam for every step, fault injection, ReplaceFile on Windows) replaces it.

#include <fstream>
#include <memory>
#include <system_error>

#include "core/weapons_file/locked_append.h"
#include "core/weapons_file/replace_file.h"
#include "core/weapons_file/weapon_listing.h"

namespace varnick {

namespace {

// Writes the bytes to a sibling named after the path with ".varnick-save" appended, then renames
// it over the path. On a failed write or rename it tries to remove the sibling and returns false.
bool writeBeside(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary = path;
    temporary += ".varnick-save";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        stream.flush();
        if (!stream) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // A removal error overwrites `error`, but false is returned either way.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

// Locks the file at the path, reads it whole, and asks the planner. It then writes the plan beside
// the file and renames it over, reads it back and judges it; a refusal puts the former bytes back
// the same way.
OwnedMessage replaceUnderLock(FileSystem& fileSystem, const std::filesystem::path& path, const ReplacePlanner& planner,
                              const ReplaceJudge& judge, const OwnedMessage& done) {
    const std::unique_ptr<OpenFile> file = fileSystem.open(path);
    if (!file) return messages::kSaveFailed;
    switch (file->lock(kLockPatience)) {
        case LockResult::Locked:
            break;
        case LockResult::Busy:
            return messages::kSaveBusy;
        case LockResult::Failed:
            return messages::kSaveFailed;
    }
    const std::optional<FileStatus> locked = file->status();
    // Checks that the locked handle is still the file at the name, so the bytes read next are the
    // ones the lock covers.
    if (!locked || fileSystem.identity(path) != locked->identity) return messages::kSaveFailed;
    std::string current;
    std::string buffer(kReadChunkSize, '\0');
    for (std::uint64_t offset = 0;;) {
        const std::optional<std::size_t> got = file->read(offset, buffer.data(), buffer.size());
        if (!got) return messages::kSaveFailed;
        if (*got == 0) break;
        current.append(buffer.data(), *got);
        offset += *got;
    }
    const ReplacePlan plan = planner(current);
    if (!plan.refusal.text.empty()) return plan.refusal;
    if (!writeBeside(path, plan.bytes)) return messages::kSaveFailed;
    const std::optional<std::string> written = readWholeFile(path);
    // A failed read-back counts as a refusal with kSaveReadBackFailed, so it also puts the former
    // bytes back.
    std::optional<OwnedMessage> judged =
        written ? judge(*written) : std::optional(OwnedMessage(messages::kSaveReadBackFailed));
    if (judged) {
        // The former bytes come from `current`, read under the lock, and the failure message
        // reports whether putting them back worked.
        const bool putBack = writeBeside(path, current);
        return {MessageKind::Failure,
                judged->text + "\r\n" + std::string(putBack ? messages::kSavePutBack : messages::kSaveLeftUnknown)};
    }
    return done;
}

}  // namespace varnick
