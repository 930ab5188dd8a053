// SPDX-License-Identifier: GPL-3.0-or-later
// The world step in battles of a given size, two kinds.
//
// The spread battle (spreadbattle, 1000 and 10,000 ships) is the one a player meets: the ships lie
// over the whole world and fight in the groups their pursuit of the player makes, and a lost ship
// is replaced only as fast as the spawn key spawns (one per two steps). It is built once, played
// two seconds, and each of three repetitions times the next 500 steps of 16 ms one by one, the
// spawning included; beside the mean it reports the median and the 99th-percentile step, the
// ships, shots in flight and hits a step, the ships replaced per simulated second, and how the
// ships lie (the most in one square world unit, and how many of the 400 squares of 10 × 10 units
// hold any). The summary gives the real-time factor of the fastest repetition and its 99th
// percentile over its median, by the wall clock and by the thread's own processor time.
//
// The refill at the origin (refillattheorigin, 100 and 1000 ships) is a pile-up the game cannot
// build: after every step the ships lost are replaced at once by new ones on the spawn point, so
// every timed step starts with exactly N, hundreds of them new and on top of each other. With
// thrust 0 the player sits still at the spawn point and the ships swarm around it; with thrust 1
// the player holds full thrust and the ships chase it (with 1000 ships the player is shot down
// over and over and comes back at the origin among the new ships; 100 ships lose it after some
// 16 s and chase it without firing). It stays as a test of the worst crowding.
//
// Before its clock runs each refill battle is warmed up until the shots in flight have settled:
// their mean over two seconds of play differs by less than 3 percent (or by less than 2 shots)
// from the two seconds before. Then 500 steps of 16 ms (8 simulated seconds) are timed one by one;
// the replacing of lost ships between steps is not timed. Each battle is played and timed three
// times from a fresh start; the three do the same work (they end on the same digest), so the
// summary takes its figures from the fastest, the one the host's other load disturbed least.
//
// Reported beside the refill battles' time: ships, shots in flight, hits taken by the hit pass and
// exhaust particles alive (means over the timed steps), ships lost per simulated second, the
// warm-up, "realtime", simulated time per wall time, and the step's time by stage (us per step:
// the ships' steps, the shots' step, the hit pass, the rest), which the summary at the end sets
// side by side for 100 and 1000 ships with the hits and shots of each. The hit pass alone is then
// timed on each settled 1000-ship refill battle (hitpass) and on each spread battle as its
// timings left it (spreadhitpass), once through the grid and once through the all-pairs
// reference, with the shields raised so that repeated passes change nothing but the shields and
// ripples. The label is the world's digest after the timed steps, the same on every
// build. At the end the ratios the goals are stated in are printed:
//
//   taskset -c 0 build/bin/bench_battle        (one core: the world steps on the main thread alone)
//   taskset -c 0,1 build/bin/bench_battle      (two cores: the world's side thread helps)
//   taskset -c 0 build/bin/bench_battle --benchmark_filter=spread     (the spread battle alone)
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
#include <ctime>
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

// A world of its own with silent hooks, and the battle's size.
struct battleworld {
    seeded seed;
    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world{sound, messages, dockmenu};
    std::size_t ships;
    int warmup = 0; // steps played before the clock ran
    explicit battleworld(std::size_t ships) : ships(ships) {}
};

struct refillworld : battleworld {
    bool thrust;
    long lost = 0;

