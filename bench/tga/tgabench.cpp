// How long the reader takes for the game's largest pictures, and how long one poll of the
// display's key state takes (the simulation polls once per step).
#include "client/render/tgadecode.h"
#include "platform/keyboard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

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

// A 1024 × 1024 image with alpha, runs of 8 equal pixels alternating with raw stretches of 8.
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
BENCHMARK_MAIN();
