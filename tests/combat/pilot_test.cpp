// SPDX-License-Identifier: GPL-3.0-or-later
// The computer pilot: the turn towards the lead point and the firing rule.
#include <cmath>

#include "client/sim/ai.h"
#include "client/sim/trust.h"
#include "tests/support/worldfixture.h"

using PilotInWorld = World;

namespace {
double headingerror(double heading, double wanted) {
    double e = std::fmod(heading - wanted + 540.0, 360.0) - 180;
    return std::fabs(e);
}
} // namespace

TEST(Pilot, TurnsTowardsTheLeadPointAndAsksToFireOnlyWithTheNoseOnIt) {
    struct turncase {
        double targetx, targety; // target at rest; the pilot at the origin, heading 0
        int8_t turn;             // the turn setting's sign after one step
        bool fire;
    };
    const turncase cases[] = {
        {-1, 0, -1, false},    // bearing 90: to the left, counter-clockwise
        {1, 0, 1, false},      // 270: to the right, clockwise
        {0, -1, 1, false},     // 180: straight behind turns clockwise
        {0, 1, 0, true},       // dead ahead
        {-0.01, 1, 0, true},   // within a degree to the left
        {0.01, 1, 0, true},    // within a degree to the right
        {-0.02, 1, -1, false}, // just over a degree
    };
    for (const turncase& c : cases) {
        SCOPED_TRACE(testing::Message() << "target at " << c.targetx << ", " << c.targety);
        trustclass controller;
        movementclass own, target;
        target.x = c.targetx;
        target.y = c.targety;
        aiclass pilot(controller, own);
        pilot.update(16);
        EXPECT_EQ(controller.trust, 0) << "inactive until given a target";
        pilot.settarget(target);
        pilot.update(16);
        EXPECT_GT(controller.trust, 0) << "full throttle, always";
        EXPECT_EQ(controller.turn > 0 ? 1 : controller.turn < 0 ? -1 : 0, c.turn);
        EXPECT_EQ(pilot.wantsfire, c.fire);
        EXPECT_DOUBLE_EQ(pilot.range, std::hypot(c.targetx, c.targety));
    }
}

TEST(Pilot, ReversingTheTurnStartsItFromZero) {
    trustclass controller;
    movementclass own, target;
    aiclass pilot(controller, own);
    pilot.settarget(target);
    target.x = 1; // right
    for (int i = 0; i < 5; ++i)
        pilot.update(16);
    double oneway = controller.turn;
    ASSERT_GT(oneway, 0);
    EXPECT_EQ(pilot.lastturn, 1);
    target.x = -1; // left
    pilot.update(16);
    EXPECT_DOUBLE_EQ(controller.turn, -0.01 * controller.turnmax * 16);
    EXPECT_EQ(pilot.lastturn, -1);
}

TEST(Pilot, AimFallsWithRangeAndRelativeSpeed) {
    struct aimcase {
        double range, targetvy;
        double aim;
    };
    // The target flies along +y at rest otherwise; with no force and a lead time of range × 250 ms
    // its predicted speed is targetvy × the decay over that time.
    const aimcase cases[] = {
        {1, 0, 83}, {2, 0, 66}, {100.0 / 17, 0, 0}, {10, 0, 0}, {1, 120, 0},
    };
    for (const aimcase& c : cases) {
        trustclass controller;
        movementclass own, target;
        target.x = c.range;
        target.vy = c.targetvy;
        aiclass pilot(controller, own);
        pilot.settarget(target);
        pilot.update(16);
        EXPECT_NEAR(pilot.aim, c.aim, 1e-9) << "range " << c.range;
    }
    // A slower target costs 2.5 aim per unit of relative speed, below zero if need be.
    trustclass controller;
    movementclass own, target;
    target.x = 5;
    target.vy = 40;
    aiclass pilot(controller, own);
    pilot.settarget(target);
    pilot.update(16);
    movementclass predicted = target;
    predicted.integrate(1250);
    EXPECT_NEAR(pilot.aim, 100 - 5 * 17 - std::hypot(predicted.vx, predicted.vy) * 2.5, 1e-9);
    EXPECT_LT(pilot.aim, 0);
}

TEST(Pilot, LeadPointIsWhereTheTargetWillBeAfterAQuarterSecondPerUnitOfRange) {
    trustclass controller;
    movementclass own, target;
    target.x = 4;
    target.vy = 30;
    target.force = 2;
    aiclass pilot(controller, own);
    pilot.settarget(target);
    double r = pilot.leadbearing();
    movementclass predicted = target;
    predicted.integrate(1000);
    EXPECT_DOUBLE_EQ(r, bearing(0, 0, predicted.x, predicted.y));
    EXPECT_DOUBLE_EQ(target.y, 0) << "the target itself does not move";
}

TEST_F(PilotInWorld, APursuingShipTurnsToThePlayerAndFiresWithItsNoseOnHim) {
    shipclass& hunter = spawn();
    player().movement->x = 3; // to the hunter's right, at rest
    bool turned = false;
    for (int step = 0; step < 500 && shots().empty(); ++step) {
        world.update(16);
        if (hunter.movement->heading < 359 && hunter.movement->heading > 270)
            turned = true;
    }
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_TRUE(turned) << "turned clockwise, from 0 down towards 270";
    ASSERT_EQ(sound.fired.size(), 1u);
    EXPECT_EQ(sound.fired[0], &hunter);
    double wanted =
        bearing(hunter.movement->x, hunter.movement->y, player().movement->x, player().movement->y);
    EXPECT_LT(headingerror(hunter.movement->heading, wanted), 3);
    EXPECT_TRUE(hunter.pilot->wantsfire);
    EXPECT_FALSE(player().pilot->active) << "the player's own ship never flies by its pilot";
}
