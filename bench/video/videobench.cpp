// SPDX-License-Identifier: GPL-3.0-or-later
// The speed of making a recording into a video: the real client (CorvaneClient --play FILE --video
// OUT) on a private X server, a 60 s recorded game at 1024 x 768 made into a 60 fps WebM (VP9 and
// Opus) and MP4 (H.264 and AAC), each timed from launch to the client's end. The figure is game
// seconds per wall second (goal: at least 1 on four cores); each format is made three times, with
// the mean, the median and the slowest of the three (the "slowest" row: the longest time and
// wall_s_per_game_s).
//
// The game is tests/client/recordings/flight.rec, a flight with shots, a computer ship and zooms,
// its passes played over again in order up to 60 s of game time: passes of uneven length as the
// client recorded them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bench/support/privatedisplay.h"

namespace {

constexpr uint32_t gamems = 60000;

struct workload {
    std::string file;
    uint32_t passes = 0;
    uint32_t ms = 0;
};

// flight.rec up to its first running pass, then its running passes (each up to its frame, with the
// keys before it) again and again, until the game time reaches 60 s.
workload makerecording() {
    std::ifstream in(CORVANE_SOURCE_DIR "/tests/client/recordings/flight.rec");
    std::string head, pass, line;
    std::vector<std::string> passes;
    bool running = false;
    while (std::getline(in, line)) {
        running = running || line == "# pass run";
        (running ? pass : head) += line + "\n";
        if (running && line == "# frame") {
            passes.push_back(pass);
            pass.clear();
        }
    }
    workload w;
    w.file = "/tmp/bench_video_" + std::to_string(getpid()) + ".rec";
    std::ofstream out(w.file);
    out << head;
    for (std::size_t k = 0; w.ms < gamems; k = (k + 1) % passes.size()) {
        std::istringstream lines(passes[k]);
        while (std::getline(lines, line))
            if (!line.empty() && line[0] != '#')
                w.ms += uint32_t(std::stoul(line));
        out << passes[k];
        ++w.passes;
    }
    return w;
}

const workload& recording() {
    static const workload w = makerecording();
    return w;
}

// Runs the client to make the video; false when it failed.
bool makevideo(const std::string& out) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(CORVANE_GAME) != 0)
            _exit(127);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        setenv("ALSOFT_DRIVERS", "null", 1);
        const std::string program = CORVANE_BIN "/CorvaneClient";
        execl(program.c_str(), program.c_str(), "--play", recording().file.c_str(), "--video", out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void MakeVideo(benchmark::State& state, const char* ending) {
    const std::string out = "/tmp/bench_video_" + std::to_string(getpid()) + ending;
    double speed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!makevideo(out)) {
            state.SkipWithError("the client did not make the video");
            return;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        speed = recording().ms / 1000.0 / wall;
    }
    struct stat info {};
    stat(out.c_str(), &info);
    std::remove(out.c_str());
    state.counters["game_s_per_wall_s"] = speed;
    state.counters["wall_s_per_game_s"] = speed > 0 ? 1 / speed : 0;
    state.counters["game_s"] = recording().ms / 1000.0;
    state.counters["passes"] = recording().passes;
    state.counters["frames"] = (uint64_t(recording().ms) * 60 + 999) / 1000;
    state.counters["file_MB"] = double(info.st_size) / 1e6;
    state.counters["goal"] = 1;
}

// The largest of the repetitions: the slowest run's time and wall_s_per_game_s (and so the
// fastest run's game_s_per_wall_s).
double slowest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv) {
    privatedisplayclass display("bench_video");
    cpu_set_t cores;
    sched_getaffinity(0, sizeof cores, &cores);
    benchmark::AddCustomContext("cores", std::to_string(CPU_COUNT(&cores)));
    benchmark::AddCustomContext("workload", "flight.rec's passes over again to " +
                                                std::to_string(recording().ms) + " ms of game time, " +
                                                std::to_string(recording().passes) +
                                                " passes, 1024x768 at 60 fps");
    for (const auto& [name, ending] :
         {std::pair{"MakeVideo/webm_vp9_opus", ".webm"}, std::pair{"MakeVideo/mp4_h264_aac", ".mp4"}})
        benchmark::RegisterBenchmark(name, MakeVideo, ending)
            ->UseManualTime()
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ComputeStatistics("slowest", slowest);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(recording().file.c_str());
    return 0;
}
