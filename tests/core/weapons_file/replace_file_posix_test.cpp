// Replacing a weapons file with real faults and real rivals: a full disk, things other than a regular file at the
// name, and other processes saving and adding at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/platform/file_system.h"
#include "core/weapons_file/replace_file.h"
#include "core/weapons_file/result_actions.h"
#include "tests/core/child_process.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;
using test::namesIn;
using test::readBytes;
using test::TempDir;
using test::writeBytes;
using Names = std::vector<std::string>;

const OwnedMessage kChangedSinceOpening{MessageKind::Failure, "changed since it was opened"};
const OwnedMessage kJudgedWrong{MessageKind::Failure, "judged wrong"};

std::optional<OwnedMessage> approve(std::string_view) {
    return std::nullopt;
}
std::optional<OwnedMessage> refuse(std::string_view) {
    return kJudgedWrong;
}

// Saves the planned bytes over the file if it still holds the opened ones.
OwnedMessage save(const fs::path& path, const std::string& opened, const std::string& planned,
                  const ReplaceJudge& judge = approve) {
    return replaceUnderLock(
        platformFileSystem(), path,
        [&](std::string_view current) {
            return current == opened ? ReplacePlan{planned, {}} : ReplacePlan{"", kChangedSinceOpening};
        },
        judge, messages::kSaveDone);
}

std::string gunsOfSize(std::size_t size, const std::string& damage) {
    std::string text;
    for (int gun = 0; text.size() < size; ++gun)
        text += "G" + std::to_string(gun) + ":\n  Shooting:\n    Projectile_Damage: " + damage + "\n";
    return text;
}

// Runs the body in a child whose directory is a fresh tmpfs of the given size, a small disk that fills up; where
// mounting is not allowed, under a limit on the size of any file it writes instead. The report starts with "tmpfs "
// or "limit " accordingly.
std::string onSmallDisk(const fs::path& directory, std::size_t size, const std::function<std::string()>& body) {
    return test::runInChild([&] {
        const std::string options = "size=" + std::to_string(size);
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0) {
            return "tmpfs " + body();
        }
        ignoreWriteSignals();
        const rlimit limit{size, size};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
        return "limit " + body();
    });
}

// What a save left: its message, which bytes the file holds and what else the directory holds.
std::string outcomeOf(const OwnedMessage& message, const fs::path& path, const std::string& former,
                      const std::string& planned) {
    const std::string bytes = readBytes(path);
    std::string outcome = message.text + " | " + (bytes == former ? "former" : bytes == planned ? "planned" : "other");
    for (const std::string& name : namesIn(path.parent_path())) outcome += " | " + name;
    return outcome;
}

TEST(ReplaceFilePosix, AFullDiskLeavesTheOldBytesOrTheNewOnesAndSaysWhich) {
    constexpr std::size_t kDisk = 64 * 1024;
    struct Case {
        const char* name;
        std::size_t formerSize;
        std::size_t plannedSize;
        bool judgeRefuses;
        std::string expected;
        bool needsTmpfs;  // the case fills the disk as a whole, which a limit on each file cannot do
    };
    const Case cases[] = {
        {"the new file does not fit", 8 * 1024, 200 * 1024, false,
         std::string(messages::kSaveFailed.text) + " | former | defaultWeapons.yml", false},
        // The old file's blocks stay taken while the save holds it open, so the old bytes find no room again.
        {"the new file fits, the judge refuses, and the old bytes no longer fit", 36 * 1024, 20 * 1024, true,
         kJudgedWrong.text + "\r\n" + std::string(messages::kSaveLeftNew) + " | planned | defaultWeapons.yml", true},
    };
    std::string unmountable;
    for (const Case& testCase : cases) {
        TempDir directory;
        const fs::path weapons = directory.path() / "defaultWeapons.yml";
        const std::string former = gunsOfSize(testCase.formerSize, "4");
        const std::string planned = gunsOfSize(testCase.plannedSize, "5");
        const std::string report = onSmallDisk(directory.path(), kDisk, [&] {
            writeBytes(weapons, former);
            if (readBytes(weapons) != former) return std::string("the former file did not fit");
            return outcomeOf(save(weapons, former, planned, testCase.judgeRefuses ? refuse : approve), weapons, former,
                             planned);
        });
        if (report.rfind("limit ", 0) == 0 && testCase.needsTmpfs) {
            unmountable = testCase.name;
            continue;
        }
        EXPECT_EQ(report.substr(report.find(' ') + 1), testCase.expected) << testCase.name << ": " << report;
    }
    if (!unmountable.empty()) GTEST_SKIP() << "no tmpfs can be mounted here for: " << unmountable;
}

