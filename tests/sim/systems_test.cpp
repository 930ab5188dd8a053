// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "client/sim/systemcalc.h"
#include "client/sim/systems.h"
#include "tests/support/worldfixture.h"

namespace {

// The five systems and the controller of one ship, outside any world.
struct shipsystems {
    trustclass controller;
    fuleclass fule;
    plasmaclass plasma;
    powerclass power;
    shealdclass sheald;
    weapionclass weapion;
    // Members are built in the order they are declared. The solver is handed the others and so has
    // to stay last.
    systemcalcclass solver{controller, {&fule, &plasma, &power, &sheald, &weapion}};
};

TEST(Systems, NewSystemsAreFullUndamagedAndModelZero) {
    shipsystems s;
    for (baseclass* b : s.solver.systems) {
        SCOPED_TRACE(b->systemtype);
        EXPECT_EQ(b->psi, b->psimax);
        EXPECT_EQ(b->trottle, b->trottlemax);
        EXPECT_EQ(b->damage, 0);
        EXPECT_TRUE(b->online);
        EXPECT_EQ(b->tankmodel, 0);
        EXPECT_EQ(b->systemmodel, 0);
        EXPECT_EQ(b->feedpercent[2], 100);
    }
    EXPECT_EQ(s.fule.fule, 13);
    // Fuel 13 × 1.5, then tank and system masses of the five model-0 parts.
    EXPECT_EQ(s.solver.totalmass(), 13 * 1.5 + 5 * (15 + 10));
}

// Full forward thrust held on the model-0 parts: the loop of pumps, engines and generators
// settles, and the store of 13 runs dry after about 325 s.
class FullThrust : public World, public ::testing::WithParamInterface<unsigned> {};

TEST_P(FullThrust, SettlesAtTheStatedFlowsAndTheFuelLastsAbout325Seconds) {
    const unsigned dt = GetParam();
    shipclass& p = player();
    auto step = [&] {
        // The thrust is asked for anew in each step, like a held key, and the controller's own
        // limit stops it at 100.
        p.controller->changetrust(1, dt, 1);
        world.update(dt);
    };
    for (unsigned t = 0; t < 60000; t += dt)
        step();
    EXPECT_EQ(p.controller->trust, 100);
    EXPECT_NEAR(p.systems[plasmatype]->psi, 93, 1);
    EXPECT_NEAR(p.systems[plasmatype]->flow, 100, 0.5);
    EXPECT_NEAR(p.systems[fuletype]->flow, 40, 0.5);
    EXPECT_NEAR(p.systems[powertype]->flow, 16, 0.5);
    for (baseclass* b : p.solver->systems)
        EXPECT_EQ(b->damage, 0) << b->systemtype;

    unsigned t = 60000;
    // The bound ends the loop if the store never runs dry; t then gives 400 s and fails the check
    // against 325.
    while (p.fule().fule > 0 && t < 400000) {
        step();
        t += dt;
    }
    EXPECT_NEAR(t / 1000.0, 325, 5);
    // Without fuel the engines run down and the controller drops its setting.
    for (unsigned u = 0; u < 60000; u += dt)
        step();
    EXPECT_LT(p.systems[plasmatype]->psi, 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, FullThrust, ::testing::Values(10u, 16u, 200u));

TEST(Systems, ASwitchedOffSystemDecaysItsFlowAndIsDrainedByItsDemand) {
    plasmaclass s;
    s.flow = 60;
    s.settrottle(0.5f); // 0.5 of 100 throttle = 0.5, at most 1: off
    s.update(100, 20);
    EXPECT_EQ(s.flowtarget, 0);
    // In a step of 100 the flow covers 100 / (500 + 100), a sixth, of the way to its target of 0:
    // from 60 to 50.
    EXPECT_DOUBLE_EQ(s.flow, 500 * 60.0 / 600);
    // Inflow is the new flow, outflow the demand.
    EXPECT_DOUBLE_EQ(s.psi, 100 + (50 - 20) * 100 * 0.0001);
}

TEST(Systems, ASystemAtItsDamageLimitStaysOfflineUntilRepairedBelowPointOne) {
    weapionclass s; // repairs 4 per second when idle
    s.adddamage(150);
    s.update(10, 0);
    EXPECT_FALSE(s.online);
    EXPECT_EQ(s.damage, 100);
    // The lowered pressure gives the system something to refill. At full pressure a flow target of
    // 0 would not show that it is offline.
    s.removepsi(50);
    int ms = 0;
    while (!s.online && ms < 60000) {
        s.update(10, 0);
        ms += 10;
        if (!s.online) {
            ASSERT_EQ(s.flowtarget, 0) << "at " << ms;
        }
    }
    // Repair from 100 to 0.1 at 4 per second takes 24.975 s.
    EXPECT_NEAR(ms / 1000.0, (100 - 0.1) / 4, 0.05);
    EXPECT_LT(s.damage, 0.1);
    s.update(10, 0);
    EXPECT_GT(s.flowtarget, 0);
}

TEST(Systems, DamageAbove95PercentCutsTheTargetWhileStillOnline) {
    powerclass s;
    s.removepsi(50);
    s.damage = 96;
    s.regulate(100, 10);
    EXPECT_TRUE(s.online);
    EXPECT_EQ(s.flowtarget, 0);
    // 96 and 94 lie on either side of 95 percent of this model's damagemax of 100.
    s.damage = 94;
    s.regulate(100, 10);
    EXPECT_GT(s.flowtarget, 0);
}

TEST(Systems, AFeedAboveFullPressureSmoothsAsFullPressure) {
    shealdclass a, b;
    a.removepsi(40);
    b.removepsi(40);
    a.regulate(100, 50);
    b.regulate(150, 50);
    // Two flows of 0 would agree as well, so the first is shown to be above 0.
    EXPECT_GT(a.flow, 0);
    EXPECT_EQ(a.flow, b.flow);
}

TEST(Systems, ThePumpsCutARefillToTheStoreNextStep) {
    shipsystems s;
    s.fule.addfule(100000);
    s.solver.update(10);
    EXPECT_EQ(s.fule.fule, 13);
}

TEST(Systems, ADrainedWeaponRefillsToItsNominalPressureAndNoFurther) {
    shipsystems s;
    s.weapion.removepsi(30);
    for (int i = 0; i < 3000; ++i) {
        s.solver.update(20);
        // The pressure may pass its nominal value on the way, but not the clamp at one and a half
        // times that value.
        ASSERT_LE(s.weapion.psi, 1.5 * s.weapion.psimax);
    }
    EXPECT_NEAR(s.weapion.psi, s.weapion.psimax, 0.01);
    EXPECT_LE(s.weapion.flow, s.weapion.trottle);
}

TEST(Systems, RunningAboveTheThrottleLimitWearsInProportionToTheExcess) {
    plasmaclass s;
    s.flow = 120;
    s.inflow = 0;
    // The qualified call goes round any update of the derived class, so the flow of 120 set above
    // is what wears the system: 20 over the limit of 100, for a step of 10.
    s.baseclass::update(10, 0);
    EXPECT_DOUBLE_EQ(s.damage, 20 * 0.0001 * 10);
}

TEST(Systems, TheLeakRemovesTheDamagedFractionOfInflowOncePerStep) {
    powerclass s;
    s.damage = 50;
    s.flow = 0;
    s.inflow = 80;
    s.baseclass::update(1, 0);
    // Damage of 50 out of 100 loses half of the inflow of 80, and 40 remain. A leak taken twice
    // would leave 20.
    EXPECT_DOUBLE_EQ(s.psi, 100 + 40 * 1 * 0.0001);
}

} // namespace
