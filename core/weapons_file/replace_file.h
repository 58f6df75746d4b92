#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/messages.h"
#include "core/platform/file_system.h"

namespace varnick {

// What to replace a file with, decided from its bytes read under the lock: the whole new bytes, or a refusal.
struct ReplacePlan {
    std::string bytes;
    OwnedMessage refusal;  // its text is empty when the bytes are to be written
};

// Decides a replacement from the file's whole bytes, read while the file is locked.
using ReplacePlanner = std::function<ReplacePlan(std::string_view currentBytes)>;

// Judges the bytes read back from the file after the rename, which are the planned bytes exactly; returns a
// failure message (a sentence in the manner of messages::kSaveReadBackDiffers) to put the old bytes back.
using ReplaceJudge = std::function<std::optional<OwnedMessage>(std::string_view writtenBytes)>;

// Replaces the existing regular file at the path (never through a symlink) with what the planner decides, under the
// lock that additions take (as lockFileAtName takes it): the whole new file is written beside it under a name the
// plugin never loads, locked, flushed and renamed over it (ReplaceFileW on Windows, keeping the old file's
// attributes); then the name is read back and judged, and the old bytes are put back the same way when the bytes
// differ from the plan or the judge refuses. Returns the one message of the outcome: `done`, the planner's refusal,
// or a failure that says whether the file holds exactly the old bytes or exactly the new ones, or that this could
// not be told. The new file never stays behind under its own name.
OwnedMessage replaceUnderLock(FileSystem& fileSystem, const std::filesystem::path& path, const ReplacePlanner& planner,
                              const ReplaceJudge& judge, const OwnedMessage& done);

}  // namespace varnick
