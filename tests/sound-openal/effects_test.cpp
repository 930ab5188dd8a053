// SPDX-License-Identifier: GPL-3.0-or-later
// The effects as heard through OpenAL's wave output: the engine's pitch and volume, its stop and
// restart, a ship passing the listener, and the null impact sample.
#include "client/sim/calc.h"
#include "client/sound/sound.h"
#include "platform/messagebox.h"
#include "tests/sound-openal/wave.h"

namespace {

class HeardEffects : public wavetest {
  protected:
    HeardEffects() {
        // Hz recorded at 22050 Hz: played at 22000 it sounds at 439 Hz.
        writetone("sound/engine0.wav", 440, 1.0);
        for (const char* f : {"weapion0", "weapion1", "sheald0", "explosion0", "dock0"})
            writetone(std::string("sound/") + f + ".wav", 300, 0.2);
        sound = std::make_unique<soundclass>(
            layer, [](const char*, const char*, uint32_t) { return idno; }, nullptr, [](int) { FAIL(); });
        markstart();
        world = std::make_unique<calcclass>(*sound, messages, dockmenu);
    }
    ~HeardEffects() override { world.reset(); }

    // Steps of 16 ms to time t: the player's engine at thrust level e, the listener on the ship.
    void fly(double e, double t) {
        shipclass& p = *world->player;
        while (now() < t) {
            p.controller->trust = e;
            p.controller->power = 100;
            sound->updateenginesound(p);
            sound->placeshipsounds(p);
            sound->restartengine(p, 16);
            sound->updatelistener(*p.movement);
            sound->commit();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    nomessagesclass messages;
    nodockmenuclass dockmenu;
    std::unique_ptr<soundclass> sound;
    std::unique_ptr<calcclass> world;
};

TEST_F(HeardEffects, EnginePitchFollowsThrustAndTheLoopStopsAndRestartsLouder) {
    // Each phase a second long, measured away from its edges: the wave output mixes late when the
    // machine is busy.
    fly(100, 1.0);
    fly(50, 2.0);
    fly(0.005, 3.0);
    fly(0.03, 3.05);
    fly(100, 4.0);
    const recording r = finish();
    ASSERT_GT(r.count(), r.at(3.9));
    EXPECT_NEAR(r.dominant(0.35, 0.75, 100, 1000), 439, 3);
    EXPECT_NEAR(r.dominant(1.35, 1.75, 100, 1000), 219.5, 3);
    const double full = r.rms(0.35, 0.75);
    EXPECT_GT(full, 0.05 * openalsoundlayerclass::headroom);
    EXPECT_LT(r.rms(2.35, 2.75), full / 100) << "the stopped loop is silent";
    // Restarted at once at 128, no longer the player's 90.
    EXPECT_NEAR(r.dominant(3.4, 3.75, 100, 1000), 439, 3);
    EXPECT_NEAR(r.rms(3.4, 3.75) / full, 128.0 / 90.0, 0.15);
}

TEST_F(HeardEffects, APassingShipIsHigherApproachingLowerLeavingAndMovesFromLeftToRight) {
    shipclass& player = *world->player;
    player.controller->trust = 0;
    sound->updateenginesound(player); // the player's own loop stops
    world->spawnship();
    shipclass& other = world->others[0];
    other.controller->trust = 100;
    other.controller->power = 100;
    sound->updateenginesound(other);
    const double start = now();
    while (now() < start + 2.0) {
        const double t = now() - start;
        other.movement->x = -30 + 30 * t;
        other.movement->y = 2;
        other.movement->vx = 30;
        other.movement->vy = 0;
        sound->placeshipsounds(other);
        sound->updatelistener(*player.movement);
        sound->commit();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    const double end = now();
    const recording r = finish();
    const double approach = r.dominant(start + 0.2, start + 0.6, 100, 1200);
    const double leave = r.dominant(end - 0.6, end - 0.2, 100, 1200);
    EXPECT_GT(approach, 439 * 1.3) << "approaching";
    EXPECT_LT(leave, 439 * 0.85) << "leaving";
    EXPECT_GT(r.rms(start + 0.2, start + 0.6, 0), 3 * r.rms(start + 0.2, start + 0.6, 1)) << "left first";
    EXPECT_GT(r.rms(end - 0.6, end - 0.2, 1), 3 * r.rms(end - 0.6, end - 0.2, 0)) << "right last";
}

TEST_F(HeardEffects, ANullImpactSampleFailsToPlayAndHarmsNothing) {
    world.reset();
    sound.reset();
    layer.close();
    writetone("sound/impact0.wav", 500, 0.1, 48000);
    writetone("sound/impact1.wav", 600, 0.1, 48000);
    writetone("sound/impactX.wav", 700, 0.1, 48000);
    soundclass effects(
        layer, [](const char*, const char*, uint32_t) { return idno; }, nullptr, [](int) { FAIL(); });
    ASSERT_EQ(effects.impactsamples().size(), 3u);
    EXPECT_NE(effects.impactsamples()[0], nullptr);
    EXPECT_NE(effects.impactsamples()[1], nullptr);
    EXPECT_EQ(effects.impactsamples()[2], nullptr);
    calcclass w(effects, messages, dockmenu);
    for (int i = 0; i < 30; ++i) {
        effects.playhit(*w.player, 10);
        effects.commit();
    }
    EXPECT_EQ(layer.playsound3dattrib(anychannel, nullptr, 50000, 256, -1, nullptr, nullptr), -1);
    EXPECT_EQ(layer.geterror(), soundinvalidparam);
}

} // namespace
