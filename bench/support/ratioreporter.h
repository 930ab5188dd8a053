// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console report of Google Benchmark, remembering every run's time per iteration by name, so
// a benchmark program can end with the ratios its goals are stated in. Of the repetitions of one
// benchmark it keeps the fastest: each does the same work, so a slower one measured only the
// host's other load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ratioreporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double time = run.GetAdjustedRealTime();
            auto [at, isnew] = times.try_emplace(run.benchmark_name(), time);
            if (!isnew)
                at->second = std::min(at->second, time);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints what, then the time of a over the time of b, when both ran.
    void ratio(const char* what, const std::string& a, const std::string& b) const {
        auto x = times.find(a), y = times.find(b);
        if (x != times.end() && y != times.end() && y->second > 0)
            std::printf("%-48s %10.4f\n", what, x->second / y->second);
    }
    std::map<std::string, double> times;
};

// A benchmark program's main: runs the benchmarks the command line selects, then hands the
// report to ratios, which prints what the goals ask for.
inline int runbenchmarks(int argc, char** argv, const std::function<void(const ratioreporter&)>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ratioreporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    ratios(reporter);
    benchmark::Shutdown();
    return 0;
}