    refillworld(std::size_t n, bool thrust) : battleworld(n), thrust(thrust) {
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

// A battle over the whole world: N computer ships, spawned as the spawn key spawns them and then
// set out on a grid over the world (the places a long game's chases scatter ships to; the grid's
// rows are shifted by a draw of their own, not the game's), hunt the player, who holds full thrust
// on a slanting course and sets every system to 150 % again after each respawn, as a player would.
// The ships chase the player from all sides and fire only within a few units of it: streams and
// groups form as they close in, and only the groups around the player fight. The spawn key stays
// held: a ship lost is replaced at the origin, at most one per two steps as the key allows, so no
// pile of new ships builds up. The battle is built once, played two seconds, and each repetition
// times the next 500 steps of it.
struct spreadworld : battleworld {
    long steps = 0, replaced = 0;

    explicit spreadworld(std::size_t n) : battleworld(n) {
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        const double pitch = 200.0 / side;
        for (std::size_t k = 0; k < n; ++k) {
            world.spawnship();
            movementclass& m = *world.others[world.others.size() - 1].movement;
            const int column = static_cast<int>(k) % side, row = static_cast<int>(k) / side;
            m.x = -100 + pitch * (column + 0.5 * (row % 2) + 0.25);
            m.y = -100 + pitch * (row + 0.5);
            m.heading = 360.0 * ((k * 37) % 100) / 100;
        }
        shipclass& player = *world.playership();
        for (auto& system : player.systems)
            system->settrottle(150);
        // A slanting course, so that the wrapping world does not bring the player back over the
        // same line.
        for (int i = 0; i < 10; ++i) {
            player.controller->changeturn(1, stepms, 1);
            step();
        }
        player.controller->changeturn(0, stepms, 4);
        while (warmup < 2000 / static_cast<int>(stepms)) {
            step();
            ++warmup;
        }
        replaced = 0;
    }
    // Whether the spawn key, held, spawns before this step.
    bool spawns() const { return steps % 2 == 0 && world.others.size() < ships; }
    void spawn() {
        if (spawns()) {
            world.spawnship();
            ++replaced;
        }
    }
    void step() {
        spawn();
        shipclass& player = *world.playership();
        const bool respawns = player.state == -1;
        player.controller->changetrust(1, stepms, 1);
        world.update(stepms);
        if (respawns)
            for (auto& system : player.systems)
                system->settrottle(150);
        ++steps;
    }
    // How the ships lie: the most in one square of the world unit, and the squares of 10 × 10
    // units (of 400) that hold any.
    std::pair<std::size_t, std::size_t> spread() const {
        std::map<std::pair<int, int>, std::size_t> unit, tens;
        for (const auto& ship : world.others) {
            const double x = ship->movement->x, y = ship->movement->y;
            ++unit[{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))}];
            ++tens[{static_cast<int>(std::floor(x / 10)), static_cast<int>(std::floor(y / 10))}];
        }
        std::size_t most = 0;
        for (const auto& [square, count] : unit)
            most = std::max(most, count);
        return {most, tens.size()};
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
constexpr const char* stagecounters[] = {"ships_us", "shots_us", "hits_us", "rest_us"};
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
std::map<std::pair<int64_t, int64_t>, std::unique_ptr<refillworld>> settled;

refillworld& settledworld(int64_t ships, int64_t thrust) {
    auto& w = settled[{ships, thrust}];
    if (!w)
        w = std::make_unique<refillworld>(static_cast<std::size_t>(ships), thrust != 0);
    return *w;
}

void refillattheorigin(benchmark::State& state) {
    // A fresh battle each time, so the figures do not depend on what ran before.
    settled.erase({state.range(0), state.range(1)});
    refillworld& b = settledworld(state.range(0), state.range(1));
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
        state.counters[stagecounters[k]] = figures.stages[k];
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

std::map<int64_t, std::unique_ptr<spreadworld>> spreadbattles;

spreadworld& spreadbattleof(int64_t ships) {
    auto& built = spreadbattles[ships];
    if (!built)
        built = std::make_unique<spreadworld>(static_cast<std::size_t>(ships));
    return *built;
}

// The steps' mean, median and 99th-percentile times in us, by the wall clock and by the thread's
// own processor time (which leaves out the time the host's other work took the core away).
struct steptimes {
    double mean, median, slowest;
    double cpumedian, cpuslowest;
};
// The median and the 99th percentile of the times, sorted in place.
std::pair<double, double> percentiles(std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)]};
}
double threadseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
std::map<int64_t, steptimes> spreadsteps;

