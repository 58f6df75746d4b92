// Replacing a weapons file whole through the file-system seam, with a fault at each step; these run on Linux and,
// against the Windows half of the seam, under wine.
#include "core/weapons_file/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/messages.h"
#include "core/platform/file_system.h"
#include "core/weapons_file/result_actions.h"
#include "tests/core/fault_file_system.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;
using test::Fault;
using test::FaultFileSystem;
using test::namesIn;
using test::readBytes;
using test::Step;
using test::TempDir;
using test::writeBytes;
using Kind = Fault::Kind;

const std::string kFormer = "AK47:\r\n    Shooting:\r\n        Projectile_Damage: 1.5\r\n# kept comment\r\nM4: {}\r\n";
const std::string kPlanned = "AK47:\r\n    Shooting:\r\n        Projectile_Damage: 2\r\n# kept comment\r\nM4: {}\r\n";
const OwnedMessage kChangedSinceOpening{MessageKind::Failure, "changed since it was opened"};
const OwnedMessage kJudgedWrong{MessageKind::Failure, "judged wrong"};

// What a save plans: the planned bytes when the file still holds the bytes read at opening, else a refusal.
ReplacePlan planOver(std::string_view opened, std::string_view current, const std::string& planned = kPlanned) {
    if (current != opened) return {"", kChangedSinceOpening};
    return {planned, {}};
}

std::string failure(const Message& why, std::string_view state) {
    return std::string(why.text) + "\r\n" + std::string(state);
}

