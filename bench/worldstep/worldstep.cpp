// The cost of one world step of 16 ms as the number of computer ships grows: every ship runs its
// solver, pilot, movement and exhaust, and the pilots fire at the player, so the shots in flight
// grow with the ships. The pilots also shoot each other down; the clock stops while the lost ships
// are replaced, so every step is timed with the full number.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "client/sim/calc.h"

namespace {

void worldstep(benchmark::State& state) {
    std::srand(1);
    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world(sound, messages, dockmenu);
    for (int64_t i = 0; i < state.range(0); ++i)
        world.spawnship();
    // Let the pilots close in and start firing before the clock runs.
    const auto ships = static_cast<std::size_t>(state.range(0));
    auto topup = [&] {
        while (world.others.size() < ships)
            world.spawnship();
    };
    for (int i = 0; i < 200; ++i) {
        world.update(16);
        topup();
    }
    for (auto _ : state) {
        world.player->controller->changetrust(1, 16, 1);
        world.update(16);
        if (world.others.size() < ships) {
            state.PauseTiming();
            topup();
            state.ResumeTiming();
        }
    }
    state.counters["ships"] = static_cast<double>(world.others.size());
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(worldstep)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
