// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of space-view frames at 1024 × 768 with the game's art. Each timed frame is clear,
// drawscene and glFinish, so the time is the drawing the GL driver really did. Needs a display (run
// it under Xvfb for Mesa's software renderer).
//
//   SpaceViewFrame/ships:N  the view at rest at the start zoom: no ships, or 100 computer ships set
//                           out on a grid over the view before a shot is fired.
//   BattleFrame/ships:N/setout:S
//                           a battle as the game makes one (see battleclass), zoomed out, one frame
//                           after every 16 ms step; ships:0 is its empty view. Beside the time,
//                           what the frames showed: the fleet, ships in view, exhaust particles,
//                           shield ripples, shots in view, explosions, and the hits of the step
//                           before each frame.
//   BaselineQuads/ships:N/setout:S
//                           the same battle, step for step, with each frame's quads (the same number
//                           of the same sizes in the same places, a ripple as the square around its
//                           bubble) drawn by a plain GL program (bench/baseline) on the same context.
//
// Every frame benchmark reports the median and the slowest frame beside the mean, and the program
// ends with the ratios the drawing's goals are stated in.
#include "bench/baseline/quadbaseline.h"
#include "bench/support/battlecounts.h"
#include "bench/support/ratioreporter.h"
#include "client/render/display.h"
#include "client/render/drawstate.h"
#include "client/render/texturebank.h"
#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/particlestream.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/shealddisplay.h"
#include "common/random.h"
#include "platform/glx.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// The game never seeds the generator; every world starts where the game does.
struct seeded {
    seeded() { randomsource.reseed(1); }
};

struct worldclass {
    seeded seed;
    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world{sound, messages, dockmenu};
};

// A battle as the game makes one: the player's ship at rest at the centre, the view zoomed out as
// far as Z takes it, and computer ships spawned at the centre, where E spawns them, a ship every
// second 16 ms step at the most, until the fleet has its size. From the centre the fleet never
// grows past about 90: the ships pursue the player's ship and fire at it, their shots hit whatever
// ship they meet, and around the centre they die as fast as E makes them; that battle is played
// for 4000 steps before any frame is timed. Set out, the fleet starts on a grid over the view (24
// by 18 units at that zoom) and fights there by the game's own pursuit, lost ships replaced at E's
// pace, after 50 steps.
class battleclass : public worldclass {
  public:
    battleclass(std::size_t ships, bool setout) : ships(ships) {
        world.cameraz = -24;
        if (!setout) {
            for (int i = 0; i < 4000; ++i)
                step();
            return;
        }
        setoutships(world, ships, 24, 18);
        for (int i = 0; i < 50; ++i)
            step();
    }
    void step() {
        if (steps % 2 == 0 && world.others.size() < ships)
            world.spawnship();
        ++steps;
        world.update(16);
    }

  private:
    std::size_t ships;
    long steps = 0;
};

using benchclock = std::chrono::steady_clock;

// Times one frame: clear, draw, glFinish.
template <class drawing> double timeframe(drawing draw) {
    const auto start = benchclock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
    return std::chrono::duration<double>(benchclock::now() - start).count();
}

void spaceview(benchmark::State& state) {
    const int ships = int(state.range(0));
    benchgl& g = gl();
    worldclass w;
    calcclass& world = w.world;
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
    frameoverlayclass overlay;
    displayclass display(world, g.bank, overlay);
    display.drawscene(); // reads every image before the timing starts
    glFinish();
    framecounts counts;
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds.push_back(timeframe([&] { display.drawscene(); }));
        state.SetIterationTime(seconds.back());
        counts.add(world);
    }
    counts.report(state);
    reportmedianandslowest(state, seconds);
}

void battleframe(benchmark::State& state) {
    benchgl& g = gl();
    battleclass battle(std::size_t(state.range(0)), state.range(1) != 0);
    frameoverlayclass overlay;
    displayclass display(battle.world, g.bank, overlay);
    framecounts counts;
    std::vector<double> seconds;
    for (auto _ : state) {
        battle.step();
        seconds.push_back(timeframe([&] { display.drawscene(); }));
        state.SetIterationTime(seconds.back());
        counts.add(battle.world);
    }
    counts.report(state);
    reportmedianandslowest(state, seconds);
    state.counters["private_MB"] = statusmegabytes("RssAnon:");
}

// The quads of the frame that the world's last walk laid out, in eye coordinates, with the kinds of
// texture and blending the display draws them with and the pixel sizes of the game's images.
class frameinventory {
  public:
    explicit frameinventory(texturebankclass& bank) : bank(bank) {}

    std::vector<baselinekind> kinds;
    std::vector<baselinequad> quads;

