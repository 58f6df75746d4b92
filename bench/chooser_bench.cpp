// Times Varnick's chooser of a gun to open under an X server (DISPLAY), on a server whose weapons folder holds the
// largest real weapons file, and on one whose file is that file's weapons repeated under new names up to 5 MB: from
// the click on the gun maker's 打开已有的枪 to the map of the chooser, which lists every weapon before it is mapped;
// and the most memory the program held meanwhile above what it held before the click, against the file's size.
//
// Usage: varnick_bench_chooser [--runs N] [--warmups N] VARNICK_EXECUTABLE REAL_WEAPONS_FILE WORK_DIRECTORY

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/report.h"
#include "bench/window_titles.h"
#include "bench/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace varnick::bench;
using namespace std::chrono_literals;

// Client positions of the guns button's centre in the main menu, and of 打开已有的枪 in the gun maker: in the
// group at 0, 312, the button at 8, 118, 214 x 24.
constexpr int kGunsX = 8 + 92, kGunsY = 24 + 24;
constexpr int kOpenX = 8 + 107, kOpenY = 312 + 118 + 12;
constexpr std::uintmax_t kGeneratedSize = 5 * 1024 * 1024;

// A server directory with Varnick copied into it, as a user installs it: the program finds the weapons folder beside
// its own file.
struct Server {
    std::string figure;
    fs::path directory;
    std::uintmax_t fileSize = 0;

    std::string program() const { return (directory / "varnick").string(); }
};

struct RunFigures {
    double openMs = 0;
    double memoryMb = 0;
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes a server directory whose weapons folder holds one file; returns the file's size.
std::uintmax_t makeServer(const fs::path& directory, const std::string& bytes) {
    const fs::path folder = directory / "plugins" / "CrackShot" / "weapons";
    fs::create_directories(folder);
    std::ofstream(folder / "defaultWeapons.yml", std::ios::binary | std::ios::trunc) << bytes;
    return fs::file_size(folder / "defaultWeapons.yml");
}

// The real file's weapons again and again, each copy's top-level keys given the copy's number, up to the size.
std::string repeatedWeapons(const std::string& real, std::uintmax_t size) {
    std::string out;
    for (int copy = 1; out.size() < size; ++copy) {
        std::istringstream lines(real);
        for (std::string line; std::getline(lines, line);) {
            // A weapon's key line starts at the first column and is neither blank nor a comment.
            const std::size_t colon = line.rfind(':');
            if (!line.empty() && line[0] != ' ' && line[0] != '#' && line[0] != '\r' && colon != std::string::npos) {
                line.insert(colon, '_' + std::to_string(copy));
            }
            out += line;
            out += '\n';
        }
    }
    return out;
}

[[noreturn]] void fail(const Server& server, const char* step) {
    std::fprintf(stderr, "bench: %s: %s was not shown within the time limit\n", server.figure.c_str(), step);
    std::exit(1);
}

RunFigures runOnce(XWatcher& x, const Server& server) {
    const pid_t pid = launch(server.program().c_str(), server.directory.c_str());
    const auto menu = x.waitShown(kVarnickMenuTitle, 30s);
    if (!menu) fail(server, "the main menu");
    waitIdle(pid);
    x.click(menu->window, kGunsX, kGunsY);
    const auto gunMaker = x.waitShown(kVarnickGunMakerTitle, 30s);
    if (!gunMaker) fail(server, "the gun maker");
    waitIdle(pid);
    // Writing 5 to clear_refs starts the peak resident memory afresh from what the program holds now.
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
    const double before = statusMegabytes(pid, "VmRSS:");
    const Clock::time_point clicked = x.click(gunMaker->window, kOpenX, kOpenY);
    const auto chooser = x.waitShown(kVarnickChooserTitle, 60s);
    if (!chooser) fail(server, "the chooser");
    RunFigures figures{millisecondsBetween(clicked, chooser->at), 0};
    waitIdle(pid);
    figures.memoryMb = peakResidentMegabytes(pid) - before;
    stop(pid);
    x.drain(100ms);
    return figures;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::optional<varnick::bench::HarnessArguments> arguments =
        varnick::bench::harnessArguments(argc, argv, 3, "VARNICK_EXECUTABLE REAL_WEAPONS_FILE WORK_DIRECTORY");
    if (!arguments) return 2;
    const auto& [runs, warmups, paths] = *arguments;
    try {
        const std::string real = readAll(paths[1]);
        const fs::path work = paths[2];
        std::vector<Server> servers{{"largest real file", work / "real", 0}, {"generated file", work / "generated", 0}};
        servers[0].fileSize = makeServer(servers[0].directory, real);
        servers[1].fileSize = makeServer(servers[1].directory, repeatedWeapons(real, kGeneratedSize));
        for (const Server& server : servers) {
            fs::copy_file(paths[0], server.program(), fs::copy_options::overwrite_existing);
        }

        XWatcher x;
        for (const Server& server : servers) {
            std::vector<double> opening, memory;
            for (int run = 0; run < warmups + runs; ++run) {
                const RunFigures figures = runOnce(x, server);
                if (run < warmups) continue;
                opening.push_back(figures.openMs);
                memory.push_back(figures.memoryMb);
            }
            const double size = static_cast<double>(server.fileSize) / (1024.0 * 1024.0);
            char name[96];
            std::snprintf(name, sizeof name, "chooser shown, %s %.2f MB (ms)", server.figure.c_str(), size);
            const double ms = median(opening);
            printFigure(name, ms, "<= 100 ms", ms <= 100);
            std::snprintf(name, sizeof name, "memory while choosing, %s (MB)", server.figure.c_str());
            const double mb = median(memory);
            char note[64];
            std::snprintf(note, sizeof note, "%.1fx the file's size", mb / size);
            // The window itself takes a few megabytes; against a small file only the large one's ratio means much.
            if (server.fileSize >= kGeneratedSize) {
                printFigure(name, mb, "<= 4x the file", mb <= 4 * size, note);
            } else {
                printFigure(name, mb, "-", std::nullopt, note);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
