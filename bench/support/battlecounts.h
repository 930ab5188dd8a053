// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the drawing benchmarks share: a fleet set out on a grid, what the frames of a battle
// showed, the median and slowest of the timed frames, and this process's memory.
#include "client/render/view/frameview.h"
#include "client/sim/calc.h"
#include "client/sim/particlestream.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/shealddisplay.h"
#include "common/movement.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Spawns ships computer ships and sets them out on a grid over width by height units about the
// centre, its columns and rows in the shape of the area.
inline void setoutships(calcclass& world, std::size_t ships, double width, double height) {
    const auto columns = std::size_t(std::ceil(std::sqrt(double(ships) * width / height)));
    const std::size_t rows = columns ? (ships + columns - 1) / columns : 0;
    for (std::size_t k = 0; k < ships; ++k) {
        world.spawnship();
        movementclass& m = *world.others[world.others.size() - 1].movement;
        m.x = width * ((double(k % columns) + 0.5) / double(columns) - 0.5);
        m.y = height * ((double(k / columns) + 0.5) / double(rows) - 0.5);
    }
}

// What frames showed, summed over the frames; read from the world after each frame, whose walk
// wrote which ships are on the screen.
struct framecounts {
    double frames = 0, fleet = 0, ships = 0, particles = 0, ripples = 0, shots = 0, explosions = 0, hits = 0;

    void add(const calcclass& world) {
        frames += 1;
        fleet += double(world.others.size());
        auto ship = [&](const shipclass& s) {
            if (!s.onscreen)
                return;
            ships += 1;
            particles += double(s.exhaust->particles.size());
            for (const auto& r : s.shielddisplay->slots)
                ripples += r != nullptr;
        };
        ship(*world.player);
        for (const auto& s : world.others)
            ship(*s);
        const movementclass& camera = *world.player->movement;
        for (const auto& p : world.projectiles->list)
            shots += inview(p->movement->x - camera.x, p->movement->y - camera.y, -double(world.cameraz));
        explosions += double(world.explosions.effects.size());
        hits += double(world.projectiles->hitstaken);
    }
    void report(benchmark::State& state) const {
        state.counters["fleet"] = fleet / frames;
        state.counters["ships_in_view"] = ships / frames;
        state.counters["particles"] = particles / frames;
        state.counters["ripples"] = ripples / frames;
        state.counters["shots_in_view"] = shots / frames;
        state.counters["explosions"] = explosions / frames;
        state.counters["hits"] = hits / frames;
    }
};

// The median and slowest of the timed frames, in ms, beside the mean that the benchmark reports.
inline void reportmedianandslowest(benchmark::State& state, std::vector<double> seconds) {
    if (seconds.empty())
        return;
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = 1000 * seconds[seconds.size() / 2];
    state.counters["slowest_ms"] = 1000 * seconds.back();
}

// The figure of /proc/self/status named name ("RssAnon:", private memory; "VmHWM:", the peak
// resident), in MB.
inline double statusmegabytes(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(name))
            return std::atof(line.c_str() + std::strlen(name)) / 1024.0;
    return 0;
}
