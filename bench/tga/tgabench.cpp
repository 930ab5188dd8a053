// SPDX-License-Identifier: GPL-3.0-or-later
// How long the reader takes for the game's largest pictures, and how long one poll of the
// display's key state takes (the simulation polls once per step).
//
// The whole-program comparison: corvane-tga and two peers, ImageMagick's convert (the Debian
// package's, /usr/bin/convert) and a program of stb_image (Debian's libstb-dev, bench_tga_stb),
// each turn the same 2048 × 2048 32-bit file into a PAM picture on /dev/null, once as a
// true-colour file (type 2), once run-length coded with raw packets only (type 10, no pixel
// repeats) and once with real runs (type 10, runs of 8 equal pixels between raw stretches). The
// file is written just before, so it lies in the page cache. The ratios corvane-tga / convert and
// corvane-tga / stb_image are printed at the end:
//
//   taskset -c 0 build/bin/bench_tga --benchmark_filter=program
#include "client/render/tgadecode.h"
#include "platform/keyboard.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/ratioreporter.h"

extern char** environ;

namespace {

std::vector<uint8_t> header(uint8_t type, int side, uint8_t depth) {
    return {0,
            0,
            type,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            uint8_t(side),
            uint8_t(side >> 8),
            uint8_t(side),
            uint8_t(side >> 8),
            depth,
            8};
}

// An image with alpha, runs of 8 equal pixels alternating with raw stretches of 8.
std::vector<uint8_t> rlefile(int side) {
    std::vector<uint8_t> file = header(10, side, 32);
    for (int i = 0; i < side * side / 16; ++i) {
        file.insert(file.end(), {0x87, uint8_t(i), 2, 3, 255, 0x07});
        for (int j = 0; j < 8; ++j)
            file.insert(file.end(), {uint8_t(i + j), uint8_t(j), 9, 128});
    }
    return file;
}

std::vector<uint8_t> rawfile(int side) {
    std::vector<uint8_t> file = header(2, side, 24);
    file.resize(file.size() + size_t(side) * side * 3, 77);
    return file;
}

void decode(benchmark::State& state, const std::vector<uint8_t>& file) {
    FILE* sink = fopen("/dev/null", "w");
    for (auto _ : state) {
        tgasourceclass source(file.data(), file.size());
        tgaimage image;
        tgareading reading = tgaDecode(source, "bench.tga", image, 0, false, sink);
        benchmark::DoNotOptimize(reading);
        benchmark::DoNotOptimize(image.data.get());
    }
    fclose(sink);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void runlength32(benchmark::State& state) {
    decode(state, rlefile(int(state.range(0))));
}
void raw24(benchmark::State& state) {
    decode(state, rawfile(int(state.range(0))));
}

// Raw packets of 128 pixels each, every pixel its own.
std::vector<uint8_t> rawpacketfile(int side) {
    std::vector<uint8_t> file = header(10, side, 32);
    for (int i = 0; i < side * side / 128; ++i) {
        file.push_back(0x7F);
        for (int j = 0; j < 128; ++j)
            file.insert(file.end(), {uint8_t(i), uint8_t(j), uint8_t(i + j), uint8_t(255 - j)});
    }
    return file;
}

std::vector<uint8_t> truecolourfile(int side) {
    std::vector<uint8_t> file = header(2, side, 32);
    for (int i = 0; i < side * side; ++i)
        file.insert(file.end(), {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 200});
    return file;
}

const char* const imagemagick = "/usr/bin/convert";

// The three files, written once into the temporary folder when first asked for.
std::string testfiles[3];

std::string testfile(int kind) {
    std::string* paths = testfiles;
    if (paths[kind].empty()) {
        const char* names[] = {"bench-type2.tga", "bench-rawpackets.tga", "bench-runs.tga"};
        const char* folder = getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp";
        paths[kind] = std::string(folder) + "/corvane-" + std::to_string(getpid()) + "-" + names[kind];
        std::vector<uint8_t> bytes = kind == 0   ? truecolourfile(2048)
                                     : kind == 1 ? rawpacketfile(2048)
                                                 : rlefile(2048);
        std::ofstream(paths[kind], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return paths[kind];
}

// Runs the program to its end with its output on /dev/null; false if it failed.
bool run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return failed == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The programs compared, by the benchmark's second argument.
enum peer { corvanetga, convert, stbimage };
const char* const peernames[] = {"corvane-tga", "convert", "stb_image"};

void program(benchmark::State& state) {
    const int kind = int(state.range(0));
    const auto who = peer(state.range(1));
    const std::string file = testfile(kind);
    std::vector<std::string> arguments;
    if (who == corvanetga)
        arguments = {std::string(CORVANE_BINARY_DIR) + "/bin/corvane-tga", file};
    else if (who == stbimage)
        arguments = {std::string(CORVANE_BINARY_DIR) + "/bin/bench_tga_stb", file};
    else
        arguments = {imagemagick, file, "pam:-"};
    if (who == convert && access(imagemagick, X_OK) != 0) {
        state.SkipWithError("no ImageMagick at /usr/bin/convert");
        return;
    }
    for (auto _ : state)
        if (!run(arguments)) {
            state.SkipWithError("the program failed");
            return;
        }
    const char* names[] = {"type 2", "type 10 raw packets", "type 10 runs"};
    state.SetLabel(std::string(names[kind]) + ", " + peernames[who]);
}

void keyboardpoll(benchmark::State& state) {
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    unsigned char down[256];
    for (auto _ : state) {
        readkeyboardstate(down);
        benchmark::DoNotOptimize(down);
    }
}

} // namespace

BENCHMARK(runlength32)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(raw24)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(keyboardpoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(program)
    ->ArgsProduct({{0, 1, 2}, {corvanetga, convert, stbimage}})
    ->ArgNames({"file", "peer"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runbenchmarks(argc, argv, [](const ratioreporter& reporter) {
        const char* names[] = {"type 2", "type 10, raw packets", "type 10, runs"};
        for (int kind = 0; kind < 3; ++kind) {
            const std::string name = "program/file:" + std::to_string(kind);
            for (peer other : {convert, stbimage})
                reporter.ratio(
                    (std::string("corvane-tga / ") + peernames[other] + ", " + names[kind]).c_str(),
                    name + "/peer:0/real_time", name + "/peer:" + std::to_string(other) + "/real_time");
            if (!testfiles[kind].empty())
                remove(testfiles[kind].c_str());
        }
    });
}