void appendAsAnotherWriter(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Another program saving the file the way most editors do: a new file put at the name. The old file is moved aside
// first, as ReplaceFile does, since Windows renames nothing over a name whose file is open.
void replaceByRename(const fs::path& path, std::string_view bytes) {
    const fs::path temporary = fs::path(path) += ".new";
    const fs::path aside = fs::path(path) += ".old";
    writeBytes(temporary, bytes);
    fs::rename(path, aside);
    fs::rename(temporary, path);
    fs::remove(aside);
}

TEST(ReplaceFile, EveryFaultEndsWithTheOldOrTheNewBytesAndAMessageSayingWhich) {
    const std::string other = "# another writer's line\r\n";
    const std::string replacement = "B: {}\r\n";
    fs::path weapons;  // the file of the case being run, for the other writer's actions
    const auto otherAppends = [&weapons, &other] { appendAsAnotherWriter(weapons, other); };
    const auto otherReplaces = [&weapons, &replacement] { replaceByRename(weapons, replacement); };

    // A save calls, in order: Open, Lock, Status, Identity, Status, Read (twice) for the file; Create, Lock, Status,
    // Append, Sync, Replace for the new file; Open, Status, Status, Read (twice) to read it back. Putting the old
    // bytes back calls the last two groups again.
    constexpr int kReadBack = 3;
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        bool judgeRefuses;
        std::string message;
        std::string expected;
    };
    const Case cases[] = {
        {"no fault", {}, false, std::string(messages::kSaveDone.text), kPlanned},
        {"open fails", {{Step::Open, 1}}, false, std::string(messages::kSaveFailed.text), kFormer},
        {"another program holds the lock",
         {{Step::Lock, 1, Kind::Busy}},
         false,
         std::string(messages::kSaveBusy.text),
         kFormer},
        {"lock fails", {{Step::Lock, 1}}, false, std::string(messages::kSaveFailed.text), kFormer},
        {"reading the file fails", {{Step::Read, 1}}, false, std::string(messages::kSaveFailed.text), kFormer},
        {"another writer appends after opening, before the lock: the planner refuses",
         {{Step::Lock, 1, Kind::None, otherAppends}},
         false,
         kChangedSinceOpening.text,
         kFormer + other},
        {"another program renames a file over the name before the lock: the planner sees that file",
         {{Step::Lock, 1, Kind::None, otherReplaces}},
         false,
         kChangedSinceOpening.text,
         replacement},
        {"making the new file fails", {{Step::Create, 1}}, false, std::string(messages::kSaveFailed.text), kFormer},
        {"locking the new file fails", {{Step::Lock, 2}}, false, std::string(messages::kSaveFailed.text), kFormer},
        {"writing fails", {{Step::Append, 1}}, false, std::string(messages::kSaveFailed.text), kFormer},
        {"writing stops halfway, then fails (full disk)",
         {{Step::Append, 1, Kind::Short}, {Step::Append, 2}},
         false,
         std::string(messages::kSaveFailed.text),
         kFormer},
        {"writing in two pieces succeeds",
         {{Step::Append, 1, Kind::Short}},
         false,
         std::string(messages::kSaveDone.text),
         kPlanned},
        {"flushing fails", {{Step::Sync, 1}}, false, std::string(messages::kSaveFailed.text), kFormer},
        {"the rename fails", {{Step::Replace, 1}}, false, std::string(messages::kSaveFailed.text), kFormer},
        {"the rename is not known to last: the old bytes go back",
         {{Step::Replace, 1, Kind::Unsure}},
         false,
         failure(messages::kSaveUnfinished, messages::kSavePutBack),
         kFormer},
        {"opening the name to read it back fails: the old bytes go back",
         {{Step::Open, 2}},
         false,
         failure(messages::kSaveReadBackFailed, messages::kSavePutBack),
         kFormer},
        {"reading back fails: the old bytes go back",
         {{Step::Read, kReadBack}},
         false,
         failure(messages::kSaveReadBackFailed, messages::kSavePutBack),
         kFormer},
        {"the bytes read back differ: the old bytes go back",
         {{Step::Read, kReadBack, Kind::Corrupt}},
         false,
         failure(messages::kSaveReadBackDiffers, messages::kSavePutBack),
         kFormer},
        {"the judge refuses: the old bytes go back",
         {},
         true,
         failure(kJudgedWrong.view(), messages::kSavePutBack),
         kFormer},
        {"the judge refuses and writing the old bytes fails: the new bytes stay",
         {{Step::Append, 2}},
         true,
         failure(kJudgedWrong.view(), messages::kSaveLeftNew),
         kPlanned},
        {"the judge refuses and the rename back fails: the new bytes stay",
         {{Step::Replace, 2}},
         true,
         failure(kJudgedWrong.view(), messages::kSaveLeftNew),
         kPlanned},
        {"reading back fails and so does the rename back: what the name holds is not known",
         {{Step::Read, kReadBack}, {Step::Replace, 2}},
         false,
         failure(messages::kSaveReadBackFailed, messages::kSaveLeftUnknown),
         kPlanned},
        {"the judge refuses and reading back the old bytes fails: what the name holds is not known",
         {{Step::Open, 3}},
         true,
         failure(kJudgedWrong.view(), messages::kSaveLeftUnknown),
         kFormer},
        {"another program renames its file over ours before the read-back: its file stays",
         {{Step::Open, 2, Kind::None, otherReplaces}},
         false,
         failure(messages::kSaveReadBackFailed, messages::kSaveLeftUnknown),
         replacement},
    };
    for (const Case& testCase : cases) {
        TempDir directory;
        weapons = directory.path() / "defaultWeapons.yml";
        writeBytes(weapons, kFormer);
        FaultFileSystem fileSystem(testCase.faults);
        const std::string opened = readBytes(weapons);
        const auto planner = [&opened](std::string_view current) { return planOver(opened, current); };
        const auto judge = [&testCase](std::string_view written) -> std::optional<OwnedMessage> {
            EXPECT_EQ(written, kPlanned) << testCase.name;
            if (testCase.judgeRefuses) return kJudgedWrong;
            return std::nullopt;
        };
        const OwnedMessage outcome = replaceUnderLock(fileSystem, weapons, planner, judge, messages::kSaveDone);
        EXPECT_EQ(outcome.text, testCase.message) << testCase.name;
        EXPECT_EQ(outcome.kind,
                  testCase.message == messages::kSaveDone.text ? MessageKind::Success : MessageKind::Failure)
            << testCase.name;
        EXPECT_EQ(readBytes(weapons), testCase.expected) << testCase.name;
        EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"defaultWeapons.yml"}) << testCase.name;
    }
}

