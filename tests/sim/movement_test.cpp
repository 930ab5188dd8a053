// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "client/sim/trust.h"
#include "common/movement.h"

namespace {

// Checks how a body moves, the angle and sine helpers beside it, and the thrust and turn settings
// that drive it. The movement tests set a body's fields directly, call integrate with a step
// length and read position, velocity, spin and heading back. The trust test changes the settings
// first and then calls update, which works out force and load from them and the power. Some checks
// compare bits instead of values, because a shortcut must give the very result of the full
// calculation.
TEST(Movement, PositionsWrapJustPastTheEdgeAndNotOnIt) {
    struct wrapcase {
        double from, to;
    };
    // The body is at rest, so only the wrap can move it. The excess is not carried over: 100.05
    // becomes -99.9 and not -99.95, which leaves the body 0.1 inside the opposite edge.
    const wrapcase cases[] = {{100.05, -99.9}, {-100.05, 99.9}, {100, 100}, {-100, -100}, {42, 42}};
    for (const wrapcase& c : cases) {
        movementclass m;
        m.x = c.from;
        m.y = c.from;
        m.integrate(10);
        EXPECT_EQ(m.x, c.to) << c.from;
        EXPECT_EQ(m.y, c.to) << c.from;
    }
}

TEST(Movement, BearingFollowsTheHeadingConvention) {
    struct bearingcase {
        double x2, y2, expected;
    };
    // Angles count anticlockwise from +y, with y up: -x is 90 and +x is 270. The target (1, 1)
    // lies halfway between 270 and 360, so 315.
    const bearingcase cases[] = {{1, 0, 270},  {-1, 0, 90}, {0, 1, 0},
                                 {0, -1, 180}, {1, 1, 315}, {-1, -1, 135}};
    for (const bearingcase& c : cases)
        EXPECT_NEAR(bearing(0, 0, c.x2, c.y2), c.expected, 1e-9) << c.x2 << "," << c.y2;
    EXPECT_EQ(distance(1, 2, 4, 6), 5);
}

TEST(Movement, AConstantForceDrivesTheBodyToASpeedThatDoesNotDependOnMass) {
    for (double mass : {50.0, 400.0}) {
        movementclass m;
        m.mass = mass;
        m.force = 1;
        m.heading = 90; // nose along -x
        for (int i = 0; i < 20000; ++i)
            m.integrate(20);
        // Mass changes how long the body takes to reach its final speed, not the speed itself, so
        // both masses must end at 1.3 × 20 = 26.
        EXPECT_NEAR(m.vx, -1 * 1.3 * 20, 1e-6) << mass;
        EXPECT_NEAR(m.vy, 0, 1e-9) << mass;
    }
}

TEST(Movement, TorqueTurnsClockwiseAndTheHeadingStaysInRange) {
    movementclass m;
    m.torque = 5;
    for (int i = 0; i < 50; ++i) {
        // The range is checked after each step, since a heading that left it could be back inside
        // by the end.
        m.integrate(20);
        ASSERT_GE(m.heading, 0);
        ASSERT_LE(m.heading, 360);
    }
    EXPECT_LT(m.spin, 0);
    EXPECT_GT(m.heading, 180); // turned clockwise past 0 into the upper half
}

// Every field, bit for bit.
void expectsamebits(const movementclass& a, const movementclass& b, const char* what) {
    // A field is compared only if it is listed here. Comparing bits tells -0 from +0 and lets a
    // NaN match itself; == does neither.
    const double movementclass::*fields[] = {
        &movementclass::x,     &movementclass::y,      &movementclass::heading,  &movementclass::vx,
        &movementclass::vy,    &movementclass::spin,   &movementclass::lastspin, &movementclass::spinrate,
        &movementclass::force, &movementclass::torque, &movementclass::mass};
    for (const auto field : fields)
        EXPECT_EQ(std::bit_cast<uint64_t>(a.*field), std::bit_cast<uint64_t>(b.*field)) << what;
}

TEST(Movement, ABodyThatOnlyDriftsEndsAsTheFullLawLeavesIt) {
    // A lastspin of -0 sends the same body through the whole spin law, which gives it back +0.
    struct driftcase {
        const char* what;
        double heading, force, torque, x, vx;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const driftcase cases[] = {{"at rest", 0, 0, 0, 0, 0},
                               {"heading -0", -0.0, 0, 0, 1, 3},
                               {"heading 360", 360, 0, 0, 1, 3},
                               {"heading past 360", 361, 0, 0, 1, 3},
                               {"heading below 0", -1, 0, 0, 1, 3},
                               {"force -0", 45, -0.0, 0, 1, 3},
                               {"force NaN", 45, nan, 0, 1, 3},
                               {"torque -0", 45, 0, -0.0, 1, 3},
                               {"across the edge", 10, 0, 0, 99.99, 5000}};
    for (const driftcase& c : cases) {
        movementclass drifting;
        drifting.setall(c.x, -c.x, c.heading, c.vx, -c.vx, 0, c.force, c.torque, 20, 100, 100, 0);
        // The copy differs from the first body in lastspin alone, and -0 counts as 0 in
        // arithmetic, so both must end alike.
        movementclass full = drifting;
        full.lastspin = -0.0;
        drifting.integrate(16);
        full.integrate(16);
        expectsamebits(drifting, full, c.what);
    }
}

TEST(Movement, RememberedSinesAndCosinesAreThoseOfTheAngleAsked) {
    // Angles whose bits end alike share a place; +0 is there before anything is asked.
    const double angles[] = {0.0, -0.0, 1.0, std::nextafter(1.0, 2.0), 1.0, 4.0, 0.0, 2.5, 1e-300, 4.0};
    for (double a : angles) {
        const sinecosine u = sincosof(a);
        // The sine of -0 is -0, so an answer remembered for +0 must not be given for it. A
        // comparison with == would not notice.
        EXPECT_EQ(std::bit_cast<uint64_t>(u.sin), std::bit_cast<uint64_t>(std::sin(a))) << a;
        EXPECT_EQ(std::bit_cast<uint64_t>(u.cos), std::bit_cast<uint64_t>(std::cos(a))) << a;
    }
}

TEST(Movement, TelemetrySignsTheAccelerationAlongTheMotion) {
    movementclass m;
    m.vx = -10;
    m.vy = 5;
    // The remembered velocity starts at 0, so the changes over this step are -10 / 10 and 5 / 10.
    m.telemetry(10);
    EXPECT_DOUBLE_EQ(m.speed, distance(-10, 5, 0, 0));
    EXPECT_DOUBLE_EQ(m.ax, 1); // speeding up towards -x counts as positive
    EXPECT_DOUBLE_EQ(m.ay, 0.5);
    EXPECT_EQ(m.lastvx, -10);
}

TEST(Trust, SettingsAreClampedAndLostWithoutEnginePressure) {
    trustclass c;
    c.power = 100;
    c.changetrust(-1, 200, 1); // far past the reverse limit
    c.changeturn(1, 200, 1);
    c.update(10);
    EXPECT_EQ(c.trust, -10);
    EXPECT_EQ(c.turn, 200);
    EXPECT_DOUBLE_EQ(c.trustforce, 0.0001 * 100 * -10);
    EXPECT_DOUBLE_EQ(c.turntorque(), 3 * 0.0001 * 100 * 200);
    // The load counts the size of each setting: 10 for a trust of -10, and a tenth of the turn of
    // 200.
    EXPECT_DOUBLE_EQ(c.load, 10 + 20);

    c.changetrust(1, 10, 10); // fine step
    EXPECT_DOUBLE_EQ(c.trust, -10 + 0.1);
    // Direction 0 does not step the turn down but sets it to 0 at once, here from 200.
    c.changeturn(0, 10, 1);
    EXPECT_EQ(c.turn, 0);

    c.changetrust(1, 200, 1);
    c.changeturn(-1, 10, 1);
    // Both settings are nonzero at this point, so the zeros below can only come from the lost
    // power.
    c.power = 0;
    c.update(10);
    EXPECT_EQ(c.trust, 0);
    EXPECT_EQ(c.turn, 0);
    EXPECT_EQ(c.trustforce, 0);
    EXPECT_EQ(c.load, 0);
    c.power = 100;
    c.update(10);
    EXPECT_EQ(c.trust, 0); // lost, not suspended
}

} // namespace
