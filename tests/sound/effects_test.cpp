// SPDX-License-Identifier: GPL-3.0-or-later
// The sound of the world's events through the seam: engine loops, shots, hits, docking,
// explosions and projectile hums, with the values each call hands the layer.

#include "client/sim/calc.h"
#include "client/sim/projectilecalc.h"
#include "client/sound/sound.h"
#include "common/random.h"
#include "platform/messagebox.h"
#include "tests/sound/recordinglayer.h"

namespace {

// Sets up a sound class and a world over a layer that records its calls as text, so a test can set
// off an event and compare the lines that reached the layer. Events come either straight through
// the sound class, as with playhit, or from the world's own step. The world refers to the sound
// and the sound to the layer, so the members are declared in that order and destroyed in reverse.
// Each test lays out any extra sample files and then calls start(), since player() needs a world.
class SoundEffects : public datafoldertest {
  protected:
    SoundEffects() {
        // A fixed seed makes the random draws, such as the pick of an impact sample, the same in
        // every run.
        randomsource.reseed(1);
        // No impact sample is among these; the tests that want one add it before start().
        for (const char* f : {"engine0", "weapion0", "weapion1", "sheald0", "explosion0", "dock0"})
            put(std::string("sound/") + f + ".wav");
    }
    // The sound and a world on it, built once the test has laid out its files.
    void start() {
        // The old world goes first, because its ships stop their engines through the sound class
        // that the next line replaces.
        world.reset();
        sound = std::make_unique<soundclass>(
            layer, [](const char*, const char*, uint32_t) { return idyes; }, nullptr, [](int) {});
        world = std::make_unique<calcclass>(*sound, messages, dockmenu);
        // Drops what building the sound and the world recorded, so a test sees only the calls it
        // causes itself.
        layer.calls.clear();
    }
    shipclass& player() { return *world->player; }

