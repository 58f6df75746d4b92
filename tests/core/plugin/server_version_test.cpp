/*
 * Tests how a server directory's game version is found: from the start line in log text, from jar
 * file names, and by findServer, which combines the two. Each test walks a table of cases and
 * compares results as strings through printed(). In the findServer test, every case first places
 * its files in a new temporary directory and then runs the search for both platforms. Afterwards
 * it checks that a regular log file still holds the bytes it had before, so finding the version
 * only reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/plugin/server_version.h"
#include "tests/core/test_support.h"

namespace varnick {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The patch defaults to 0, so v(1, 9) is what the cases expect for a two-part version such as
// "1.9".
constexpr ServerVersion v(int major, int minor, int patch = 0) {
    return {major, minor, patch};
}

// Comparing strings rather than optionals makes a failure print both sides readably; v(1, 9)
// prints "1.9.0", and no version prints "unknown".
std::string printed(const std::optional<ServerVersion>& version) {
    if (!version) {
        return "unknown";
    }
    return std::to_string(version->major) + "." + std::to_string(version->minor) + "." + std::to_string(version->patch);
}

// Ends in CRLF. It is reused as the line the reader must find, as the last line of tails, and as
// the first line of the large logs built below.
const std::string kSpigotStart = "[12:00:01] [Server thread/INFO]: Starting minecraft server version 1.12.2\r\n";

// The cases set these rules. The start phrase counts only right after the server's own logger
// prefix, and the last start line wins. Later chat lines cannot replace it. Suffixes such as
// "-rc1" or " Pre-Release 5" are dropped. When the last start names a snapshot, four parts or an
// overlong number, the result is unknown and there is no fallback to an earlier start. Text
// holding NUL bytes also yields unknown.
TEST(VersionFromLog, LastLineTheServerLogged) {
    struct Case {
        const char* name;
        std::string text;
        // When true, the text's first line may be partial and is not trusted. In the "\n" case the
        // partial line is empty, so the full start line after it still counts.
        bool beginsInsideLine;
        std::optional<ServerVersion> expected;
    };
    const Case cases[] = {
        {"Spigot",
         "[12:00:00] [main/INFO]: Loading libraries\r\n" + kSpigotStart + "[12:00:02] [Server thread/INFO]: x", false,
         v(1, 12, 2)},
        {"Paper, LF line ends", "[08:15:30 INFO]: Starting minecraft server version 1.16.5\n[08:15:31 INFO]: y\n",
         false, v(1, 16, 5)},
        {"Forge's logger names",
         "[12:00:00] [Server thread/INFO] [minecraft/DedicatedServer]: Starting minecraft "
         "server version 1.12.2\n",
         false, v(1, 12, 2)},
        {"two parts, at the very end", "[12:00:00 INFO]: Starting minecraft server version 1.9", false, v(1, 9)},
        {"release candidate", "[12:00:00 INFO]: Starting minecraft server version 1.19.4-rc1\n", false, v(1, 19, 4)},
        {"pre-release", "[12:00:00 INFO]: Starting minecraft server version 1.14 Pre-Release 5\n", false, v(1, 14)},
        {"blanks after the version", "[12:00:00 INFO]: Starting minecraft server version 1.8.8  \r\n", false,
         v(1, 8, 8)},
        {"the later of two starts",
         "[10:00:00 INFO]: Starting minecraft server version 1.8.8\n[11:00:00 INFO]: Starting minecraft server version "
         "1.12.2\n",
         false, v(1, 12, 2)},
        {"a player's chat after the start cannot change it",
         kSpigotStart + "[12:05:00] [Async Chat Thread - #0/INFO]: <Steve> Starting minecraft server version 1.8.8\n",
         false, v(1, 12, 2)},
        {"a chat plugin's format cannot forge it",
         "[12:05:00 INFO]: [Steve]: Starting minecraft server version 1.8.8\n", false, std::nullopt},
        {"a line without the log's prefix", "Starting minecraft server version 1.8.8\n", false, std::nullopt},
        {"a tail that begins inside the start line",
         "]: Starting minecraft server version 1.8.8\n[12:00:02 INFO]: Done\n", true, std::nullopt},
        {"a tail that begins on a line of its own", "\n" + kSpigotStart, true, v(1, 12, 2)},
        {"a snapshot, the last start, is unknown",
         kSpigotStart + "[13:00:00 INFO]: Starting minecraft server version "
                        "23w13a\n",
         false, std::nullopt},
        {"four parts", "[12:00:00 INFO]: Starting minecraft server version 1.12.2.1\n", false, std::nullopt},
        {"a number too long to be a version", "[12:00:00 INFO]: Starting minecraft server version 1.99999999999\n",
         false, std::nullopt},
        {"NUL bytes before the line",
         std::string("\0\0\0", 3) + "[12:00:00 INFO]: Starting minecraft server version "
                                    "1.8.8\n",
         false, std::nullopt},
        {"empty", "", false, std::nullopt},
    };
    for (const Case& testCase : cases) {
        // The case's name goes into the failure message, so a failing row can be told apart from
        // the others in the table.
        EXPECT_EQ(printed(versionFromLog(testCase.text, testCase.beginsInsideLine)), printed(testCase.expected))
            << testCase.name;
    }
}

// The name must end in ".jar", in either case, with the version set off by "-" or "." before it.
// Versions beginning 0.98.13, 2.1.12 or 11.2 are refused, as is a name without digits.
TEST(VersionFromJarName, MinecraftsVersionInTheName) {
    struct Case {
        const char* name;
        std::optional<ServerVersion> expected;
    };
    const Case cases[] = {
        {"spigot-1.12.2.jar", v(1, 12, 2)},
        {"paper-1.16.5-794.jar", v(1, 16, 5)},
        {"craftbukkit-1.8.8.jar", v(1, 8, 8)},
        {"spigot-1.8.8-R0.1-SNAPSHOT-latest.jar", v(1, 8, 8)},
        {"minecraft_server.1.12.2.jar", v(1, 12, 2)},
        {"Paper-1.20.4-496.JAR", v(1, 20, 4)},
        {"purpur-1.19.jar", v(1, 19)},
        {"server.jar", std::nullopt},
        {"BuildTools.jar", std::nullopt},
        {"CrackShot-0.98.13.jar", std::nullopt},
        {"spigot-11.2.jar", std::nullopt},
        {"tool-2.1.12.jar", std::nullopt},
        {"spigot-1.12.2.jar.bak", std::nullopt},
        {"spigot-1.12.2.zip", std::nullopt},
        {".jar", std::nullopt},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(printed(versionFromJarName(testCase.name)), printed(testCase.expected)) << testCase.name;
    }
}

// The cases fix the order: a version from the log beats any jar, and jar names are used only when
// the log gives none. Jars that carry a version must all agree, while jars without one are
// ignored. A directory named like a jar is not counted. A log path that is a directory or a FIFO
// falls back to the jars.
TEST(FindServer, LogFirstThenJarsReadingOnly) {
    // A chat line with no start phrase in it, used as filler to grow the logs below to sizes
    // measured in pieces.
    const std::string chat = "[12:30:00] [Server thread/INFO]: Steve joined the game\r\n";
    // A server that has run for a while: its start line is far from the log's end, near its start.
    std::string hugeLog = kSpigotStart;
    // The log is grown past one piece, so reading only the last kLogPieceSize bytes would miss the
    // start line. The case still expects 1.12.2 over the jar's 1.8.8, so the head of the log must
    // be read too.
    while (hugeLog.size() <= kLogPieceSize) {
        hugeLog += chat;
    }
    // A start line that the head read cuts after "version 1.1", with more than a piece after it.
    std::string cutStartLog;
    // cutAt is the offset just past "1.1" inside kSpigotStart. Placing the start line at
    // kLogPieceSize - cutAt makes the first piece end exactly there.
    const std::size_t cutAt = kSpigotStart.find("1.12.2") + 3;
    // Only whole chat lines are added, while one more still fits before the offset where the start
    // line must begin.
    while (cutStartLog.size() + chat.size() < kLogPieceSize - cutAt) {
        cutStartLog += chat;
    }
    // The padding fills the gap so the start line lands exactly at kLogPieceSize - cutAt. With a
    // 100-byte piece, cutAt 60 and 30 bytes so far, it adds 8 'x' and 2 line-end bytes, reaching
    // 40.
    cutStartLog += std::string(kLogPieceSize - cutAt - cutStartLog.size() - 2, 'x') + "\r\n" + kSpigotStart;
    // The start line ends before kLogPieceSize + its own size. A log longer than 2 * kLogPieceSize
    // + that size therefore leaves it out of the last piece as well. The jar's 1.8.8 is then
    // expected, so the cut text "1.1" is never taken as a version.
    while (cutStartLog.size() <= 2 * kLogPieceSize + kSpigotStart.size()) {
        cutStartLog += chat;
    }
    std::string binary(64 * 1024, '\0');
    // A fixed seed gives the same 64 KiB of bytes on every run, so the binary case cannot pass or
    // fail by chance.
    std::mt19937 random(16);
    for (char& byte : binary) {
        byte = static_cast<char>(random());
    }
    struct Case {
        const char* name;
        // Each placer writes into the directory it is given and runs once per case, before
        // findServer is called.
        std::function<void(const fs::path&)> place;  // puts the server's files into its directory
        std::optional<ServerVersion> expected;
    };
    // Captures the bytes by copy, so the returned placer stays usable after the argument that
    // built it is gone.
    const auto log = [](const std::string& bytes) {
        return [bytes](const fs::path& server) {
            fs::create_directories(server / "logs");
            writeBytes(server / "logs" / "latest.log", bytes);
        };
    };
    // Each jar holds just two bytes; the expected versions in these cases follow from the file
    // names alone.
    const auto jars = [](std::vector<std::string> names) {
        return [names](const fs::path& server) {
            for (const std::string& name : names) {
                writeBytes(server / name, "PK");
            }
        };
    };
    // A generic lambda, so it can join placers of different closure types, such as a log placer
    // with a jar placer.
    const auto both = [](auto first, auto second) {
        return [first, second](const fs::path& server) {
            first(server);
            second(server);
        };
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, std::nullopt},
        {"log", log(kSpigotStart), v(1, 12, 2)},
        {"the log wins over a jar", both(log(kSpigotStart), jars({"craftbukkit-1.8.8.jar"})), v(1, 12, 2)},
        {"jar alone", jars({"paper-1.16.5-794.jar"}), v(1, 16, 5)},
        {"a log without the line, and a jar", both(log("[12:00:00 INFO]: Done\n"), jars({"spigot-1.8.8.jar"})),
         v(1, 8, 8)},
        {"jars that agree, among others", jars({"spigot-1.12.2.jar", "craftbukkit-1.12.2.jar", "BuildTools.jar"}),
         v(1, 12, 2)},
        {"jars that disagree", jars({"spigot-1.8.8.jar", "spigot-1.12.2.jar"}), std::nullopt},
        {"a folder named like a jar", [](const fs::path& server) { fs::create_directory(server / "spigot-1.8.8.jar"); },
         std::nullopt},
        {"a log whose start line is beyond its tail", both(log(hugeLog), jars({"craftbukkit-1.8.8.jar"})), v(1, 12, 2)},
        {"a start line cut by the end of the head", both(log(cutStartLog), jars({"craftbukkit-1.8.8.jar"})),
         v(1, 8, 8)},
        {"a binary log", log(binary), std::nullopt},
        {"a folder where the log should be",
         both([](const fs::path& server) { fs::create_directories(server / "logs" / "latest.log"); },
              jars({"paper-1.16.5-794.jar"})),
         v(1, 16, 5)},
#ifndef _WIN32
        {"a FIFO where the log should be",
         both(
             [](const fs::path& server) {
                 fs::create_directories(server / "logs");
                 // ASSERT_EQ can be used here because the lambda returns void; a failing mkfifo
                 // ends this placer and marks the test failed.
                 ASSERT_EQ(mkfifo((server / "logs" / "latest.log").c_str(), 0600), 0);
             },
             jars({"paper-1.16.5-794.jar"})),
         v(1, 16, 5)},
        {"a link to an endless device where the log should be",
         [](const fs::path& server) {
             fs::create_directories(server / "logs");
             // Reading through this link would never reach an end, so the case finishing with
             // unknown shows the log read stops on its own.
             fs::create_symlink("/dev/zero", server / "logs" / "latest.log");
         },
         std::nullopt},
#endif
    };
    for (const Case& testCase : cases) {
        // A TempDir is made inside the loop, one per case, so files placed by one case never
        // appear in the next.
        TempDir server;
        testCase.place(server.path());
        const fs::path logFile = server.path() / "logs" / "latest.log";
        // std::filesystem::is_regular_file follows links. The FIFO and the /dev/zero link are
        // therefore not read here, since reading them could block or never end.
        const std::string logBefore = fs::is_regular_file(logFile) ? readBytes(logFile) : std::string();
        // Both platforms search the same directory. The version must come out the same for each,
        // and the platform given must come back in the facts.
        for (const Platform platform : {Platform::Unix, Platform::Windows}) {
            const ServerFacts facts = findServer(server.path(), platform);
            EXPECT_EQ(printed(facts.version), printed(testCase.expected)) << testCase.name;
            EXPECT_EQ(facts.platform, platform) << testCase.name;
        }
        // Checked after both calls, so neither search may have written to or shortened the log.
        if (fs::is_regular_file(logFile)) {
            EXPECT_EQ(readBytes(logFile), logBefore) << testCase.name;
        }
    }
}

}  // namespace
}  // namespace varnick