TEST(ReplaceFile, APlannerThatRefusesLeavesTheFileAloneAndMakesNothing) {
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    writeBytes(weapons, kFormer);
    FaultFileSystem fileSystem({});
    std::string seen;
    const OwnedMessage outcome = replaceUnderLock(
        fileSystem, weapons,
        [&seen](std::string_view current) {
            seen = current;
            return ReplacePlan{"", kChangedSinceOpening};
        },
        [](std::string_view) { return std::nullopt; }, messages::kSaveDone);
    EXPECT_EQ(outcome.text, kChangedSinceOpening.text);
    EXPECT_EQ(seen, kFormer);
    EXPECT_EQ(readBytes(weapons), kFormer);
    EXPECT_EQ(fileSystem.calls(Step::Create), 0);
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"defaultWeapons.yml"});
}

// A file larger than one read, so that reading it whole and writing it whole each take several pieces.
TEST(ReplaceFile, ALargeFileIsReadAndWrittenWhole) {
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    std::string former;
    for (int gun = 0; former.size() < 300 * 1024; ++gun)
        former += "G" + std::to_string(gun) + ":\r\n    Shooting:\r\n        Projectile_Damage: 4\r\n";
    std::string planned = former;
    planned.replace(planned.find("Damage: 4"), 9, "Damage: 12");
    writeBytes(weapons, former);
    const OwnedMessage outcome = replaceUnderLock(
        platformFileSystem(), weapons, [&](std::string_view current) { return planOver(former, current, planned); },
        [](std::string_view) { return std::nullopt; }, messages::kSaveDone);
    EXPECT_EQ(outcome.text, messages::kSaveDone.text);
    EXPECT_EQ(readBytes(weapons), planned);
}

// An addition that opened the file just before a save renamed a new file over it waits for the lock, then finds the
// name holding another file and adds to that one: nothing goes into the old file, which no longer has a name.
TEST(ReplaceFile, AnAdditionWaitingWhileASaveReplacesTheFileAddsToTheNewFile) {
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    const std::string former = "AK47:\r\n    Item_Information:\r\n        Item_Type: 418\r\n";
    const std::string planned = "AK47:\r\n    Item_Information:\r\n        Item_Type: 419\r\n";
    writeBytes(weapons, former);

    std::promise<void> adderOpened;
    FaultFileSystem adderFileSystem({{Step::Lock, 1, Kind::None, [&adderOpened] { adderOpened.set_value(); }}});
    test::RecordingDesktop adderDesktop;
    std::thread adder;
    // The save starts the addition once its new file is written and waits until the addition has opened the old file,
    // then renames.
    FaultFileSystem saverFileSystem({{Step::Replace, 1, Kind::None, [&] {
                                          adder = std::thread([&] {
                                              addToWeaponsFile(test::gunNamed("M4A1"), adderDesktop, weapons,
                                                               adderFileSystem, test::kUtf8Server);
                                          });
                                          adderOpened.get_future().wait();
                                      }}});
    const OwnedMessage saved = replaceUnderLock(
        saverFileSystem, weapons, [&](std::string_view current) { return planOver(former, current, planned); },
        [](std::string_view) { return std::nullopt; }, messages::kSaveDone);
    ASSERT_TRUE(adder.joinable());
    adder.join();

    EXPECT_EQ(saved.text, messages::kSaveDone.text);
    EXPECT_EQ(adderDesktop.messages, std::vector<std::string>{std::string(messages::kAddDone.text)});
    EXPECT_EQ(adderFileSystem.calls(Step::Open), 2) << "the addition opened the name once again";
    EXPECT_EQ(readBytes(weapons), planned + test::gunNamed("M4A1"));
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"defaultWeapons.yml"});
}

}  // namespace
}  // namespace varnick
