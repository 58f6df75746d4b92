#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace varnick::bench {

// What a timing harness is asked to do: how many timed runs, how many untimed ones before them, and its paths.
struct HarnessArguments {
    int runs = 15;
    int warmups = 2;
    std::vector<const char*> paths;
};

// Reads "[--runs N] [--warmups N] PATH..."; returns nothing, after printing the usage, unless there are as many
// paths as the usage names and the counts make sense.
inline std::optional<HarnessArguments> harnessArguments(int argc, char* argv[], std::size_t pathCount,
                                                        const char* pathsUsage) {
    HarnessArguments arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            arguments.runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--warmups") == 0 && i + 1 < argc) {
            arguments.warmups = std::atoi(argv[++i]);
        } else {
            arguments.paths.push_back(argv[i]);
        }
    }
    if (arguments.paths.size() != pathCount || arguments.runs < 1 || arguments.warmups < 0) {
        std::fprintf(stderr, "usage: %s [--runs N] [--warmups N] %s\n", argv[0], pathsUsage);
        return std::nullopt;
    }
    return arguments;
}

// Returns the median of the samples (the mean of the two middle ones for an even count); 0 for none.
inline double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// Prints one figure: the two medians, their ratio, the goal and whether it was met (nothing for a figure shown
// for information only), with an optional note.
inline void printRow(const std::string& figure, double varnick, double baseline, const std::string& goal,
                     std::optional<bool> met, const std::string& note = {}) {
    const double ratio = baseline > 0 ? varnick / baseline : 0;
    const char* result = !met ? "-" : *met ? "met" : "MISSED";
    std::printf("%-40s %12.2f %12.2f %6.2fx %-18s %s%s\n", figure.c_str(), varnick, baseline, ratio, goal.c_str(),
                result, note.empty() ? "" : (" (" + note + ")").c_str());
    std::fflush(stdout);
}

// Prints one figure of Varnick's own that has no baseline: its median, the goal and whether it was met (nothing for a
// figure shown for information only), with an optional note.
inline void printFigure(const std::string& figure, double varnick, const std::string& goal, std::optional<bool> met,
                        const std::string& note = {}) {
    const char* result = !met ? "-" : *met ? "met" : "MISSED";
    std::printf("%-40s %12.2f %12s %7s %-18s %s%s\n", figure.c_str(), varnick, "-", "-", goal.c_str(), result,
                note.empty() ? "" : (" (" + note + ")").c_str());
    std::fflush(stdout);
}

}  // namespace varnick::bench