    recordinglayerclass layer;
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    std::unique_ptr<soundclass> sound;
    std::unique_ptr<calcclass> world;
};

TEST_F(SoundEffects, ThePlayersEngineIsReservedAtNinetyAnOthersAtOneHundredFifty) {
    start();
    // start() has already cleared the calls of the first world, so the world is built again here.
    // The clear in between removes the stop of the old engine and leaves just the calls of the new
    // construction.
    world.reset();
    layer.calls.clear();
    world = std::make_unique<calcclass>(*sound, messages, dockmenu);
    const std::string c = std::to_string(player().enginechannel);
    const std::vector<std::string> own = {"play -1 sound/engine0.wav 100 128 -1 null null -> " + c,
                                          "setloopmode " + c + " 2", "setvolume " + c + " 90",
                                          "setreserved " + c + " 1"};
    // Comparing the whole list also fixes the order: play, loop, volume, then reserve.
    EXPECT_EQ(layer.calls, own);
    layer.calls.clear();
    world->spawnship();
    const std::string o = std::to_string(world->others[0].enginechannel);
    const std::vector<std::string> other = {"play -1 sound/engine0.wav 100 128 -1 null null -> " + o,
                                            "setloopmode " + o + " 2", "setvolume " + o + " 150"};
    // There is no setreserved line here: a ship other than the player keeps its engine channel
    // unreserved, at volume 150 instead of 90.
    EXPECT_EQ(layer.calls, other);
}

TEST_F(SoundEffects, EngineFrequencyFollowsThrustAndReversingIsTenTimesAsSteep) {
    start();
    shipclass& ship = player();
    struct row {
        double trust, power;
        int frequency;
    } rows[] = {{100, 100, 22000}, {50, 100, 11000}, {100, 50, 11000}, {-10, 100, 22000}, {-5, 100, 11000}};
    // The frequency is 22000 scaled by thrust and power as hundredths: 50 at 100 gives 0.5 * 22000
    // = 11000. Reverse thrust counts tenfold, so -5 acts like 50 and also gives 11000.
    for (const row& r : rows) {
        ship.controller->trust = r.trust;
        ship.controller->power = r.power;
        layer.calls.clear();
        sound->updateenginesound(ship);
        // Index 0 requires the frequency to be the first call of the update; at() throws if
        // nothing was recorded, so an empty list fails the test and does not read out of range.
        EXPECT_EQ(layer.calls.at(0),
                  "setfrequency " + std::to_string(ship.enginechannel) + " " + std::to_string(r.frequency))
            << r.trust << " at " << r.power;
    }
}

TEST_F(SoundEffects, TheLoopStopsBelowOneHundredthAndRestartsAboveTwoAtVolume128) {
    start();
    shipclass& ship = player();
    ship.controller->power = 100;
    // Below 0.01, so the running loop has to stop. The channel is noted before the update because
    // a restart gives the ship a new one.
    ship.controller->trust = 0.005;
    const int first = ship.enginechannel;
    layer.calls.clear();
    sound->updateenginesound(ship);
    EXPECT_EQ(layer.only("stopsound"), std::vector<std::string>{"stopsound " + std::to_string(first)});
    EXPECT_TRUE(layer.only("play").empty());
    // Between the two thresholds the loop stays silent.
    ship.controller->trust = 0.015;
    layer.calls.clear();
    sound->updateenginesound(ship);
    EXPECT_TRUE(layer.only("play").empty());
    EXPECT_TRUE(layer.only("stopsound").empty());
    // Above 0.02, so the update starts the loop again by itself.
    ship.controller->trust = 0.03;
    layer.calls.clear();
    sound->updateenginesound(ship);
    ASSERT_EQ(layer.only("play").size(), 1u);
    // The compared part ends inside the first null, which leaves out the channel at the end of the
    // line.
    EXPECT_EQ(layer.only("play")[0].substr(0, 40), "play -1 sound/engine0.wav 100 128 -1 nul");
    EXPECT_EQ(layer.only("setloopmode").size(), 1u);
    // Restarted at once: not reserved, and no volume of its own.
    EXPECT_TRUE(layer.only("setreserved").empty());
    EXPECT_TRUE(layer.only("setvolume").empty());
    EXPECT_NE(ship.enginechannel, first);
}

TEST_F(SoundEffects, AStoppedLoopBetweenTheThresholdsRestartsASecondLaterAtItsOwnVolume) {
    start();
    shipclass& ship = player();
    ship.controller->power = 100;
    // The loop has gone silent (a full mixer, say) while the thrust stays above 0.025.
    layer.stopsound(ship.enginechannel);
    ship.controller->trust = 0.03;
    layer.calls.clear();
    sound->restartengine(ship, 16);
    // The first call finds the loop silent, sets the wait to 1000 and takes its own 16 off at
    // once.
    EXPECT_EQ(ship.enginerestart, 1000 - 16);
    int elapsed = 16;
    // From 984, ten steps of 100 bring the wait to -16, so elapsed ends at 16 + 1000 = 1016. The
    // limit of 2000 ends the loop if the wait never runs out.
    while (ship.enginerestart > 0 && elapsed < 2000) {
        sound->restartengine(ship, 100);
        elapsed += 100;
    }
    EXPECT_EQ(elapsed, 1016);
    EXPECT_EQ(layer.only("play").size(), 1u);
    // This path gives the player's loop its volume of 90 again, unlike the restart inside
    // updateenginesound, which sets none.
    EXPECT_EQ(layer.only("setvolume").at(0), "setvolume " + std::to_string(ship.enginechannel) + " 90");
}

TEST_F(SoundEffects, HitsSoundByShieldPressure) {
    put("sound/impact0.wav");
    put("sound/impact1.wav");
    start();
    shipclass& ship = player();
    sound->playhit(ship, 30);
    sound->playhit(ship, 10);
    sound->playhit(ship, 5);
    const auto plays = layer.only("play");
    // Three hits give two plays: 30 sounds the shield, 10 sounds the hull and 5 is silent.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].substr(0, 37), "play -1 sound/sheald0.wav -1 60 -1 nu");
    EXPECT_NE(plays[1].find(" 50000 256 -1 null null"), std::string::npos);
    // The file is matched only up to its number, since either impact sample may be drawn.
    EXPECT_EQ(plays[1].rfind("play -1 sound/impact", 0), 0u);
}

TEST_F(SoundEffects, ANullImpactSampleIsChosenWithoutHarm) {
    put("sound/impact0.wav");
    put("sound/impactX.wav");
    start();
    shipclass& ship = player();
    // random(2) over the fixed sequence picks both in a few draws.
    bool nullplayed = false;
    for (int i = 0; i < 20; ++i) {
        sound->playhit(ship, 10);
        // The play has to be the last call of the hit, and a null sample shows as the word null
        // where the file name would be.
        nullplayed |= layer.calls.back().rfind("play -1 null 50000 256", 0) == 0;
    }
    EXPECT_TRUE(nullplayed);
    EXPECT_EQ(ship.effectchannel == -1 || ship.effectchannel >= 64, true);
    // The world has to get through a step with whatever effect channel the last hit left behind.
    world->update(16);
}

TEST_F(SoundEffects, WithoutImpactSamplesAHullHitIsSilentAndDrawsNothing) {
    start();
    randomsource.reseed(7);
    // Notes the first number after seed 7. If the hit below drew one itself, the next draw would
    // be the second number of the sequence and the comparison would fail.
    const int before = randomsource.draw();
    randomsource.reseed(7);
    sound->playhit(player(), 10);
    EXPECT_EQ(randomsource.draw(), before);
    EXPECT_TRUE(layer.only("play").empty());
}

TEST_F(SoundEffects, OneShotsAndHumsCarryTheirValues) {
    start();
    shipclass& ship = player();
    ship.movement->x = 3;
    ship.movement->y = -2;
    ship.movement->vx = 40;
    ship.movement->vy = 5;
    sound->playfire(ship);
    sound->playdock(*ship.movement);
    explosioneffectclass effect(*ship.movement);
    sound->playexplosion(effect);
    const auto plays = layer.only("play");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].substr(0, 50), "play -1 sound/weapion1.wav -1 128 -1 null null -> ");
    // Docking passes position and velocity, both with a third coordinate of 1, while the explosion
    // below has 0 there and no velocity.
    EXPECT_EQ(plays[1].substr(0, 54), "play -1 sound/dock0.wav -1 256 -1 (3,-2,1) (40,5,1) ->");
    EXPECT_EQ(plays[2].substr(0, 56), "play -1 sound/explosion0.wav -1 255 -1 (3,-2,0) null -> ");
    // The channel is the last word of the recorded line, so the text after the final space is what
    // the effect must have stored.
    EXPECT_EQ(effect.channel, std::stoi(plays[2].substr(plays[2].rfind(' ') + 1)));

    layer.calls.clear();
    // Clears the wait between shots and fills the weapon system, so that fire() really launches a
    // projectile.
    ship.refire = 0;
    ship.systems[weapiontype]->psi = 100;
    ship.fire(0);
    const auto hum = layer.only("play -1 sound/weapion0.wav");
    ASSERT_EQ(hum.size(), 1u);
    EXPECT_NE(hum[0].find(" 70000 128 -1 null null"), std::string::npos);
    const int channel = std::stoi(hum[0].substr(hum[0].rfind(' ') + 1));
    EXPECT_EQ(layer.only("setloopmode " + std::to_string(channel) + " 2").size(), 1u);
    // The hum follows the shot until it expires, then stops.
    layer.calls.clear();
    // Stops at the first stopsound for the hum's channel; the limit of 400 steps keeps a hum that
    // never ends from hanging the test.
    for (int i = 0; i < 400 && layer.only("stopsound " + std::to_string(channel)).empty(); ++i)
        world->update(16);
    EXPECT_FALSE(layer.only("place " + std::to_string(channel)).empty());
    EXPECT_EQ(layer.only("stopsound " + std::to_string(channel)).size(), 1u);
}