TEST(ReplaceFilePosix, OnlyARegularFileIsReplacedAndItKeepsItsPermissions) {
    const std::string former = "A: {}\n";
    const std::string planned = "A: {b: 1}\n";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> place;
        Message message;
        fs::file_type leftAtName;
    };
    const Case cases[] = {
        {"regular file", [&](const fs::path& path) { writeBytes(path, former); }, messages::kSaveDone,
         fs::file_type::regular},
        {"symlink to a regular file",
         [&](const fs::path& path) {
             writeBytes(fs::path(path) += ".target", former);
             fs::create_symlink(path.filename().string() + ".target", path);
         },
         messages::kSaveLinkedFile, fs::file_type::symlink},
        {"FIFO without a writer", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         messages::kSaveFailed, fs::file_type::fifo},
        {"directory", [](const fs::path& path) { fs::create_directory(path); }, messages::kSaveFailed,
         fs::file_type::directory},
        {"nothing", [](const fs::path&) {}, messages::kSaveFailed, fs::file_type::not_found},
    };
    for (const Case& testCase : cases) {
        TempDir directory;
        const fs::path weapons = directory.path() / "defaultWeapons.yml";
        testCase.place(weapons);
        const Names before = namesIn(directory.path());
        EXPECT_EQ(save(weapons, former, planned).text, testCase.message.text) << testCase.name;
        EXPECT_EQ(fs::symlink_status(weapons).type(), testCase.leftAtName) << testCase.name;
        EXPECT_EQ(namesIn(directory.path()), before) << testCase.name;
        if (testCase.leftAtName == fs::file_type::symlink) {
            EXPECT_EQ(readBytes(fs::path(weapons) += ".target"), former) << testCase.name;
        }
    }

    // The server may read the file as another user: the new file has the old one's permissions, not a temporary
    // file's.
    for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0666}}) {
        TempDir directory;
        const fs::path weapons = directory.path() / "defaultWeapons.yml";
        writeBytes(weapons, former);
        ASSERT_EQ(::chmod(weapons.c_str(), mode), 0);
        EXPECT_EQ(save(weapons, former, planned).text, messages::kSaveDone.text);
        struct stat status;
        ASSERT_EQ(::stat(weapons.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(readBytes(weapons), planned);
    }
}

// The count a saver's weapon holds, as each save writes it.
std::string counted(int count) {
    return "Saved:\r\n    Count: " + std::to_string(count) + "\r\n";
}

// Two copies of the program save the same weapon over and over, each from the bytes it read when it last opened the
// file, while a third adds guns to the file: no save is lost or applied to bytes it did not read, no addition is
// lost, and nothing but the file is left in the directory.
TEST(ReplaceFilePosix, TwoSaversAndAnAdderLoseNothing) {
    constexpr int kSavesEach = 25;
    constexpr int kAttemptsEach = 400;
    constexpr int kAdditions = 60;
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    writeBytes(weapons, counted(0));

    // Each saver reports every attempt: S saved, C refused because the file changed since it was read, B busy, X
    // anything else.
    std::vector<test::ReportingChild> savers;
    for (int saver = 0; saver < 2; ++saver) {
        savers.push_back(test::spawnReportingChild([&weapons] {
            std::string report;
            int saved = 0;
            for (int attempt = 0; attempt < kAttemptsEach && saved < kSavesEach; ++attempt) {
                const std::string opened = readBytes(weapons);
                const std::size_t at = opened.find("Count: ");
                if (at == std::string::npos) return report + "X(no count)";
                const std::size_t end = opened.find("\r\n", at);
                const int count = std::stoi(opened.substr(at + 7, end - at - 7));
                std::string planned = opened;
                planned.replace(at, end - at, "Count: " + std::to_string(count + 1));
                const std::string message = save(weapons, opened, planned).text;
                const char outcome = message == messages::kSaveDone.text    ? 'S'
                                     : message == kChangedSinceOpening.text ? 'C'
                                     : message == messages::kSaveBusy.text  ? 'B'
                                                                            : 'X';
                report += outcome;
                if (outcome == 'X') report += "(" + message + ")";
                saved += outcome == 'S';
            }
            return report;
        }));
    }
    const test::ReportingChild adder = test::spawnReportingChild([&weapons] {
        std::string report;
        for (int addition = 0; addition < kAdditions; ++addition) {
            test::RecordingDesktop desktop;
            addToWeaponsFile(test::gunNamed("Added" + std::to_string(addition)), desktop, weapons);
            const std::string& message = desktop.messages.size() == 1 ? desktop.messages[0] : "";
            report += message == messages::kAddDone.text ? 'D' : message == messages::kAddBusy.text ? 'B' : 'X';
            if (report.back() == 'X') report += "(" + message + ")";
        }
        return report;
    });

    int saves = 0;
    for (const test::ReportingChild& saver : savers) {
        const std::string report = test::collectReport(saver);
        EXPECT_EQ(report.find_first_not_of("SCB"), std::string::npos) << report;
        saves += static_cast<int>(std::count(report.begin(), report.end(), 'S'));
    }
    const std::string added = test::collectReport(adder);
    ASSERT_EQ(added.size(), static_cast<std::size_t>(kAdditions)) << added;
    EXPECT_EQ(added.find('X'), std::string::npos) << added;

    const std::string file = readBytes(weapons);
    EXPECT_GT(saves, 0);
    EXPECT_EQ(file.substr(0, counted(saves).size()), counted(saves)) << "a save was lost or applied twice";
    std::size_t expectedSize = counted(saves).size();
    for (int addition = 0; addition < kAdditions; ++addition) {
        const std::string bytes = test::gunNamed("Added" + std::to_string(addition));
        const bool reported = added[static_cast<std::size_t>(addition)] == 'D';
        EXPECT_EQ(file.find(bytes) != std::string::npos, reported) << addition;
        if (reported) expectedSize += bytes.size();
    }
    EXPECT_EQ(file.size(), expectedSize) << "bytes beyond the saves and the reported additions";
    EXPECT_EQ(namesIn(directory.path()), Names{"defaultWeapons.yml"});
}

}  // namespace
}  // namespace varnick
