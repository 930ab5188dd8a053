// SPDX-License-Identifier: GPL-3.0-or-later
// Battles that stay at the size in their names. N computer ships hunt the player; after every
// step the ships lost are replaced by new ones (spawned, as the spawn key does, at the origin), so
// every timed step starts with exactly N. Two battles: with thrust 0 the player sits still at the
// spawn point and the ships swarm around it; with thrust 1 the player holds full thrust and the
// ships chase it (with 1000 ships the player is shot down over and over and comes back at the
// origin among the new ships; 100 ships lose it after some 16 s and chase it without firing).
//
// Before the clock runs each battle is warmed up until the shots in flight have settled: their
// mean over two seconds of play differs by less than 3 percent (or by less than 2 shots) from the
// two seconds before. Then 500 steps of 16 ms (8 simulated seconds) are timed one by one; the
// replacing of lost ships between steps is not timed. Each battle is played and timed three times
// from a fresh start; the three do the same work (they end on the same digest), so the summary
// takes its figures from the fastest, the one the host's other load disturbed least.
//
// Reported beside the time: ships, shots in flight, hits taken by the hit pass and exhaust
// particles alive (means over the timed steps), ships lost per simulated second, the warm-up,
// "realtime", simulated time per wall time, and the step's time by stage (us per step: the ships'
// steps, the shots' step, the hit pass, the rest), which the summary at the end sets side by side
// for 100 and 1000 ships with the hits and shots of each, so that it shows which work grows faster
// than the ships. The hit pass alone is then timed on each settled 1000-ship battle, once through
// the grid and once through the all-pairs reference, with the shields raised so that repeated
// passes change nothing but the shields and ripples. The label is the world's digest after the
// timed steps, the same on every build. At the end the ratios the goals are stated in are printed:
//
//   taskset -c 0 build/bin/bench_battle        (one core: the world steps on the main thread alone)
//   taskset -c 0,1 build/bin/bench_battle      (two cores: the world's side thread helps)
//
// The context at the top says how many cores the process may use and whether the world's side
// thread ran.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ratioreporter.h"
#include "client/sim/calc.h"
#include "client/sim/particlestream.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/sidework.h"
#include "client/sim/target.h"
#include "client/sim/worldhooks.h"
#include "common/random.h"
#include "tests/digest/worlddigest.h"

namespace {
constexpr unsigned stepms = 16;
constexpr int timedsteps = 500;
constexpr int battlerepetitions = 3;
constexpr int window = 2000 / stepms;
constexpr int mostwindows = 60;

// The game never seeds the generator; every battle starts where the game does.
struct seeded {
    seeded() { randomsource.reseed(1); }
};

struct steadyworld {
    seeded seed;
    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world{sound, messages, dockmenu};
    std::size_t ships;
    bool thrust;
    long lost = 0;
    int warmup = 0; // steps played before the clock ran

