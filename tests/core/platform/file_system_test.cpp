/*
 * Tests the platform file helpers against real files in a fresh TempDir. regularFileHolds must
 * accept only a regular file whose bytes match exactly. placeFile must leave an equal file
 * untouched, swap anything else in by rename, and refuse FIFOs and directories. ignoreWriteSignals
 * is run in a forked child so that SIGPIPE and SIGXFSZ turn into write errors there. A lock
 * already held on the weapons file must make addToWeaponsFile report busy and leave the file as it
 * was.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/platform/file_system.h"
#include "core/weapons_file/result_actions.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The s suffix keeps the bytes after the embedded NUL. A std::string built from a plain char
// pointer would stop at the NUL, so these tests would not notice a comparison that ends there.
const std::string kCarried = "carried library bytes\0with a NUL"s;

// lstat reports the inode of the name itself, not of what a link points to. The result is 0 when
// the name is missing. Comparing inodes tells a rename apart from a rewrite in place.
ino_t inodeOf(const fs::path& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Every case puts something different at the same name. Only a regular file with exactly the
// carried bytes may count as holding them.
TEST(RegularFileHolds, OnlyARegularFileWithExactlyTheBytes) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> place;
        bool expected;
    };
    // Each lambda builds its own kind of entry at the path. Every case except "equal file" must be
    // refused.
    const Case cases[] = {
        {"equal file", [](const fs::path& path) { writeBytes(path, kCarried); }, true},
        {"missing", [](const fs::path&) {}, false},
        {"cut short", [](const fs::path& path) { writeBytes(path, kCarried.substr(0, 5)); }, false},
        {"longer", [](const fs::path& path) { writeBytes(path, kCarried + "x"); }, false},
        {"same size, one byte differs",
         [](const fs::path& path) {
             std::string changed = kCarried;
             // Flipping the lowest bit of the last byte keeps the size the same and changes only a
             // byte after the NUL. A check that compared only sizes, or stopped at the NUL, would
             // pass this case.
             changed.back() ^= 1;
             writeBytes(path, changed);
         },
         false},
        {"symlink to an equal file",
         [](const fs::path& path) {
             // += on a copy appends ".target" to the file name itself, giving "jedata.dll.target"
             // beside it. The link points at a file with equal bytes, yet it must still be refused
             // because the name is a link.
             writeBytes(fs::path(path) += ".target", kCarried);
             fs::create_symlink(fs::path(path) += ".target", path);
         },
         false},
        {"FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false},
        {"directory", [](const fs::path& path) { fs::create_directory(path); }, false},
    };
    // A fresh TempDir for each case keeps one case's entry from being seen by the next.
    for (const Case& testCase : cases) {
        TempDir directory;
        const fs::path path = directory.path() / "jedata.dll";
        testCase.place(path);
        EXPECT_EQ(regularFileHolds(path, kCarried), testCase.expected) << testCase.name;
    }
}

// The test goes through three steps: placing into an empty directory, placing over an equal file,
// and placing over a different file that is still open.
TEST(PlaceFile, LeavesAnEqualFileAloneAndReplacesAnythingElseByRename) {
    TempDir directory;
    const fs::path path = directory.path() / "jedata.dll";

    ASSERT_TRUE(placeFile(path, kCarried));
    EXPECT_EQ(readBytes(path), kCarried);

    // An equal file is not written at all: same inode, same time of last change.
    const ino_t placed = inodeOf(path);
    // Setting the time of last change an hour back means any write would show, because a write
    // stamps the current time.
    const fs::file_time_type changed = fs::last_write_time(path) - std::chrono::hours(1);
    fs::last_write_time(path, changed);
    ASSERT_TRUE(placeFile(path, kCarried));
    // The same inode shows that no rename happened. The unchanged time shows that the file was not
    // rewritten in place.
    EXPECT_EQ(inodeOf(path), placed);
    EXPECT_EQ(fs::last_write_time(path), changed);

    // A different file is replaced, never rewritten: a reader that had it open (a running copy that mapped the
    // library) still sees the former bytes whole.
    writeBytes(path, std::string(3 * kCarried.size(), 'x'));
    // The stream is opened before placeFile runs. After a rename it still reads the old inode.
    // After a rewrite in place it would see the new bytes or a truncated mix.
    std::ifstream runningCopy(path, std::ios::binary);
    ASSERT_TRUE(placeFile(path, kCarried));
    EXPECT_EQ(readBytes(path), kCarried);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(runningCopy), std::istreambuf_iterator<char>()),
              std::string(3 * kCarried.size(), 'x'));
    // A count of exactly one entry means the temporary sibling used for the rename was moved into
    // place or removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(PlaceFile, ReplacesASymlinkAndNeverOpensOtherKindsOfFile) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> place;
        bool placed;
        fs::file_type leftAtName;
    };
    // The two link cases end with a regular file in place of the link. The FIFO and the directory
    // must stay as they are and placeFile must return false.
    const Case cases[] = {
        {"symlink to a file elsewhere",
         [](const fs::path& path) {
             writeBytes(fs::path(path) += ".target", "someone else's file");
             fs::create_symlink(fs::path(path) += ".target", path);
         },
         true, fs::file_type::regular},
        {"dangling symlink", [](const fs::path& path) { fs::create_symlink("nowhere", path); }, true,
         fs::file_type::regular},
        {"FIFO without a reader", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false,
         fs::file_type::fifo},
        {"directory", [](const fs::path& path) { fs::create_directory(path); }, false, fs::file_type::directory},
    };
    for (const Case& testCase : cases) {
        TempDir directory;
        const fs::path path = directory.path() / "jedata.dll";
        testCase.place(path);
        EXPECT_EQ(placeFile(path, kCarried), testCase.placed) << testCase.name;
        // symlink_status does not follow links, so it checks what now stands at the name itself.
        EXPECT_EQ(fs::symlink_status(path).type(), testCase.leftAtName) << testCase.name;
        EXPECT_EQ(regularFileHolds(path, kCarried), testCase.placed) << testCase.name;
        const fs::path target = fs::path(path) += ".target";
        // Only the first case creates the target. Its bytes must survive, which shows the link was
        // replaced and not written through.
        if (fs::exists(target)) {
            EXPECT_EQ(readBytes(target), "someone else's file") << testCase.name;
        }
    }
}

// Without the signals ignored, either write below kills the process; with them ignored each fails with its error.
TEST(IgnoreWriteSignals, ASizeLimitAndAClosedPipeFailTheWriteInsteadOfKilling) {
    TempDir directory;
    const fs::path path = directory.path() / "limited";
    // Forking keeps the ignored signals and the RLIMIT_FSIZE limit inside the child, away from the
    // test runner.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports each failed step by its own exit code from 10 to 15, using _exit so that
    // nothing of the test framework's exit handling runs in the copy.
    if (child == 0) {
        ignoreWriteSignals();
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(10);
        ::close(ends[0]);
        if (::write(ends[1], "x", 1) != -1 || errno != EPIPE) ::_exit(11);
        // Soft and hard limits are both 8 bytes. The eight-byte write fills the file exactly to
        // the limit, and the ninth byte would pass it, which raises SIGXFSZ or fails with EFBIG.
        const rlimit limit{8, 8};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(12);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) ::_exit(13);
        if (::write(fd, "12345678", 8) != 8) ::_exit(14);
        if (::write(fd, "9", 1) != -1 || errno != EFBIG) ::_exit(15);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // If the child did not exit normally, a signal killed it, and the message names that signal.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A lock held by another open of the file (as another running copy holds it) makes the addition wait for it and
// then refuse, leaving the file as it was.
TEST(PlatformFileSystem, AHeldLockRefusesTheAdditionAfterWaiting) {
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    writeBytes(weapons, "A: 1\r\n");
    // The test holds its own open of the file, the way another running copy would. A flock lock
    // belongs to the open file description, so the addition's own open conflicts with it.
    const int holder = ::open(weapons.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    test::RecordingDesktop desktop;
    addToWeaponsFile(test::gunNamed("M4A1"), desktop, weapons);
    // Exactly one message, kAddBusy, and the original bytes show the addition gave up without
    // writing.
    EXPECT_EQ(desktop.messages, std::vector<std::string>{std::string(messages::kAddBusy.text)});
    EXPECT_EQ(readBytes(weapons), "A: 1\r\n");

    ::close(holder);
    test::RecordingDesktop afterRelease;
    // The same addition now succeeds, which shows the earlier refusal came from the lock alone.
    addToWeaponsFile(test::gunNamed("M4A1"), afterRelease, weapons);
    EXPECT_EQ(afterRelease.messages, std::vector<std::string>{std::string(messages::kAddDone.text)});
}

}  // namespace
}  // namespace varnick
