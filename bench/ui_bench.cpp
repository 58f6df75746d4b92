// Times Varnick and the baseline program under an X server (DISPLAY): start-up to the main menu shown, the
// guns button to the gun maker shown, the gun maker's Explosions entry to its page (the largest) first shown, and
// the peak resident memory with all four windows open.
// A window counts as shown when the X server reports it mapped on the root window with the expected title;
// the harness blocks on the X connection for that, so no polling interval blurs the figures.
//
// Usage: varnick_bench_ui [--runs N] [--warmups N] VARNICK_EXECUTABLE BASELINE_EXECUTABLE

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/report.h"
#include "bench/window_titles.h"
#include "bench/x_session.h"

namespace {

using namespace varnick::bench;
using namespace std::chrono_literals;

struct Program {
    const char* path;
    const char* menuTitle;
    const char* gunMakerTitle;
    const char* throwableMakerTitle;
    const char* largestPageTitle;
};

// Client positions of the guns and grenades buttons' centres: both sit in a group box at the window's origin.
constexpr int kGunsX = 8 + 92, kGunsY = 24 + 24;
constexpr int kGrenadesX = 248 + 92, kGrenadesY = 160 + 24;
// The gun maker's entry of the Explosions module: in the group at 0, 312, the entry at 338, 93, 104 x 22.
constexpr int kExplosionsX = 338 + 52, kExplosionsY = 312 + 93 + 11;

struct RunFigures {
    double startupMs;
    double openGunMakerMs;
    double openPageMs;
    double peakMb;
};

[[noreturn]] void fail(const Program& program, const char* step) {
    std::fprintf(stderr, "bench: %s: %s was not shown within the time limit\n", program.path, step);
    std::exit(1);
}

// One run: start, wait for the main menu, open the gun maker and its largest page, open the throwable maker, read
// the peak memory.
RunFigures runOnce(XWatcher& x, const Program& program) {
    const Clock::time_point started = Clock::now();
    const pid_t pid = launch(program.path);
    const auto menu = x.waitShown(program.menuTitle, 30s);
    if (!menu) fail(program, "the main menu");
    RunFigures figures{millisecondsBetween(started, menu->at), 0, 0, 0};

    waitIdle(pid);
    const Clock::time_point clicked = x.click(menu->window, kGunsX, kGunsY);
    const auto gunMaker = x.waitShown(program.gunMakerTitle, 30s);
    if (!gunMaker) fail(program, "the gun maker");
    figures.openGunMakerMs = millisecondsBetween(clicked, gunMaker->at);

    waitIdle(pid);
    const Clock::time_point entryClicked = x.click(gunMaker->window, kExplosionsX, kExplosionsY);
    const auto page = x.waitShown(program.largestPageTitle, 30s);
    if (!page) fail(program, "the largest page");
    figures.openPageMs = millisecondsBetween(entryClicked, page->at);

    waitIdle(pid);
    x.raise(menu->window);
    x.click(menu->window, kGrenadesX, kGrenadesY);
    if (!x.waitShown(program.throwableMakerTitle, 30s)) fail(program, "the throwable maker");
    waitIdle(pid);
    figures.peakMb = peakResidentMegabytes(pid);

    stop(pid);
    x.drain(100ms);
    return figures;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::optional<varnick::bench::HarnessArguments> arguments =
        varnick::bench::harnessArguments(argc, argv, 2, "VARNICK_EXECUTABLE BASELINE_EXECUTABLE");
    if (!arguments) return 2;
    const auto& [runs, warmups, paths] = *arguments;
    using namespace varnick::bench;
    const Program varnick{paths[0], kVarnickMenuTitle, kVarnickGunMakerTitle, kVarnickThrowableMakerTitle,
                          kVarnickLargestPageTitle};
    const Program baseline{paths[1], kBaselineMenuTitle, kBaselineGunMakerTitle, kBaselineThrowableMakerTitle,
                           kBaselineLargestPageTitle};

    try {
        XWatcher x;
        std::vector<double> startup[2], opening[2], page[2], peak[2];
        for (int run = 0; run < warmups + runs; ++run) {
            // Alternating which program goes first spreads any drift of the machine over both.
            for (int turn = 0; turn < 2; ++turn) {
                const int which = (run + turn) % 2;
                const RunFigures figures = runOnce(x, which == 0 ? varnick : baseline);
                if (run < warmups) continue;
                startup[which].push_back(figures.startupMs);
                opening[which].push_back(figures.openGunMakerMs);
                page[which].push_back(figures.openPageMs);
                peak[which].push_back(figures.peakMb);
            }
        }
        const auto row = [](const std::string& figure, const std::vector<double>(&samples)[2], double goal) {
            const double ours = median(samples[0]);
            const double theirs = median(samples[1]);
            char goalText[32];
            std::snprintf(goalText, sizeof goalText, "<= %.1fx", goal);
            printRow(figure, ours, theirs, goalText, ours <= goal * theirs);
        };
        row("start-up to main menu shown (ms)", startup, 1.3);
        row("guns button to gun maker shown (ms)", opening, 1.3);
        row("entry to largest page first shown (ms)", page, 1.3);
        row("peak RSS, four windows open (MB)", peak, 1.3);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