    steadyworld(std::size_t n, bool thrust) : ships(n), thrust(thrust) {
        topup();
        double previous = -1;
        for (int w = 0; w < mostwindows; ++w) {
            double shots = 0;
            for (int i = 0; i < window; ++i) {
                step();
                topup();
                shots += static_cast<double>(world.projectiles->list.size());
            }
            warmup += window;
            shots /= window;
            if (previous >= 0 && std::fabs(shots - previous) < std::max(0.03 * previous, 2.0))
                break;
            previous = shots;
        }
        lost = 0;
    }
    void step() {
        if (thrust)
            world.playership()->controller->changetrust(1, stepms, 1);
        world.update(stepms);
    }
    void topup() {
        while (world.others.size() < ships) {
            world.spawnship();
            ++lost;
        }
    }
    std::size_t particles() const {
        std::size_t n = world.player->exhaust->particles.size();
        for (const auto& ship : world.others)
            n += ship->exhaust->particles.size();
        return n;
    }
};

// Where each step's time goes: the world tells it as each stage ends.
struct stageclock final : stagewatchclass {
    using clock = std::chrono::steady_clock;
    clock::time_point last;
    std::array<double, 4> seconds{}; // by stepstage, summed over the steps
    void begin() { last = clock::now(); }
    void stagedone(stepstage stage) override {
        const clock::time_point now = clock::now();
        seconds[static_cast<std::size_t>(stage)] += std::chrono::duration<double>(now - last).count();
        last = now;
    }
};
constexpr const char* stagenames[] = {"ships' steps", "shots' step", "hit pass", "the rest"};
constexpr const char* worknames[] = {"hits a step", "shots in flight"};
// The fastest timing of each battle, by ships and thrust.
struct battlefigures {
    double seconds;               // the timed steps, summed
    std::array<double, 4> stages; // us per step, by stepstage
    std::array<double, 2> work;   // hits taken and shots in flight per step
};
std::map<std::pair<int64_t, int64_t>, battlefigures> fastest;

// Keeps the settled battles, so the hit pass runs on the same world the step was timed on.
std::map<std::pair<int64_t, int64_t>, std::unique_ptr<steadyworld>> settled;

steadyworld& settledworld(int64_t ships, int64_t thrust) {
    auto& w = settled[{ships, thrust}];
    if (!w)
        w = std::make_unique<steadyworld>(static_cast<std::size_t>(ships), thrust != 0);
    return *w;
}

void steadybattle(benchmark::State& state) {
    // A fresh battle each time, so the figures do not depend on what ran before.
    settled.erase({state.range(0), state.range(1)});
    steadyworld& b = settledworld(state.range(0), state.range(1));
    double ships = 0, shots = 0, hits = 0, particles = 0;
    stageclock stages;
    b.world.stagewatch = &stages;
    for (auto _ : state) {
        ships += static_cast<double>(b.world.others.size());
        stages.begin();
        b.step();
        state.PauseTiming();
        shots += static_cast<double>(b.world.projectiles->list.size());
        hits += static_cast<double>(b.world.projectiles->hitstaken);
        particles += static_cast<double>(b.particles());
        b.topup();
        state.ResumeTiming();
    }
    b.world.stagewatch = nullptr;
    const double steps = static_cast<double>(state.iterations());
    state.counters["ships"] = ships / steps;
    state.counters["shots"] = shots / steps;
    state.counters["hits"] = hits / steps;
    battlefigures figures{0, {}, {hits / steps, shots / steps}};
    for (std::size_t k = 0; k < figures.stages.size(); ++k) {
        figures.seconds += stages.seconds[k];
        figures.stages[k] = stages.seconds[k] * 1e6 / steps;
        static constexpr const char* counters[] = {"ships_us", "shots_us", "hits_us", "rest_us"};
        state.counters[counters[k]] = figures.stages[k];
    }
    auto [best, isnew] = fastest.try_emplace({state.range(0), state.range(1)}, figures);
    if (!isnew && figures.seconds < best->second.seconds)
        best->second = figures;
    state.counters["particles"] = particles / steps;
    state.counters["lost/s"] = static_cast<double>(b.lost) / (steps * stepms / 1000);
    state.counters["warmup_s"] = b.warmup * stepms / 1000.0;
    state.counters["realtime"] = benchmark::Counter(steps * stepms / 1000, benchmark::Counter::kIsRate);
    // The world's digest at the end: the same on every build and after every change that keeps
    // the results.
    digestsoundclass nosound;
    digestmessagesclass nomessages;
    char label[32];
    std::snprintf(label, sizeof label, "digest %016" PRIx64, digestworld(b.world, nosound, nomessages).value);
    state.SetLabel(label);
}

void hitpass(benchmark::State& state) {
    steadyworld& b = settledworld(state.range(0), state.range(1));
    const bool allpairs = state.range(2) != 0;
    auto shield = [](shipclass& ship) { ship.systems[shealdtype]->psi = 1e7; };
    shield(*b.world.playership());
    for (const auto& ship : b.world.others)
        shield(*ship);
    for (auto _ : state) {
        if (allpairs)
            b.world.projectiles->hitpassallpairs(b.world);
        else
            b.world.projectiles->hitpassgrid(b.world);
    }
    state.counters["ships"] = static_cast<double>(b.world.others.size());
    state.counters["shots"] = static_cast<double>(b.world.projectiles->list.size());
    state.SetLabel(allpairs ? "all pairs" : "grid");
}

} // namespace

BENCHMARK(steadybattle)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"ships", "thrust"})
    ->Iterations(timedsteps)
    ->Repetitions(battlerepetitions)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(hitpass)
    ->ArgsProduct({{1000}, {0, 1}, {0, 1}})
    ->ArgNames({"ships", "thrust", "allpairs"})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::AddCustomContext("cores", std::to_string(sideworkclass::cores()));
    benchmark::AddCustomContext("side thread", sideworkclass{}.threaded() ? "yes" : "no");
    return runbenchmarks(argc, argv, [](const ratioreporter& reporter) {
        for (const char* thrust : {"0", "1"}) {
            const std::string timing =
                "/iterations:" + std::to_string(timedsteps) + "/repeats:" + std::to_string(battlerepetitions);
            const std::string battle = std::string("steadybattle/ships:1000/thrust:") + thrust + timing;
            const std::string small = std::string("steadybattle/ships:100/thrust:") + thrust + timing;
            const std::string pass = std::string("hitpass/ships:1000/thrust:") + thrust;
            std::printf("thrust %s:\n", thrust);
            reporter.ratio("  step cost, 1000 ships / 100 ships", battle, small);
            reporter.ratio("  hit pass, grid / all pairs (1000 ships)", pass + "/allpairs:0",
                           pass + "/allpairs:1");
            auto step = reporter.times.find(battle);
            if (step != reporter.times.end())
                std::printf("%-48s %10.4f\n", "  real-time factor, 1000 ships",
                            stepms * 1000.0 / step->second);
            const int64_t t = thrust[0] - '0';
            auto few = fastest.find({100, t}), many = fastest.find({1000, t});
            if (few != fastest.end() && many != fastest.end()) {
                auto row = [](const char* name, double a, double b) {
                    std::printf("    %-20s %12.1f %12.1f %10.2f\n", name, a, b, a > 0 ? b / a : 0.0);
                };
                std::printf("  %-22s %12s %12s %10s\n", "stage, us per step", "100 ships", "1000 ships",
                            "1000 / 100");
                for (std::size_t k = 0; k < 4; ++k)
                    row(stagenames[k], few->second.stages[k], many->second.stages[k]);
                std::printf("  %-22s %12s %12s %10s\n", "work", "100 ships", "1000 ships", "1000 / 100");
                for (std::size_t k = 0; k < 2; ++k)
                    row(worknames[k], few->second.work[k], many->second.work[k]);
            }
        }
    });
}
