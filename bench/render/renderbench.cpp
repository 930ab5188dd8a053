// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one space-view frame at 1024 × 768 with the game's art, empty and with 100 computer
// ships in view: each timed frame is clear, drawscene and glFinish, so the time is the drawing the
// GL driver really did. Needs a display (run it under Xvfb for Mesa's software renderer).
#include "client/render/display.h"
#include "client/render/drawstate.h"
#include "client/render/texturebank.h"
#include "client/sim/calc.h"
#include "client/sim/particlestream.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/shealddisplay.h"
#include "common/random.h"
#include "platform/glx.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int width = 1024, height = 768;

struct benchgl {
    benchgl() : context(width, height) {
        if (!context.valid() || !context.makecurrent()) {
            std::fprintf(stderr, "bench_render: no GL context (is DISPLAY set?)\n");
            std::exit(1);
        }
        std::filesystem::current_path(CORVANE_BINARY_DIR "/game");
        glViewport(0, 0, width, height);
        setprojection();
        initdrawingstate(bank);
    }
    glcontextclass context;
    textureboxclass failure;
    texturebankclass bank{failure};
};

benchgl& gl() {
    static benchgl instance;
    return instance;
}

void spaceview(benchmark::State& state) {
    const int ships = int(state.range(0));
    benchgl& g = gl();
    randomsource.reseed(1);
    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world(sound, messages, dockmenu);
    for (int i = 0; i < ships; ++i)
        world.spawnship();
    // A few steps give every exhaust its ten particles; then the ships are set out on a grid that
    // fills the view at the start zoom (7 units away: about 8 by 6 units).
    for (int i = 0; i < 5; ++i)
        world.update(16);
    for (int i = 0; i < ships; ++i) {
        movementclass& m = *world.others[size_t(i)].movement;
        m.x = -3.6 + 0.8 * (i % 10);
        m.y = -2.7 + 0.6 * (i / 10);
    }
    int particles = 0, ripples = 0;
    for (const auto& s : world.others) {
        particles += int(s->exhaust->particles.size());
        for (const auto& r : s->shielddisplay->slots)
            ripples += r != nullptr;
    }
    frameoverlayclass overlay;
    displayclass display(world, g.bank, overlay);
    display.drawscene(); // reads every image before the timing starts
    glFinish();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        display.drawscene();
        glFinish();
    }
    int onscreen = 0;
    for (const auto& s : world.others)
        onscreen += s->onscreen;
    state.counters["ships_in_view"] = onscreen;
    state.counters["particles"] = particles;
    state.counters["shots"] = double(world.projectiles->list.size());
    state.counters["ripples"] = ripples;
    state.counters["pixels"] = width * height;
}

BENCHMARK(spaceview)
    ->Name("SpaceViewFrame/ships")
    ->Arg(0)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