TEST_F(SoundEffects, TheWorldStepPlacesTheListenerThenUpdatesLast) {
    start();
    player().movement->vx = 10;
    world->update(16);
    const auto listener = layer.only("listener");
    ASSERT_EQ(listener.size(), 1u);
    // The listener looks along positive z with y up, whatever way the player moves.
    EXPECT_NE(listener[0].find(" (0,0,1) (0,1,0)"), std::string::npos);
    EXPECT_EQ(layer.calls.back(), "update3d");
    const std::string c = std::to_string(player().enginechannel);
    // The space and bracket after the number keep channel 6, for example, from matching a line for
    // channel 64.
    EXPECT_FALSE(layer.only("place " + c + " (").empty());
}

TEST_F(SoundEffects, AFreedShipStopsItsEngineAndLeavesItsEffect) {
    start();
    world->spawnship();
    const int engine = world->others[0].enginechannel;
    sound->playfire(world->others[0]);
    const int effect = world->others[0].effectchannel;
    layer.calls.clear();
    // Destroying the ship has to stop its engine loop, while the shot it has just fired plays on.
    world->others.clear();
    EXPECT_EQ(layer.only("stopsound"), std::vector<std::string>{"stopsound " + std::to_string(engine)});
    EXPECT_TRUE(layer.isplaying(effect));
}

} // namespace
