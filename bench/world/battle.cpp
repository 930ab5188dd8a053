// The world step in a battle: N computer ships spawned at the start hunt the player, who turns
// under full thrust and fires whenever the weapons allow, for 30 simulated seconds in 16 ms steps.
// Each size runs with the grid's hit pass and with the all-pairs reference; "realtime" is how many
// times faster than the game's own clock the battle ran. The hit pass alone is timed on the battle
// frozen at its busiest step (most pairs of ship and shot), with shields raised so that repeated
// passes change nothing but the shields and ripples.
//
//   build/bin/bench_world --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "client/sim/calc.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/target.h"
#include "client/sim/worldhooks.h"

namespace {
constexpr unsigned stepms = 16;
constexpr int battlesteps = 30000 / stepms;

// The game never seeds the generator; every battle starts where the game does.
struct seeded {
    seeded() { std::srand(1); }
};

struct battleworld {
    seeded seed;
    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world{sound, messages, dockmenu};
    long shots = 0;

    battleworld(int ships, bool allpairs) {
        world.projectiles->allpairs = allpairs;
        for (int i = 0; i < ships; ++i)
            world.spawnship();
    }
    void step() {
        shipclass& player = *world.playership();
        player.controller->changetrust(1, stepms, 1);
        player.controller->changeturn(1, stepms, 1);
        if (player.systems[weapiontype]->psi > 0.2)
            player.fire(0);
        world.update(stepms);
        shots += static_cast<long>(world.projectiles->list.size());
    }
};

void battle(benchmark::State& state) {
    const int ships = static_cast<int>(state.range(0));
    const bool allpairs = state.range(1) != 0;
    long shots = 0, steps = 0, survivors = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<battleworld>(ships, allpairs);
        state.ResumeTiming();
        for (int i = 0; i < battlesteps; ++i)
            b->step();
        state.PauseTiming();
        shots += b->shots;
        steps += battlesteps;
        survivors += static_cast<long>(b->world.others.size());
        b.reset();
        state.ResumeTiming();
    }
    state.counters["realtime"] =
        benchmark::Counter(30.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["shots/step"] = static_cast<double>(shots) / static_cast<double>(steps);
    state.counters["survivors"] = static_cast<double>(survivors) / static_cast<double>(state.iterations());
    state.SetLabel(allpairs ? "all pairs" : "grid");
}

// The step of the battle after which the most pairs of ship and shot are in the world.
int busieststep(int ships) {
    auto b = std::make_unique<battleworld>(ships, false);
    std::size_t most = 0;
    int busiest = 0;
    for (int i = 0; i < battlesteps; ++i) {
        b->step();
        std::size_t pairs = (b->world.others.size() + 1) * b->world.projectiles->list.size();
        if (pairs > most) {
            most = pairs;
            busiest = i;
        }
    }
    return busiest;
}

void hitpass(benchmark::State& state) {
    const int ships = static_cast<int>(state.range(0));
    const bool allpairs = state.range(1) != 0;
    const int busiest = busieststep(ships);
    auto b = std::make_unique<battleworld>(ships, false);
    for (int i = 0; i <= busiest; ++i)
        b->step();
    auto shield = [](shipclass& ship) { ship.systems[shealdtype]->psi = 1e7; };
    shield(*b->world.playership());
    for (const auto& ship : b->world.others)
        shield(*ship);
    for (auto _ : state) {
        if (allpairs)
            b->world.projectiles->hitpassallpairs(b->world);
        else
            b->world.projectiles->hitpassgrid(b->world);
    }
    state.counters["ships"] = static_cast<double>(b->world.others.size());
    state.counters["shots"] = static_cast<double>(b->world.projectiles->list.size());
    state.counters["second"] = busiest * stepms / 1000.0;
    state.SetLabel(allpairs ? "all pairs" : "grid");
}
} // namespace

BENCHMARK(battle)
    ->ArgsProduct({{100, 300, 1000}, {0, 1}})
    ->ArgNames({"ships", "allpairs"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(hitpass)
    ->ArgsProduct({{100, 300, 1000}, {0, 1}})
    ->ArgNames({"ships", "allpairs"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
