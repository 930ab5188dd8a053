// SPDX-License-Identifier: GPL-3.0-or-later
// What the interface adds to a frame of the space view: the empty space view (star field, the
// planet and the player's ship at rest) against the same frame with the head-up display and five
// messages over it, apart and in turn. Each iteration clears, draws one 1024 × 768 frame into a
// hidden GL drawing and waits for it with glFinish. Times are wall-clock: the software renderer
// rasterises on threads of its own (one a core, or LP_NUM_THREADS) and glFinish waits for them;
// LP_NUM_THREADS=0 draws in the calling thread, the single-core figure.
// Needs DISPLAY (e.g. an Xvfb) and the build's game folder with its textures.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "client/render/display.h"
#include "client/render/drawstate.h"
#include "client/render/texturebank.h"
#include "client/shell/game.h"
#include "client/ui/draw/interfaceoverlay.h"
#include "platform/glx.h"

namespace {

constexpr int width = 1024, height = 768;

class reportfailure final : public texturefailureclass {
  public:
    void unabletoopen(const std::string& path) override {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
    }
};

// One game, one GL drawing, one bank; the frame drawn with or without the interface.
struct benchframe {
    benchframe() {
        std::filesystem::current_path(std::filesystem::path(CORVANE_BINARY_DIR) / "game");
        context = std::make_unique<glcontextclass>(width, height);
        if (!context->valid() || !context->makecurrent())
            return;
        glViewport(0, 0, width, height);
        setprojection();
        initdrawingstate(bank);
        for (int i = 0; i < 5; ++i) {
            const std::string text = "Credits: " + std::to_string(100 * (i + 1));
            game.messages.addmessage(4000, text.c_str(), 0);
            game.stepandframe(100);
        }
    }
    bool valid() const { return context && context->valid(); }
    void draw(displayclass& display) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        display.drawscene();
        glFinish();
    }

    scriptedkeyboardclass keyboard;
    silentsoundeventsclass sound;
    nolinksendclass link;
    gameclass game{sound, keyboard, link};
    reportfailure failure;
    texturebankclass bank{failure};
    std::unique_ptr<glcontextclass> context;
    frameoverlayclass nooverlay;
    interfaceoverlayclass overlay{bank, game.world, game.menu, game.messages, game.console, "60"};
};

benchframe& frame() {
    static benchframe shared;
    return shared;
}

void run(benchmark::State& state, frameoverlayclass& overlay) {
    benchframe& f = frame();
    if (!f.valid()) {
        state.SkipWithError("no GL context (is DISPLAY set?)");
        return;
    }
    displayclass display(f.game.world, f.bank, overlay);
    f.draw(display); // the first frame reads the textures
    for (auto _ : state)
        f.draw(display);
    state.counters["pixels"] = width * height;
    state.counters["messages"] = double(f.game.messages.list().size());
    state.SetItemsProcessed(state.iterations());
}

void emptyspaceview(benchmark::State& state) {
    run(state, frame().nooverlay);
}
BENCHMARK(emptyspaceview)->Unit(benchmark::kMillisecond)->UseRealTime();

void spaceviewwithhudandfivemessages(benchmark::State& state) {
    run(state, frame().overlay);
}
BENCHMARK(spaceviewwithhudandfivemessages)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both frames in turn, so a busy machine slows both alike: the counters give each frame's mean
// and what the interface adds in percent.
void interfaceshare(benchmark::State& state) {
    benchframe& f = frame();
    if (!f.valid()) {
        state.SkipWithError("no GL context (is DISPLAY set?)");
        return;
    }
    displayclass empty(f.game.world, f.bank, f.nooverlay), full(f.game.world, f.bank, f.overlay);
    f.draw(full);
    auto now = [] {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    };
    double emptyms = 0, fullms = 0;
    for (auto _ : state) {
        double t0 = now();
        f.draw(empty);
        double t1 = now();
        f.draw(full);
        fullms += now() - t1;
        emptyms += t1 - t0;
    }
    const double n = double(state.iterations());
    state.counters["emptyms"] = emptyms / n;
    state.counters["fullms"] = fullms / n;
    state.counters["addedpercent"] = (fullms - emptyms) / emptyms * 100;
    state.counters["pixels"] = width * height;
    state.counters["messages"] = double(f.game.messages.list().size());
}
BENCHMARK(interfaceshare)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
