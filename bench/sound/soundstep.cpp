// SPDX-License-Identifier: GPL-3.0-or-later
// The share of a world step of 16 ms spent in its sound calls, with 100 computer ships (and the
// shots they fire) sounding through the OpenAL layer on OpenAL Soft's null output (it mixes as a
// device would and plays to nothing). The timed span is the whole step; every sound call of it is
// also timed on its own (by the time-stamp counter), and the counter soundshare is their sum over the
// step's time (the goal is
// at most 0.2). The samples are the game's own, from build/game/sound/.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <x86intrin.h>

#include "client/sim/calc.h"
#include "client/sim/projectilecalc.h"
#include "client/sound/openal/openalsoundlayer.h"
#include "client/sound/sound.h"
#include "common/random.h"
#include "platform/messagebox.h"

namespace {

// Time-stamp counter ticks: cheap enough to read around every single call.
uint64_t ticks() {
    return __rdtsc();
}

// Forwards every event to the real sound and adds up the time spent in it.
class timedsoundclass final : public soundeventsclass {
  public:
    explicit timedsoundclass(soundclass& s) : sound(s) {}
    uint64_t spent = 0; // ticks
    uint64_t calls = 0;

    void startengine(shipclass& s) override {
        timed([&] { sound.startengine(s); });
    }
    void updateenginesound(shipclass& s) override {
        timed([&] { sound.updateenginesound(s); });
    }
    void placeshipsounds(shipclass& s) override {
        timed([&] { sound.placeshipsounds(s); });
    }
    void restartengine(shipclass& s, unsigned dt) override {
        timed([&] { sound.restartengine(s, dt); });
    }
    void stopshipsound(shipclass& s) override {
        timed([&] { sound.stopshipsound(s); });
    }
    void playfire(shipclass& s) override {
        timed([&] { sound.playfire(s); });
    }
    void playhit(shipclass& s, double psi) override {
        timed([&] { sound.playhit(s, psi); });
    }
    void playdock(const movementclass& m) override {
        timed([&] { sound.playdock(m); });
    }
    void playexplosion(explosioneffectclass& e) override {
        timed([&] { sound.playexplosion(e); });
    }
    void startprojectilesound(projectileclass& p) override {
        timed([&] { sound.startprojectilesound(p); });
    }
    void moveprojectilesound(projectileclass& p) override {
        timed([&] { sound.moveprojectilesound(p); });
    }
    void stopprojectilesound(projectileclass& p) override {
        timed([&] { sound.stopprojectilesound(p); });
    }
    void updatelistener(const movementclass& m) override {
        timed([&] { sound.updatelistener(m); });
    }
    void commit() override {
        timed([&] { sound.commit(); });
    }

    // The ticks one timed call adds by being timed, measured on a call that does nothing: the
    // least of several rounds, so that a busy machine makes the correction smaller, not larger.
    double overhead() {
        constexpr int rounds = 20, calls_ = 10000;
        const uint64_t before = spent;
        double least = 1e300;
        for (int r = 0; r < rounds; ++r) {
            const uint64_t start = ticks();
            for (int i = 0; i < calls_; ++i)
                timed([] {});
            least = std::min(least, static_cast<double>(ticks() - start) / calls_);
        }
        spent = before;
        calls = 0;
        return least;
    }

  private:
    template <class call> void timed(call c) {
        const uint64_t start = ticks();
        c();
        spent += ticks() - start;
        ++calls;
    }
    soundclass& sound;
};

void soundshare(benchmark::State& state) {
    randomsource.reseed(1);
    openalsoundlayerclass layer;
    soundclass sound(
        layer, [](const char*, const char*, uint32_t) { return idyes; }, nullptr, [](int) {});
    timedsoundclass timed(sound);
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world(timed, messages, dockmenu);
    const auto ships = static_cast<size_t>(state.range(0));
    auto topup = [&] {
        while (world.others.size() < ships)
            world.spawnship();
    };
    topup();
    for (int i = 0; i < 200; ++i) {
        world.update(16);
        topup();
    }
    const double pertimedcall = timed.overhead();
    uint64_t steps = 0, sounds = 0, calls = 0;
    size_t shots = 0;
    for (auto _ : state) {
        world.player->controller->changetrust(1, 16, 1);
        timed.spent = 0;
        timed.calls = 0;
        const uint64_t start = ticks();
        world.update(16);
        steps += ticks() - start;
        sounds += timed.spent;
        calls += timed.calls;
        shots += world.projectiles->list.size();
        if (world.others.size() < ships) {
            state.PauseTiming();
            topup();
            state.ResumeTiming();
        }
    }
    state.counters["ships"] = static_cast<double>(world.others.size());
    state.counters["shots"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
    // The timing itself is taken out of both the sound calls and the step.
    const double timing = pertimedcall * static_cast<double>(calls);
    state.counters["soundshare"] =
        (static_cast<double>(sounds) - timing) / (static_cast<double>(steps) - timing);
    state.counters["rawshare"] = static_cast<double>(sounds) / static_cast<double>(steps);
    state.counters["soundcalls"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
    world.others.clear();
}

BENCHMARK(soundshare)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::filesystem::current_path(CORVANE_GAME_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
