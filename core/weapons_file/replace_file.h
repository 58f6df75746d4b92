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
using ReplacePlanner = std::function<ReplacePlan(std::string_view currentBytes)>;
// Judges the bytes read back from the file after the rename; returns a failure message to put the old bytes back.
using ReplaceJudge = std::function<std::optional<OwnedMessage>(std::string_view writtenBytes)>;
// Replaces the existing file at the path with what the planner decides, under the lock that additions take: the
// whole new file is written beside it, flushed and renamed over it (ReplaceFile on Windows, keeping the old file's
// attributes); then it is read back and judged, and the old bytes put back when the judge refuses. Returns the one
// message of the outcome, which says whether the file holds the old bytes or the new ones.
OwnedMessage replaceUnderLock(FileSystem& fileSystem, const std::filesystem::path& path, const ReplacePlanner& planner,
                              const ReplaceJudge& judge, const OwnedMessage& done);

}  // namespace varnick
