// SPDX-License-Identifier: GPL-3.0-or-later
// What one packet costs the link: building it, and the block it travels in (made and filled by
// the sender, opened and copied by the receiver, released on the notice). No display is needed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "link/packetcatalogue.h"
#include "link/packetprocess.h"

namespace {
void buildandread(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        packet p = maketextpacket(text);
        benchmark::DoNotOptimize(clientpacketcaption(p));
        benchmark::DoNotOptimize(clientpackettext(p));
    }
}
BENCHMARK(buildandread)->Arg(5)->Arg(maxtextbytes);

void blockroundtrip(benchmark::State& state) {
    const std::string prefix = "linkbench" + std::to_string(getpid());
    packetprocessclass sender((prefix + "a").c_str(), (prefix + "b").c_str());
    packetprocessclass receiver((prefix + "b").c_str(), (prefix + "a").c_str());
    const packet p = maketextpacket(std::string(static_cast<std::size_t>(state.range(0)), 'a'));
    const uint8_t id[2] = {7, 0};
    for (auto _ : state) {
        const auto n = sender.createblock(p, 7u * 65535u, id, 2);
        const auto copy = receiver.copyblock(*n, static_cast<uint32_t>(p.length + 2));
        benchmark::DoNotOptimize(copy);
        sender.freeblock(*n);
    }
}
BENCHMARK(blockroundtrip)->Arg(5)->Arg(maxtextbytes);
} // namespace

BENCHMARK_MAIN();
