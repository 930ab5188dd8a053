// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated half of the visual effects and the message list: lifetimes, limits and the order
// in which particles draw their random numbers (which every replay depends on).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/sim/explosion.h"
#include "client/sim/particlestream.h"
#include "client/sim/shealddisplay.h"
#include "client/sim/worldhooks.h"
#include "client/ui/messages.h"
#include "common/movement.h"
#include "common/random.h"

namespace {

// One row of the thrust table: what a stream given this thrust must put into its fresh particles.
struct streamcase {
    const char* name;
    double thrust;
    // Compared as a signed value; the reversing row expects -10 / 150, about -0.067.
    double size;
    int life;      // before the random extra life
    int extralife; // the extra life is drawn from 0 to this - 1
};

class StreamTest : public ::testing::TestWithParam<streamcase> {};

// Starts from an empty stream, so one update has to create all ten particles, and their order in
// the list is the order of their pre-ages.
TEST_P(StreamTest, RefillsToTenWithTheThrustsSizeLifeAndPreAge) {
    const streamcase c = GetParam();
    particlestreamclass stream(0.21);
    stream.updatestream(16, 0, 0, 0, c.thrust);
    ASSERT_EQ(stream.particles.size(), 10u);
    int preage = 1;
    for (const particleclass& p : stream.particles) {
        EXPECT_DOUBLE_EQ(p.size, c.size);
        EXPECT_GE(p.life, c.life);
        // An extra life of 0 still needs a range of one value: idle allows just 50, full 150 to
        // 199 and reversing 30 to 59.
        EXPECT_LT(p.life, c.life + (c.extralife > 0 ? c.extralife : 1));
        EXPECT_EQ(p.age, preage);
        EXPECT_GE(p.rotationoffset, 0);
        EXPECT_LT(p.rotationoffset, 360);
        // The fraction is cut off at each step, not carried on, so the ages rise by 17: 1, 18, 35
        // and so on up to 154 for the tenth.
        preage = static_cast<int>(preage + 17.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Thrusts, StreamTest,
                         ::testing::Values(streamcase{"idle", 0, 0.002 / 600, 50, 0},
                                           streamcase{"full", 100, 100.0 / 600, 150, 50},
                                           streamcase{"reversing", -10, -10.0 / 150, 30, 30}),
                         [](const ::testing::TestParamInfo<streamcase>& info) {
                             return info.param.name;
                         }); // reversing

TEST(Stream, DrawsOffsetsThenRotationThenExtraLife) {
    // Draws by hand what the first particle should draw, in the same order. The two offsets are
    // not compared, but they must be drawn to bring the generator to the rotation.
    randomsource.reseed(11);
    int ox = randomsource.draw() % 100;
    int oy = randomsource.draw() % 100;
    int rotation = randomsource.draw() % 360;
    int extra = randomsource.draw() % 50;
    (void)ox;
    (void)oy;
    // Back to the same seed, so the stream sees the same numbers. A draw added before the first
    // particle's, or a changed order, would shift both values checked below.
    randomsource.reseed(11);
    particlestreamclass stream(0.21);
    stream.updatestream(16, 0, 0, 0, 100);
    EXPECT_EQ(stream.particles.front().rotationoffset, rotation);
    EXPECT_EQ(stream.particles.front().life, 150 + extra);
}

TEST(Stream, ForwardParticlesStartBehindTheShipAndDriftBack) {
    particlestreamclass stream(0.21);
    stream.updatestream(16, 5, 5, 0, 100); // heading 0: the ship points along +y
    const particleclass& p = stream.particles.front();
    // A view offset of 5 added by mistake would push both coordinates far outside these limits.
    EXPECT_LT(p.movement.y, -0.15);
    EXPECT_LT(p.movement.vy, 0);
    EXPECT_LT(std::abs(p.movement.x), 0.02); // the view offset only moves reverse-thrust particles
}

TEST(Stream, OldParticlesDieAndAreReplaced) {
    particlestreamclass stream(0.17);
    stream.updatestream(16, 0, 0, 0, 0);
    // The youngest particle has a pre-age of 1 and would be about 201 by now, while fresh ones
    // start at 154 at most. An age below 200 therefore proves that it was replaced.
    stream.updatestream(200, 0, 0, 0, 0); // every idle particle (life 50) is past its life
    ASSERT_EQ(stream.particles.size(), 10u);
    for (const particleclass& p : stream.particles)
        EXPECT_LT(p.age, 200);
}

// A particle's compact body moves exactly as the full movement record launched as a particle
// moves, bit for bit: across the world's seam, with headings outside 0 to 360, -0 and not a
// number, at the longest and shortest steps.
TEST(Stream, ACompactParticleBodyMovesAsTheFullMovementRecordBitForBit) {
    struct bodycase {
        double x, y, heading, vx, vy;
    };
    const double nan = std::nan("");
    // The rows cover a plain case, the seam with a heading of exactly 360, signed zeros, extreme
    // magnitudes, a heading far below zero and one that is not a number.
    const bodycase cases[] = {{0.01, -0.02, 37.5, -3.1, 2.7},   {99.999, -99.999, 360, 5000, -5000},
                              {-0.0, 0.0, -0.0, 0.0, -0.0},     {1.5, 2.5, 725.25, 1e-300, -1e300},
                              {-3, 4, -1000.125, -60.0, 0.001}, {0, 0, nan, 1, 1}};
    for (const bodycase& c : cases)
        for (unsigned dt : {1u, 16u, 200u, 1000u}) {
            movementclass full;
            full.setall(c.x, c.y, c.heading, c.vx, c.vy, 0, 0, 0, 20, 100, 100, 0);
            particlebodyclass compact{c.x, c.y, c.heading, c.vx, c.vy};
            // Several steps in a row, so a difference in one result is carried into the next.
            for (int step = 0; step < 3; ++step) {
                full.integrate(dt);
                compact.integrate(dt);
                const double a[] = {full.x, full.y, full.heading, full.vx, full.vy};
                const double b[] = {compact.x, compact.y, compact.heading, compact.vx, compact.vy};
                for (int k = 0; k < 5; ++k) {
                    // Compares the bits, because == would call 0.0 and -0.0 equal and would never
                    // match two values that are not a number. Field k counts x, y, heading, vx, vy
                    // from 0.
                    uint64_t fa, fb;
                    std::memcpy(&fa, &a[k], 8);
                    std::memcpy(&fb, &b[k], 8);
                    EXPECT_EQ(fa, fb) << "heading " << c.heading << ", dt " << dt << ", field " << k;
                }
            }
        }
}

TEST(Shield, RippleDurationAndFadeFollowThePressure) {
    shealddisplayclass display(0.15, 2);
    // At 35 the strength is 35 / 35 = 1 and the duration 200 - 35 = 165.
    double psi = 35;
    display.addripple(psi / 35, static_cast<int>(200 - psi), 90, 0.01, 0.02);
    ASSERT_TRUE(display.slots[0]);
    EXPECT_EQ(display.slots[0]->duration, 165);
    EXPECT_DOUBLE_EQ(display.slots[0]->fade, 1);
    EXPECT_DOUBLE_EQ(display.slots[0]->radius, 0.15);
    EXPECT_EQ(display.slots[0]->model, 2);
    display.update(165);
    EXPECT_TRUE(display.slots[0]); // age 165 is not past 165
    // Age 166 is past the duration, and the slot is emptied.
    display.update(1);
    EXPECT_FALSE(display.slots[0]);
}

TEST(Shield, TenRipplesAtMostAndAStrongShieldsRippleGoesNextStep) {
    shealddisplayclass display(0.3, 3);
    // The durations run from 100 to 110, so each ripple can be told by its own: the tenth has 109,
    // and 110 in the last slot would mean the eleventh had replaced it.
    for (int i = 0; i < 11; ++i)
        display.addripple(1, 100 + i, 0, 0, 0);
    for (const auto& slot : display.slots)
        ASSERT_TRUE(slot);
    EXPECT_EQ(display.slots[9]->duration, 109); // the eleventh found no slot
    shealddisplayclass strong(0.3, 3);
    // A pressure of 250 gives a duration of 200 - 250 = -50, which is accepted; the ripple takes a
    // slot and is past its life at the first update.
    strong.addripple(250 / 35.0, static_cast<int>(200 - 250.0), 0, 0, 0);
    strong.update(1);
    EXPECT_FALSE(strong.slots[0]);
}

TEST(Explosion, DriftsForOneSecondWithoutForce) {
    silentsoundeventsclass sound;
    explosionclass explosions;
    movementclass ship;
    ship.vy = 50;
    // Set to nonzero values so that the zeros checked below can only come from addexplosion
    // clearing them. The velocity is kept and carries the explosion along +y.
    ship.force = 3;
    ship.torque = 2;
    explosions.addexplosion(ship, sound);
    ASSERT_EQ(explosions.effects.size(), 1u);
    EXPECT_EQ(explosions.effects[0]->movement.force, 0);
    EXPECT_EQ(explosions.effects[0]->movement.torque, 0);
    // 99 steps of 10 make 990, just short of the end. Unlike a ripple or a message, an explosion
    // ends when its age equals the duration.
    for (int i = 0; i < 99; ++i)
        explosions.update(10);
    ASSERT_EQ(explosions.effects.size(), 1u);
    EXPECT_GT(explosions.effects[0]->movement.y, 0);
    explosions.update(10); // age 1000 reaches the duration
    EXPECT_TRUE(explosions.effects.empty());
}

TEST(Messages, LiveUntilTheirAgePassesTheDuration) {
    messageclass messages;
    messages.addmessage(4000, "Credits: 200", 0);
    // 20 steps of 200 make exactly 4000, which still counts as alive; the next step, to 4200,
    // removes the message.
    for (int step = 1; step <= 20; ++step)
        messages.update(200);
    ASSERT_EQ(messages.list().size(), 1u);
    messages.update(200);
    EXPECT_TRUE(messages.list().empty());

    // The same edge with the shortest duration used here: age 1 equals 1 and stays, age 3 goes.
    messages.addmessage(1, "[:>", 0);
    messages.update(1);
    EXPECT_EQ(messages.list().size(), 1u);
    messages.update(2);
    EXPECT_TRUE(messages.list().empty());
}

TEST(Messages, ABurstThinsOutOneAStepNewestFirst) {
    messageclass messages;
    for (int i = 0; i < 7; ++i)
        messages.addmessage(4000, std::to_string(i).c_str(), 0);
    // After 1 ms no message is near its 4000, so this removal comes from the length of the list
    // and not from age. Each update takes one message away.
    messages.update(1);
    EXPECT_EQ(messages.list().size(), 6u);
    messages.update(1);
    ASSERT_EQ(messages.list().size(), 5u);
    // New messages stand at the front and the oldest leave from the back: 0 and 1 are gone, and 6
    // down to 2 remain.
    EXPECT_STREQ(messages.list().front()->text, "6");
    EXPECT_STREQ(messages.list().back()->text, "2");
}

TEST(Messages, ALongTextIsCutToTheField) {
    messageclass messages;
    std::string line(300, 'x');
    messages.addmessage(4000, line.c_str(), -0.25);
    const messagelistclass& m = *messages.list().front();
    // The first 263 characters stay and the other 37 are lost. Building a string from the field
    // also relies on the cut text still ending in a null.
    EXPECT_EQ(std::string(m.text), line.substr(0, 263));
    EXPECT_DOUBLE_EQ(m.xoffset, -0.25);
}

} // namespace
