// Replacing a weapons file on Windows: ReplaceFileW keeps what the old file was marked with, and the replace gets
// along with the handles other programs hold on the file.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/platform/file_system.h"
#include "core/weapons_file/replace_file.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;
using test::namesIn;
using test::readBytes;
using test::TempDir;
using test::writeBytes;
using Names = std::vector<std::string>;

const std::string kFormer = "AK47:\r\n    Shooting:\r\n        Projectile_Damage: 4\r\n";
const std::string kPlanned = "AK47:\r\n    Shooting:\r\n        Projectile_Damage: 5\r\n";

OwnedMessage save(const fs::path& path) {
    return replaceUnderLock(
        platformFileSystem(), path,
        [](std::string_view current) {
            return current == kFormer ? ReplacePlan{kPlanned, {}}
                                      : ReplacePlan{"", {MessageKind::Failure, "changed since it was opened"}};
        },
        [](std::string_view) { return std::nullopt; }, messages::kSaveDone);
}

// Reads a handle's whole file from its start.
std::string readThrough(HANDLE handle) {
    std::string bytes;
    char buffer[4096];
    OVERLAPPED position = {};
    DWORD got = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &got, &position) && got > 0) {
        bytes.append(buffer, got);
        position.Offset += got;
    }
    return bytes;
}

TEST(ReplaceFileWin32, TheFileKeepsItsHiddenMarkAndAReadOnlyFileIsNotReplaced) {
    struct Case {
        const char* name;
        DWORD marks;
        Message message;
        std::string expected;
    };
    const Case cases[] = {
        {"hidden", FILE_ATTRIBUTE_HIDDEN, messages::kSaveDone, kPlanned},
        {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, messages::kSaveDone, kPlanned},
        {"read-only", FILE_ATTRIBUTE_READONLY, messages::kSaveFailed, kFormer},
    };
    for (const Case& testCase : cases) {
        TempDir directory;
        const fs::path weapons = directory.path() / "defaultWeapons.yml";
        writeBytes(weapons, kFormer);
        ASSERT_TRUE(SetFileAttributesW(weapons.c_str(), testCase.marks)) << testCase.name;
        EXPECT_EQ(save(weapons).text, testCase.message.text) << testCase.name;
        const DWORD marks = GetFileAttributesW(weapons.c_str());
        const DWORD watched = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
        EXPECT_EQ(marks & watched, testCase.marks) << testCase.name;
        SetFileAttributesW(weapons.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(readBytes(weapons), testCase.expected) << testCase.name;
        EXPECT_EQ(namesIn(directory.path()), Names{"defaultWeapons.yml"}) << testCase.name;
    }
}

// A program that holds the file open and shares its deletion (a waiting addition of another copy, an editor) does
// not stop the save and goes on reading the old bytes; one that does not share it (a Java server reading the file)
// makes the save fail with the file left as it was.
TEST(ReplaceFileWin32, AHandleOpenElsewhereLetsTheSaveThroughOnlyIfItSharesDeletion) {
    struct Case {
        const char* name;
        DWORD sharing;
        Message message;
        std::string expected;
    };
    const Case cases[] = {
        {"sharing deletion", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, messages::kSaveDone, kPlanned},
        {"not sharing deletion", FILE_SHARE_READ | FILE_SHARE_WRITE, messages::kSaveFailed, kFormer},
    };
    for (const Case& testCase : cases) {
        TempDir directory;
        const fs::path weapons = directory.path() / "defaultWeapons.yml";
        writeBytes(weapons, kFormer);
        const HANDLE other = CreateFileW(weapons.c_str(), GENERIC_READ, testCase.sharing, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE) << testCase.name;
        EXPECT_EQ(save(weapons).text, testCase.message.text) << testCase.name;
        EXPECT_EQ(readThrough(other), kFormer) << testCase.name;
        CloseHandle(other);
        EXPECT_EQ(readBytes(weapons), testCase.expected) << testCase.name;
        EXPECT_EQ(namesIn(directory.path()), Names{"defaultWeapons.yml"}) << testCase.name;
    }
}

}  // namespace
}  // namespace varnick