    void take(const calcclass& world) {
        quads.clear();
        const movementclass& camera = *world.player->movement;
        const float z = world.cameraz;
        const double distance = -double(z);
        auto at = [&](double x, double y, double halfwidth, double halfheight, double angle, int kind) {
            quads.push_back(baselinequad{float(x - camera.x), float(y - camera.y), z, float(halfwidth),
                                         float(halfheight), float(angle), kind});
        };
        quads.push_back(baselinequad{0, 0, -18, 12, 10, 0, kind(textureset::effect, 4, baselinekind::none)});
        for (const planetclass& p : world.planets) {
            if (!planetinview(p, cameraclass{camera.x, camera.y, z}))
                continue;
            at(p.x, p.y, p.radius, p.radius, 0, kind(textureset::planet, p.texture, baselinekind::none));
            at(p.x, p.y, p.radius * 1.01, p.radius * 1.01, 0,
               kind(textureset::effect, 5, baselinekind::alpha));
        }
        std::vector<const shipclass*> ships;
        for (const auto& s : world.others)
            if (s->onscreen)
                ships.push_back(s.get());
        ships.push_back(world.player.get());
        for (const shipclass* s : ships) {
            const movementclass& m = *s->movement;
            for (const particleclass& p : s->exhaust->particles)
                at(p.movement.x + m.x, p.movement.y + m.y, std::fabs(p.size), std::fabs(p.size),
                   p.movement.heading + p.rotationoffset,
                   kind(textureset::particle, p.image, baselinekind::additive));
        }
        for (const shipclass* s : ships) {
            const movementclass& m = *s->movement;
            const float* size = bank.geometry.vertices(0) + 12 * s->model + 3;
            at(m.x, m.y, size[0], size[1], m.heading, kind(textureset::ship, s->model, baselinekind::alpha));
            const double c = std::cos(m.heading * 3.14159265358979323846 / 180),
                         sn = std::sin(m.heading * 3.14159265358979323846 / 180);
            const int lights = (c > 0) + (sn > 0) + (c < 0) + (sn < 0);
            for (int i = 0; i < lights; ++i)
                at(m.x, m.y, size[0], size[1], m.heading,
                   kind(textureset::shiplightmap, s->model, baselinekind::additive));
        }
        for (const shipclass* s : ships) {
            const movementclass& m = *s->movement;
            shipcatalogue.selectmodel(s->model);
            for (const auto& r : s->shielddisplay->slots)
                if (r)
                    at(m.x, m.y, r->radius * shipcatalogue.stretch, r->radius, m.heading + 90,
                       kind(textureset::sheald, 0, baselinekind::alpha));
        }
        for (const auto& p : world.projectiles->list) {
            const movementclass& m = *p->movement;
            if (!inview(m.x - camera.x, m.y - camera.y, distance))
                continue;
            const float* size = bank.geometry.vertices(3) + 3;
            at(m.x, m.y, size[0], size[1], m.heading, kind(textureset::projectile, 0, baselinekind::none));
        }
        for (const auto& e : world.explosions.effects) {
            const double half = 0.6 * 1.2 * e->age / e->duration;
            at(e->movement.x, e->movement.y, half, half, 0, kind(textureset::effect, 0, baselinekind::alpha));
        }
    }

  private:
    // The kind of quads of image (set, index), made the first time it is met with the image's size.
    int kind(int set, int index, baselinekind::blending blend) {
        auto [at, isnew] = known.try_emplace({set, index}, int(kinds.size()));
        if (isnew) {
            bank.bindtexture(set, index, true);
            GLint w = 1, h = 1;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
            kinds.push_back(baselinekind{w, h, blend});
        }
        return at->second;
    }

    texturebankclass& bank;
    std::map<std::pair<int, int>, int> known;
};

void baselineframe(benchmark::State& state) {
    benchgl& g = gl();
    battleclass battle(std::size_t(state.range(0)), state.range(1) != 0);
    // The battle's frames as the screenless game walks them: the same writes to the world, nothing
    // drawn; the kinds are gathered over the frames before the timing begins, as the baseline makes
    // its textures once.
    framepainterclass nothing;
    frameoverlayclass overlay;
    frameinventory inventory(g.bank);
    std::vector<std::vector<baselinequad>> frames;
    framecounts counts;
    for (std::size_t i = 0; i < std::size_t(state.max_iterations); ++i) {
        battle.step();
        walkframe(battle.world, nothing, overlay);
        inventory.take(battle.world);
        frames.push_back(inventory.quads);
        counts.add(battle.world);
    }
    quadbaselineclass baseline(inventory.kinds);
    baseline.draw(frames.front());
    glFinish();
    std::vector<double> seconds;
    double quads = 0;
    std::size_t frame = 0;
    for (auto _ : state) {
        const std::vector<baselinequad>& quadsnow = frames[frame++];
        seconds.push_back(timeframe([&] { baseline.draw(quadsnow); }));
        state.SetIterationTime(seconds.back());
        quads += double(quadsnow.size());
    }
    counts.report(state);
    state.counters["quads"] = quads / double(frame);
    reportmedianandslowest(state, seconds);
}

// Every frame benchmark draws a fixed number of frames, timed one by one, three times from a fresh
// start; the battles and their baselines are the same two.
benchmark::internal::Benchmark* frames(benchmark::internal::Benchmark* b, int count) {
    return b->Unit(benchmark::kMillisecond)->Iterations(count)->Repetitions(3)->UseManualTime();
}
benchmark::internal::Benchmark* battles(benchmark::internal::Benchmark* b) {
    return frames(b->ArgNames({"ships", "setout"})->Args({100, 0})->Args({1000, 1}), 100);
}
[[maybe_unused]] const bool registered = [] {
    frames(benchmark::RegisterBenchmark("SpaceViewFrame", spaceview)->ArgName("ships")->Arg(0)->Arg(100),
           200);
    battles(benchmark::RegisterBenchmark("BattleFrame", battleframe)->Args({0, 0}));
    battles(benchmark::RegisterBenchmark("BaselineQuads", baselineframe));
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    return runbenchmarks(argc, argv, [](const ratioreporter& r) {
        const std::string tail = "/iterations:100/repeats:3/manual_time";
        r.ratio("100 ships fighting / empty view", "BattleFrame/ships:100/setout:0" + tail,
                "BattleFrame/ships:0/setout:0" + tail);
        r.ratio("100 ships fighting / baseline of its quads", "BattleFrame/ships:100/setout:0" + tail,
                "BaselineQuads/ships:100/setout:0" + tail);
        r.ratio("1000 ships fighting / baseline of its quads", "BattleFrame/ships:1000/setout:1" + tail,
                "BaselineQuads/ships:1000/setout:1" + tail);
    });
}