void spreadbattle(benchmark::State& state) {
    // Built once; each repetition times the next steps of the same battle.
    spreadworld& b = spreadbattleof(state.range(0));
    double ships = 0, shots = 0, hits = 0;
    std::vector<double> times, cputimes;
    times.reserve(timedsteps);
    cputimes.reserve(timedsteps);
    const long replacedbefore = b.replaced;
    stageclock stages;
    b.world.stagewatch = &stages;
    for (auto _ : state) {
        ships += static_cast<double>(b.world.others.size());
        // The spawn key's ship, when it comes, is made inside the game's step too.
        const auto start = std::chrono::steady_clock::now();
        const double cpustart = threadseconds();
        stages.begin();
        b.step();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cputimes.push_back((threadseconds() - cpustart) * 1e6);
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e6);
        shots += static_cast<double>(b.world.projectiles->list.size());
        hits += static_cast<double>(b.world.projectiles->hitstaken);
    }
    b.world.stagewatch = nullptr;
    const double steps = static_cast<double>(state.iterations());
    for (std::size_t k = 0; k < stages.seconds.size(); ++k)
        state.counters[stagecounters[k]] = stages.seconds[k] * 1e6 / steps;
    double total = 0;
    for (double t : times)
        total += t;
    const auto [median, slowest] = percentiles(times);
    const auto [cpumedian, cpuslowest] = percentiles(cputimes);
    const steptimes figures{total / steps, median, slowest, cpumedian, cpuslowest};
    auto [best, isnew] = spreadsteps.try_emplace(state.range(0), figures);
    if (!isnew && figures.mean < best->second.mean)
        best->second = figures;
    const auto [crowd, squares] = b.spread();
    state.counters["ships"] = ships / steps;
    state.counters["shots"] = shots / steps;
    state.counters["hits"] = hits / steps;
    state.counters["median_us"] = figures.median;
    state.counters["p99_us"] = figures.slowest;
    state.counters["median_cpu_us"] = figures.cpumedian;
    state.counters["p99_cpu_us"] = figures.cpuslowest;
    state.counters["replaced/s"] = static_cast<double>(b.replaced - replacedbefore) / (steps * stepms / 1000);
    state.counters["most_in_unit_square"] = static_cast<double>(crowd);
    state.counters["squares_of_400"] = static_cast<double>(squares);
    state.counters["warmup_s"] = b.warmup * stepms / 1000.0;
    state.counters["realtime"] = benchmark::Counter(steps * stepms / 1000, benchmark::Counter::kIsRate);
}

// The hit pass alone, repeated on a settled battle with every shield raised, so that the passes
// change nothing but the shields and ripples.
void timehitpass(benchmark::State& state, calcclass& world, bool allpairs) {
    auto shield = [](shipclass& ship) { ship.systems[shealdtype]->psi = 1e7; };
    shield(*world.playership());
    for (const auto& ship : world.others)
        shield(*ship);
    for (auto _ : state) {
        if (allpairs)
            world.projectiles->hitpassallpairs(world);
        else
            world.projectiles->hitpassgrid(world);
    }
    state.counters["ships"] = static_cast<double>(world.others.size());
    state.counters["shots"] = static_cast<double>(world.projectiles->list.size());
    state.SetLabel(allpairs ? "all pairs" : "grid");
}

void hitpass(benchmark::State& state) {
    timehitpass(state, settledworld(state.range(0), state.range(1)).world, state.range(2) != 0);
}

// On the spread battle as its last timed step left it (it runs after the spread battle's timings,
// whose world its raised shields would change).
void spreadhitpass(benchmark::State& state) {
    timehitpass(state, spreadbattleof(state.range(0)).world, state.range(1) != 0);
}

} // namespace

BENCHMARK(refillattheorigin)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"ships", "thrust"})
    ->Iterations(timedsteps)
    ->Repetitions(battlerepetitions)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(spreadbattle)
    ->ArgName("ships")
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(timedsteps)
    ->Repetitions(battlerepetitions)
    ->UseManualTime()
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(hitpass)
    ->ArgsProduct({{1000}, {0, 1}, {0, 1}})
    ->ArgNames({"ships", "thrust", "allpairs"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(spreadhitpass)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"ships", "allpairs"})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::AddCustomContext("cores", std::to_string(sideworkclass::cores()));
    benchmark::AddCustomContext("side thread", sideworkclass{}.threaded() ? "yes" : "no");
    return runbenchmarks(argc, argv, [](const ratioreporter& reporter) {
        for (const auto& [ships, figures] : spreadsteps) {
            std::printf("spread battle, %" PRId64 " ships:\n", ships);
            std::printf("%-48s %10.4f\n", "  real-time factor", stepms * 1000.0 / figures.mean);
            std::printf("%-48s %10.4f\n", "  99th-percentile step / median step",
                        figures.slowest / figures.median);
            std::printf("%-48s %10.4f\n", "  the same by the thread's processor time",
                        figures.cpuslowest / figures.cpumedian);
        }
        for (const char* thrust : {"0", "1"}) {
            const std::string timing =
                "/iterations:" + std::to_string(timedsteps) + "/repeats:" + std::to_string(battlerepetitions);
            const std::string battle = std::string("refillattheorigin/ships:1000/thrust:") + thrust + timing;
            const std::string small = std::string("refillattheorigin/ships:100/thrust:") + thrust + timing;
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
