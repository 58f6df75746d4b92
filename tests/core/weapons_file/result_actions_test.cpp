/*
 * Tests the two result actions, copyResult and addToWeaponsFile, by running each against a
 * RecordingDesktop and checking the messages it shows, the message kinds and the clipboard.
 * Definitions come from the gunNamed, addableGun and buildGunDefinition helpers. For additions,
 * the tests then compare the weapons file byte for byte with what is expected. Some tests switch
 * the current directory into a temporary server folder so that the relative weaponsFilePath and
 * the server's log resolve there. Others pass an explicit path, file system and ServerFacts to
 * pick the file and the charset. The size-limit tests run the addition in a child process, so that
 * setrlimit and ignored signals never reach the test runner.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/messages.h"
#include "core/platform/file_system.h"
#include "core/plugin/gun_nodes.h"
#include "core/plugin/plugin_values.h"
#include "core/text/encoding.h"
#include "core/weapons_file/locked_append.h"
#include "core/weapons_file/result_actions.h"
#include "tests/core/child_process.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;
using test::addableGun;
using test::gbk;
using test::gunNamed;
using test::readBytes;
using test::RecordingDesktop;
using test::TempDir;
using test::valueRefusal;
using test::writeBytes;

using Messages = std::vector<std::string>;

// Three independent desktops: a normal copy, an empty result, and a clipboard that cannot be
// taken.
TEST(CopyResult, PutsTheWholeTextOnTheClipboardOrRefuses) {
    const std::string definition = gunNamed("M4A1");
    {
        RecordingDesktop desktop;
        copyResult(definition, desktop);
        EXPECT_EQ(desktop.clipboard, definition);
        EXPECT_EQ(desktop.messages, Messages{std::string(messages::kCopyDone.text)});
    }
    {
        RecordingDesktop desktop;
        // Seeding the clipboard shows that an empty result leaves what was there before instead of
        // clearing it.
        desktop.clipboard = "former";
        copyResult("", desktop);
        EXPECT_EQ(desktop.clipboard, "former");
        EXPECT_EQ(desktop.messages, Messages{std::string(messages::kCopyNothingGenerated.text)});
    }
    {
        RecordingDesktop desktop;
        // With the clipboard unavailable, the clipboard stays nullopt, which proves nothing was
        // written to it.
        desktop.clipboardAvailable = false;
        copyResult(definition, desktop);
        EXPECT_EQ(desktop.clipboard, std::nullopt);
        EXPECT_EQ(desktop.messages, Messages{std::string(messages::kCopyClipboardBusy.text)});
    }
}

TEST(CopyResult, CopiesAValueThePluginWouldMisreadAndSaysWhichOne) {
    GunValues values = addableGun();
    values["Shooting.Projectile_Damage"] = "4.5";
    values["Shooting.Bullet_Spread"] = "1,5";  // later in the Tab order: the message names one field only
    const std::string definition = buildGunDefinition(values);
    RecordingDesktop desktop;
    copyResult(definition, desktop);
    EXPECT_EQ(desktop.clipboard, definition);
    // The warning is joined to the success text after a CR LF, and its sentence is filled with the
    // field's label, the offending value "4.5" and what the plugin makes of it.
    EXPECT_EQ(desktop.messages,
              Messages{std::string(messages::kCopyDone.text) + "\r\n" + std::string(messages::kCopyWarning) +
                       fillParts(messages::values::kNotWholeNumber, {"枪械威力", "4.5", "枪没有伤害"})});
    // The warning does not change the kind: exactly one Success entry is recorded.
    EXPECT_EQ(desktop.kinds, std::vector<MessageKind>{MessageKind::Success});
}

// The server in the current directory, told by its log, decides which sound names the plugin plays: the copy warns
// of what the addition refuses.
TEST(ResultActions, TheServersVersionDecidesTheSoundNames) {
    GunValues values = addableGun();
    values["Shooting.Sounds_Shoot"] = "ENTITY_SHULKER_SHOOT-1-2-0";  // a 1.9 name that 1.8.8 cannot play
    const std::string definition = buildGunDefinition(values);
    const std::string sentence =
        fillParts(messages::values::kSoundNameOnVersion,
                  {nodeLabel(*findGunNode("Shooting.Sounds_Shoot")), "ENTITY_SHULKER_SHOOT", "1.8.8"});
    // Each version gets a fresh server folder whose logs/latest.log names that version, so only
    // the log differs between the two runs.
    for (const std::string version : {"1.8.8", "1.12.2"}) {
        TempDir server;
        fs::create_directories(server.path() / "logs");
        writeBytes(server.path() / "logs" / "latest.log",
                   "[12:00:01] [Server thread/INFO]: Starting minecraft server version " + version + "\r\n");
        const fs::path weapons = server.path() / weaponsFilePath();
        fs::create_directories(weapons.parent_path());
        writeBytes(weapons, "A: 1\r\n");
        // While inServer lives, relative paths resolve inside the temporary server, so copyResult
        // and the three-argument-free addToWeaponsFile read this log and this weapons file.
        const test::CurrentDirectory inServer(server.path());
        const bool old = version == "1.8.8";
        RecordingDesktop copied;
        copyResult(definition, copied);
        EXPECT_EQ(copied.messages, Messages{std::string(messages::kCopyDone.text) +
                                            (old ? "\r\n" + std::string(messages::kCopyWarning) + sentence : "")})
            << version;
        RecordingDesktop added;
        // On 1.8.8 the addition is refused with the same sentence as the copy warning followed by
        // kNotWritten, and the file keeps "A: 1\r\n". On 1.12.2 it reports kAddDone and the
        // definition follows the old bytes.
        addToWeaponsFile(definition, added);
        EXPECT_EQ(added.messages,
                  Messages{old ? sentence + std::string(messages::kNotWritten) : std::string(messages::kAddDone.text)})
            << version;
        EXPECT_EQ(readBytes(weapons), "A: 1\r\n" + (old ? std::string() : definition)) << version;
    }
}

TEST(WeaponsFilePath, IsRelativeToTheCurrentDirectory) {
    // The path is fixed and relative, so the file that is used depends on the process's current
    // directory.
    EXPECT_EQ(weaponsFilePath(), fs::path("plugins") / "CrackShot" / "weapons" / "defaultWeapons.yml");
    EXPECT_TRUE(weaponsFilePath().is_relative());
}

TEST(AddToWeaponsFile, MissingFileIsReportedAndNothingIsCreated) {
    TempDir server;
    fs::create_directories(server.path() / "plugins" / "CrackShot");  // plugin folder without its weapons folder
    const test::CurrentDirectory inServer(server.path());
    // An empty text is reported as nothing generated before the file's absence matters, while a
    // real definition reports the missing weapons file.
    for (const std::string& text : {gunNamed("M4A1"), std::string()}) {
        RecordingDesktop desktop;
        addToWeaponsFile(text, desktop);
        EXPECT_EQ(desktop.messages, Messages{std::string(text.empty() ? messages::kAddNothingGenerated.text
                                                                      : messages::kAddNoWeaponsFile.text)});
        EXPECT_FALSE(fs::exists(server.path() / "plugins" / "CrackShot" / "weapons"));
    }
    // After both attempts the CrackShot folder is still empty, so neither the weapons folder nor
    // the file is created.
    EXPECT_EQ(std::distance(fs::directory_iterator(server.path() / "plugins" / "CrackShot"), fs::directory_iterator()),
              0);
}

TEST(AddToWeaponsFile, UsesTheDefaultPathUnderTheCurrentDirectory) {
    TempDir server;
    const fs::path weapons = server.path() / weaponsFilePath();
    fs::create_directories(weapons.parent_path());
    writeBytes(weapons, "A:\r\n    b: 1");
    RecordingDesktop desktop;
    {
        const test::CurrentDirectory inServer(server.path());
        addToWeaponsFile(gunNamed("M4A1"), desktop);
    }
    EXPECT_EQ(desktop.messages, Messages{std::string(messages::kAddDone.text)});
    // The file had no final line end, and the definition is appended directly after "b: 1" with no
    // bytes added in between.
    EXPECT_EQ(readBytes(weapons), "A:\r\n    b: 1" + gunNamed("M4A1"));
}

// These run on Linux, where a server reads UTF-8 unless given as one that reads code page 936.
TEST(AddToWeaponsFile, AppendsAfterTheLastByteInTheServersCharset) {
    struct Case {
        const char* name;
        std::string former;
        std::vector<std::string> additions;  // UTF-8 result texts, added one after the other
        std::string expected;
        std::optional<ServerFacts> server = std::nullopt;
    };
    const std::string chinese = gunNamed("大狙");
    const std::string emoji = gunNamed("M4A1\xF0\x9F\x98\x80");
    // In every case, the expected file is the former bytes unchanged, followed by each addition in
    // order. An addition is converted to code page 936 only when the case supplies
    // kCodePage936Server; a byte-order mark or a UTF-8 file keeps UTF-8.
    const Case cases[] = {
        {"file without a final line end", "A:\r\n    b: 1", {gunNamed("M4A1")}, "A:\r\n    b: 1" + gunNamed("M4A1")},
        {"file with a final CR LF", "A:\r\n    b: 1\r\n", {gunNamed("M4A1")}, "A:\r\n    b: 1\r\n" + gunNamed("M4A1")},
        {"empty file", "", {gunNamed("M4A1")}, gunNamed("M4A1")},
        {"two additions in a row",
         "A: 1",
         {gunNamed("M4A1"), gunNamed("AK47")},
         "A: 1" + gunNamed("M4A1") + gunNamed("AK47")},
        {"two weapons in one text",
         "A: 1",
         {gunNamed("M4A1") + gunNamed("AK47")},
         "A: 1" + gunNamed("M4A1") + gunNamed("AK47")},
        {"Chinese into an ASCII file as UTF-8", "A: 1", {chinese}, "A: 1" + chinese},
        {"ASCII into a code page 936 file as code page 936",
         "A: \"" + gbk("使用") + "\"",
         {gunNamed("M4A1")},
         "A: \"" + gbk("使用") + "\"" + gbk(gunNamed("M4A1")),
         test::kCodePage936Server},
        {"Chinese into a code page 936 file",
         "A: \"" + gbk("使用") + "\"",
         {chinese},
         "A: \"" + gbk("使用") + "\"" + gbk(chinese),
         test::kCodePage936Server},
        {"Chinese into an ASCII file as code page 936",
         "A: 1",
         {chinese},
         "A: 1" + gbk(chinese),
         test::kCodePage936Server},
        {"Chinese into a UTF-8 file as UTF-8", "A: \"使用\"", {chinese}, "A: \"使用\"" + chinese},
        {"file with a byte-order mark takes UTF-8",
         "\xEF\xBB\xBF"
         "A: 1",
         {chinese},
         "\xEF\xBB\xBF"
         "A: 1" +
             chinese},
        {"UTF-8 file holds what code page 936 cannot", "A: \"使用\"", {emoji}, "A: \"使用\"" + emoji},
        {"a name held only indented is no duplicate",
         "A:\r\n    M4A1: 1",
         {gunNamed("M4A1")},
         "A:\r\n    M4A1: 1" + gunNamed("M4A1")},
        {"quote inside a plain name", "A: 1", {gunNamed("M4A1\"x")}, "A: 1" + gunNamed("M4A1\"x")},
    };
    // Each case starts from a fresh file, and every addition in it must report kAddDone on its own
    // desktop.
    for (const Case& testCase : cases) {
        TempDir directory;
        const fs::path weapons = directory.path() / "defaultWeapons.yml";
        writeBytes(weapons, testCase.former);
        for (const std::string& addition : testCase.additions) {
            RecordingDesktop desktop;
            // The explicit path, file system and server facts bypass the current directory and the
            // server log.
            addToWeaponsFile(addition, desktop, weapons, platformFileSystem(), testCase.server);
            EXPECT_EQ(desktop.messages, Messages{std::string(messages::kAddDone.text)}) << testCase.name;
        }
        EXPECT_EQ(readBytes(weapons), testCase.expected) << testCase.name;
    }
}

TEST(AddToWeaponsFile, ChineseTakesTwoBytesACharacterInCodePage936) {
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    const std::string former = "A: \"" + gbk("使用") + "\"";
    writeBytes(weapons, former);
    RecordingDesktop desktop;
    addToWeaponsFile(gunNamed("大狙"), desktop, weapons, platformFileSystem(), test::kCodePage936Server);
    // The death message holds five Chinese characters, the name and the held name two each: each character loses
    // one of its three UTF-8 bytes.
    EXPECT_EQ(fs::file_size(weapons), former.size() + gunNamed("大狙").size() - 9);
    // The key line must appear in the converted bytes framed by CR LF and a colon, so the line
    // ends survive the conversion.
    EXPECT_NE(readBytes(weapons).find("\r\n\xB4\xF3\xBE\xD1:\r\n"), std::string::npos);
}

// Each case is a refusal and must leave both the bytes and the modification time of the file as
// they were.
TEST(AddToWeaponsFile, RefusalsLeaveTheFileUntouched) {
    struct Case {
        const char* name;
        std::string former;
        std::string text;
        std::string message;
        std::optional<ServerFacts> server = std::nullopt;
    };
    GunValues quoteInName = addableGun();
    // The empty path sets the value that the refusals report under the name label 枪械名称.
    quoteInName[""] = "\"M4A1";
    GunValues colonInName = addableGun();
    colonInName[""] = "M4: A1";
    GunValues quoteInLore = addableGun();
    quoteInLore["Item_Information.Item_Lore"] = "the \"best\" gun";
    GunValues breakInName = addableGun();
    breakInName[""] = "M4\r\nA1";
    namespace values = messages::values;
    const std::string gbkFile = "A: \"" + gbk("使用") + "\"";
    // Besides malformed names and values, the cases cover charset conflicts. An emoji cannot be
    // written to code page 936, and a code page 936 file is refused for a server that reads UTF-8.
    // A trailing 0xFF is not UTF-8. Duplicates are found when quoted, after other keys, and in
    // either encoding.
    const Case cases[] = {
        {"nothing generated", "A: 1", "", std::string(messages::kAddNothingGenerated.text)},
        {"empty name", "A: 1", gunNamed(""), valueRefusal(values::kRequired, {"枪械名称", "", "插件读不到这把枪"})},
        {"null name", "A: 1", gunNamed("~"), valueRefusal(values::kReadAsOther, {"枪械名称", "~", "空值"})},
        {"name opening a quote", "A: 1", buildGunDefinition(quoteInName),
         valueRefusal(values::kStructureFirst, {"枪械名称", "\""})},
        {"colon and blank in the name", "A: 1", buildGunDefinition(colonInName),
         valueRefusal(values::kColon, {"枪械名称"})},
        {"quote in a quoted value", "A: 1", buildGunDefinition(quoteInLore),
         valueRefusal(values::kQuoteOrBackslash, {"枪械介绍"})},
        {"line break in the name", "A: 1", buildGunDefinition(breakInName),
         valueRefusal(values::kLineBreak, {"枪械名称"})},
        {"not code page 936", gbkFile, gunNamed("M4A1\xF0\x9F\x98\x80"), std::string(messages::kAddUnencodable.text),
         test::kCodePage936Server},
        {"code page 936 file for a server that reads UTF-8", gbkFile, gunNamed("M4A1"),
         std::string(messages::kAddFileNotUtf8.text)},
        {"not UTF-8 for a UTF-8 file", "A: \"使用\"", gunNamed("M4A1") + "\xFF",
         std::string(messages::kAddUnencodable.text)},
        {"duplicate name", "M4A1:\r\n    a: 1\r\n", gunNamed("M4A1"), std::string(messages::kAddDuplicateName.text)},
        {"duplicate quoted name after others", "A: 1\r\n'M4A1':", gunNamed("M4A1"),
         std::string(messages::kAddDuplicateName.text)},
        {"duplicate Chinese name in code page 936", gbk("大狙") + ":\r\n    a: 1", gunNamed("大狙"),
         std::string(messages::kAddDuplicateName.text), test::kCodePage936Server},
        {"duplicate Chinese name in UTF-8", "大狙:\r\n    a: 1", gunNamed("大狙"),
         std::string(messages::kAddDuplicateName.text)},
    };
    for (const Case& testCase : cases) {
        TempDir directory;
        const fs::path weapons = directory.path() / "defaultWeapons.yml";
        writeBytes(weapons, testCase.former);
        // Backdating by an hour makes a rewrite with identical bytes still detectable, because it
        // would move the time forward again.
        const fs::file_time_type changed = fs::last_write_time(weapons) - std::chrono::hours(1);
        fs::last_write_time(weapons, changed);
        RecordingDesktop desktop;
        addToWeaponsFile(testCase.text, desktop, weapons, platformFileSystem(), testCase.server);
        EXPECT_EQ(desktop.messages, Messages{testCase.message}) << testCase.name;
        EXPECT_EQ(readBytes(weapons), testCase.former) << testCase.name;
        EXPECT_EQ(fs::last_write_time(weapons), changed) << testCase.name;
    }
}

TEST(AddToWeaponsFile, ReadsAFileLargerThanOneChunkToItsEnd) {
    // The key of the duplicate straddles the boundary between the first and the second chunk.
    std::string former = "A:\r\n";
    // The padding may overshoot; resize then cuts it back to kReadChunkSize - 2, leaving a
    // truncated comment line. The CR LF then fills the last two bytes of the first chunk, so M4A1
    // starts at byte kReadChunkSize.
    while (former.size() < kReadChunkSize - 2) {
        former += "    # padding\r\n";
    }
    former.resize(kReadChunkSize - 2, '#');
    former += "\r\nM4A1:\r\n    a: 1\r\n";
    // Three more chunks of comment text keep the file going well past the duplicate, so the AK47
    // addition must land after all of them.
    former += std::string(3 * kReadChunkSize, '#');

    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    writeBytes(weapons, former);
    RecordingDesktop duplicate;
    // Without file-system or server arguments, the defaults are used; only the path is explicit.
    addToWeaponsFile(gunNamed("M4A1"), duplicate, weapons);
    EXPECT_EQ(duplicate.messages, Messages{std::string(messages::kAddDuplicateName.text)});
    EXPECT_EQ(readBytes(weapons), former);

    RecordingDesktop added;
    addToWeaponsFile(gunNamed("AK47"), added, weapons);
    EXPECT_EQ(added.messages, Messages{std::string(messages::kAddDone.text)});
    // The second call proves the first refusal left the file usable and that the append goes after
    // the last byte of the long tail.
    EXPECT_EQ(readBytes(weapons), former + gunNamed("AK47"));
}

// A file with a stray byte is read piece by piece with U+FFFD for that byte; a character cut by the end of a piece
// still reads whole, so the Chinese key across the boundary is found. Code page 936 is read in quarter pieces.
TEST(AddToWeaponsFile, CharacterAcrossPiecesOfAFileWithAStrayByte) {
    struct Case {
        const char* name;
        bool codePage936;
        std::size_t bytesBefore;  // of the key, before the pieces' boundary
    };
    const Case cases[] = {
        {"UTF-8, first character cut after one byte", false, 1},
        {"UTF-8, first character cut after two bytes", false, 2},
        {"UTF-8, second character cut", false, 4},
        {"code page 936, first character cut", true, 1},
        {"code page 936, second character cut", true, 3},
    };
    for (const Case& testCase : cases) {
        const std::size_t pieceSize = testCase.codePage936 ? kReadChunkSize / 4 : kReadChunkSize;
        // The first line holds bytes that are not valid UTF-8 (0xE9 before a space, and 0xFF),
        // which forces the piece-by-piece reading the comment above describes.
        std::string former = "A:\r\n    # caf\xE9 \xFF\r\n";
        // The key begins bytesBefore bytes before the boundary. In UTF-8, with 3-byte characters,
        // bytesBefore 4 puts the boundary one byte into the second character. In code page 936,
        // with 2-byte characters, bytesBefore 3 does the same.
        const std::size_t keyAt = pieceSize - testCase.bytesBefore;
        while (former.size() < keyAt - 2) {
            former += "    # padding\r\n";
        }
        // As in the chunk test, the CR LF ends exactly at keyAt, so only the key's own bytes are
        // split.
        former.resize(keyAt - 2, '#');
        former += "\r\n" + (testCase.codePage936 ? gbk("大狙") : std::string("大狙")) + ":\r\n    a: 1\r\n";

        TempDir directory;
        const fs::path weapons = directory.path() / "defaultWeapons.yml";
        writeBytes(weapons, former);
        RecordingDesktop duplicate;
        // The server facts match the file's encoding, so the duplicate is found only if the cut
        // character is decoded whole.
        addToWeaponsFile(gunNamed("大狙"), duplicate, weapons, platformFileSystem(),
                         testCase.codePage936 ? test::kCodePage936Server : test::kUtf8Server);
        EXPECT_EQ(duplicate.messages, Messages{std::string(messages::kAddDuplicateName.text)}) << testCase.name;
        EXPECT_EQ(readBytes(weapons), former) << testCase.name;
    }
}

TEST(AddToWeaponsFile, SomethingOtherThanAFileIsAWriteFailure) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> place;
    };
    // None of these targets is a regular file. Writes to /dev/full fail with ENOSPC, and a FIFO
    // has no reader to take the bytes.
    const Case cases[] = {
        {"directory", [](const fs::path& path) { fs::create_directory(path); }},
        {"symlink to /dev/full", [](const fs::path& path) { fs::create_symlink("/dev/full", path); }},
        {"FIFO without a reader", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const Case& testCase : cases) {
        TempDir directory;
        const fs::path weapons = directory.path() / "defaultWeapons.yml";
        testCase.place(weapons);
        RecordingDesktop desktop;
        addToWeaponsFile(gunNamed("M4A1"), desktop, weapons);
        EXPECT_EQ(desktop.messages, Messages{std::string(messages::kAddWriteFailed.text)}) << testCase.name;
        // For the directory case, the addition must not have created anything inside it.
        if (fs::is_directory(weapons)) {
            EXPECT_TRUE(fs::is_empty(weapons)) << testCase.name;
        }
    }
}

// Adds the definition in a child process whose file-size limit is the given number of bytes, with the write
// signals ignored as at program start; returns the messages the child showed, one a line, or a note of how it
// ended otherwise.
std::string addUnderSizeLimit(const std::string& definition, const fs::path& weapons, std::size_t limitBytes) {
    return test::runInChild([&] {
        // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with it
        // ignored, write returns EFBIG instead.
        ignoreWriteSignals();
        // The soft and hard limits are equal, so the child cannot raise its own limit; a write
        // past limitBytes fails.
        const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            // If the limit cannot be set, the child exits with status 2 instead of running the
            // addition without a limit.
            _exit(2);
        }
        RecordingDesktop desktop;
        addToWeaponsFile(definition, desktop, weapons);
        // Each message is followed by '\n', so a single message compares equal to its text plus
        // one newline.
        std::string report;
        for (const std::string& message : desktop.messages) {
            report += message;
            report += '\n';
        }
        return report;
    });
}

// The file-size limit lets the write stop partway; with the write signals ignored, write reports EFBIG instead
// of killing the process, and the partial bytes are taken back.
TEST(AddToWeaponsFile, WriteThatFailsMidwayLeavesTheFileByteIdentical) {
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    const std::string former = "A:\r\n    b: \"使用\"\r\n";
    writeBytes(weapons, former);
    const std::string definition = gunNamed("M4A1");
    // The definition must exceed 100 bytes so that the limit of former.size() + 100 stops the
    // write partway through it.
    ASSERT_GT(definition.size(), 100u);
    // The child can write exactly 100 bytes of the definition before write fails, and the only
    // message must be kAddWriteFailed.
    EXPECT_EQ(addUnderSizeLimit(definition, weapons, former.size() + 100),
              std::string(messages::kAddWriteFailed.text) + "\n");
    EXPECT_EQ(readBytes(weapons), former);
}

// An append-only file (chattr +a) can grow but not be cut: the partial bytes stay, and the message says so
// instead of claiming the file is unchanged.
TEST(AddToWeaponsFile, RollbackThatCannotCutSaysTheEndMayHoldAPartialDefinition) {
    TempDir directory;
    const fs::path weapons = directory.path() / "defaultWeapons.yml";
    const std::string former = "A:\r\n    b: 1\r\n";
    writeBytes(weapons, former);
    // A read-only descriptor is enough here: it is opened only to read and change the inode flags
    // through ioctl.
    const int fd = open(weapons.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // Setting FS_APPEND_FL needs file-system support and usually the CAP_LINUX_IMMUTABLE
    // capability; either failure leads to the skip below.
    bool appendOnly = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (appendOnly) {
        flags |= FS_APPEND_FL;
        appendOnly = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!appendOnly) {
        close(fd);
        // The descriptor is closed first because GTEST_SKIP returns from the test.
        GTEST_SKIP() << "this file system or user cannot make a file append-only";
    }
    const std::string definition = gunNamed("M4A1");
    const std::string report = addUnderSizeLimit(definition, weapons, former.size() + 100);
    // The flag is cleared again before closing; an append-only file cannot be deleted, so TempDir
    // could not remove it otherwise.
    flags &= ~FS_APPEND_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
    close(fd);
    EXPECT_EQ(report, std::string(messages::kAddWriteFailedPartly.text) + "\n");
    // The tail is exactly the first 100 bytes of the definition's code page 936 form, and the
    // .value() call requires that conversion to succeed.
    EXPECT_EQ(readBytes(weapons), former + toCodePage936(definition).value().substr(0, 100));
}

}  // namespace
}  // namespace varnick
