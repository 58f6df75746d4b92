#include "core/weapons_file/replace_file.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/messages.h"
#include "core/weapons_file/file_lock.h"
#include "core/weapons_file/locked_append.h"

namespace varnick {
namespace {

std::optional<std::string> readWhole(OpenFile& file) {
    std::string bytes;
    if (const std::optional<FileStatus> status = file.status()) bytes.reserve(status->size);
    for (;;) {
        const std::size_t filled = bytes.size();
        bytes.resize(filled + kReadChunkSize);
        const std::optional<std::size_t> got = file.read(filled, bytes.data() + filled, kReadChunkSize);
        if (!got || *got > kReadChunkSize) return std::nullopt;
        bytes.resize(filled + *got);
        if (*got == 0) return bytes;
    }
}

bool writeWhole(OpenFile& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const AppendResult result = file.append(bytes);
        if (result.written == 0 || result.written > bytes.size()) return false;
        bytes.remove_prefix(result.written);
    }
    return true;
}

// The name of a new file, removed when this goes unless the file was renamed over the target.
class PendingName {
public:
    PendingName(FileSystem& fileSystem, NewFile& file) : m_fileSystem(fileSystem), m_file(file) {}
    ~PendingName() {
        if (!m_pending) return;
        m_file.file.reset();  // on Windows a name goes at once only once its file is closed
        m_fileSystem.remove(m_file.path);
    }
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;

    void renamed() { m_pending = false; }

private:
    FileSystem& m_fileSystem;
    NewFile& m_file;
    bool m_pending = true;
};

// What putting a new file at the name came to.
enum class Placement {
    None,       // nothing was renamed: the name holds what it held
    Checked,    // the name holds exactly the bytes, as read back through it
    Unchecked,  // a new file went to the name, but the name was not read back whole and equal
};

struct Placed {
    Placement placement = Placement::None;
    Message why = messages::kSaveReadBackFailed;  // why it is unchecked
    std::string readBack;                         // when checked
    // The new file, locked, while it stands at the name: it keeps other writers off the name until the save is over.
    std::unique_ptr<OpenFile> file;
    // Whether what the name holds may be replaced again: its file is ours and locked, and nobody put another there.
    bool ours = false;
};

// Writes the bytes as a new file beside the path, locked and flushed, renames it over the path and reads the name
// back.
Placed place(FileSystem& fileSystem, const std::filesystem::path& path, std::string_view bytes) {
    NewFile fresh = fileSystem.createBeside(path);
    if (!fresh.file) return {};
    PendingName pending(fileSystem, fresh);
    // Nobody else knows the new file yet, so its lock is free; an addition that opens the name once the file stands
    // there waits for it.
    if (fresh.file->lock(std::chrono::milliseconds(0)) != LockResult::Locked) return {};
    const std::optional<FileStatus> created = fresh.file->status();
    if (!created || !writeWhole(*fresh.file, bytes) || !fresh.file->sync()) return {};
    const ReplaceResult result = fileSystem.replace(fresh, path);
    if (result == ReplaceResult::NotReplaced) return {};

    Placed placed;
    placed.placement = Placement::Unchecked;
    placed.file = std::move(fresh.file);
    placed.ours = placed.file != nullptr;
    if (result == ReplaceResult::Unsure) {
        placed.why = messages::kSaveUnfinished;
        return placed;
    }
    pending.renamed();
    const std::unique_ptr<OpenFile> reader = fileSystem.openToReplace(path);
    const std::optional<FileStatus> named = reader ? reader->status() : std::nullopt;
    if (!named) return placed;
    if (named->identity != created->identity) {
        placed.ours = false;  // another program put a file of its own at the name meanwhile
        return placed;
    }
    std::optional<std::string> back = readWhole(*reader);
    if (!back) return placed;
    if (*back != bytes) {
        placed.why = messages::kSaveReadBackDiffers;
        return placed;
    }
    placed.placement = Placement::Checked;
    placed.readBack = std::move(*back);
    return placed;
}

OwnedMessage failure(const OwnedMessage& why, std::string_view state) {
    return {MessageKind::Failure, why.text + "\r\n" + std::string(state)};
}

}  // namespace

OwnedMessage replaceUnderLock(FileSystem& fileSystem, const std::filesystem::path& path, const ReplacePlanner& planner,
                              const ReplaceJudge& judge, const OwnedMessage& done) {
    const LockedFile locked = lockFileAtName(fileSystem, path, [&] { return fileSystem.openToReplace(path); });
    switch (locked.result) {
        case LockResult::Locked:
            break;
        case LockResult::Busy:
            return messages::kSaveBusy;
        case LockResult::Failed:
            return fileSystem.isLink(path) ? messages::kSaveLinkedFile : messages::kSaveFailed;
    }
    const std::optional<std::string> former = readWhole(*locked.file);
    if (!former) return messages::kSaveFailed;
    const ReplacePlan plan = planner(*former);
    if (!plan.refusal.text.empty()) return plan.refusal;

    const Placed placed = place(fileSystem, path, plan.bytes);
    if (placed.placement == Placement::None) return messages::kSaveFailed;
    OwnedMessage why = placed.why;
    if (placed.placement == Placement::Checked) {
        std::optional<OwnedMessage> refusal = judge(placed.readBack);
        if (!refusal) return done;
        why = std::move(*refusal);
    }
    const std::string_view leftAsIs =
        placed.placement == Placement::Checked ? messages::kSaveLeftNew : messages::kSaveLeftUnknown;
    if (!placed.ours) return failure(why, leftAsIs);
    // Every lock stays held until the old bytes are back, so that no addition lands in between and is lost.
    const Placed restored = place(fileSystem, path, *former);
    switch (restored.placement) {
        case Placement::Checked:
            return failure(why, messages::kSavePutBack);
        case Placement::None:
            return failure(why, leftAsIs);
        case Placement::Unchecked:
            break;
    }
    return failure(why, messages::kSaveLeftUnknown);
}

}  // namespace varnick
