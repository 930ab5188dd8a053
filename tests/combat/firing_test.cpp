// SPDX-License-Identifier: GPL-3.0-or-later
// A shot's launch, its cost and rate, and what it strikes.
#include <cmath>

#include "tests/support/worldfixture.h"

using Firing = World;

TEST_F(Firing, ShotAtStartFliesTwoSecondsStraightAheadAtFullWeaponPressure) {
    struct pose {
        double heading, vx, vy;
    };
    for (pose p : {pose{0, 0, 0}, pose{90, 3, -4}, pose{300, -10, 20}}) {
        shots().clear();
        player().refire = 0;
        player().systems[weapiontype]->psi = 100;
        player().movement->heading = p.heading;
        player().movement->vx = p.vx;
        player().movement->vy = p.vy;
        player().fire(0);
        ASSERT_EQ(shots().size(), 1u);
        const projectileclass& shot = *shots()[0];
        double nose = (p.heading + 90) * M_PI / 180;
        EXPECT_EQ(shot.lifetime, 2000u);
        EXPECT_EQ(shot.age, 0u);
        EXPECT_FALSE(shot.hit);
        EXPECT_NEAR(shot.movement->vx - p.vx, std::cos(nose) * 66.6667, 1e-3) << p.heading;
        EXPECT_NEAR(shot.movement->vy - p.vy, std::sin(nose) * 66.6667, 1e-3) << p.heading;
        EXPECT_NEAR(shot.movement->x, std::cos(nose) * 0.21, 1e-6);
        EXPECT_NEAR(shot.movement->y, std::sin(nose) * 0.21, 1e-6);
        EXPECT_DOUBLE_EQ(shot.movement->heading, p.heading);
        EXPECT_DOUBLE_EQ(shot.movement->mass, 5);
        EXPECT_DOUBLE_EQ(shot.movement->linearpersist, 200);
        EXPECT_DOUBLE_EQ(shot.startcolour[0], 1);
        EXPECT_DOUBLE_EQ(shot.endcolour[0], 0.5);
    }
    EXPECT_EQ(sound.fired.size(), 3u);
    EXPECT_EQ(sound.flying, 1);
}

TEST_F(Firing, ShotAtHighestPressureLastsThreeSeconds) {
    player().systems[weapiontype]->psi = 150;
    player().fire(0);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_DOUBLE_EQ(shots()[0]->launchspeed, 300);
    EXPECT_EQ(shots()[0]->lifetime, 3000u);
    EXPECT_DOUBLE_EQ(player().systems[weapiontype]->psi, 150 - 6);
}

TEST_F(Firing, EachShotCostsFivePressureAndWeaponsReloadInAHundredMilliseconds) {
    baseclass& weapion = *player().systems[weapiontype];
    player().fire(0);
    EXPECT_DOUBLE_EQ(weapion.psi, 95);
    EXPECT_EQ(player().refire, 100);
    player().fire(0);
    EXPECT_EQ(shots().size(), 1u) << "a second shot while reloading";
    run(9, 10);
    player().fire(0);
    EXPECT_EQ(shots().size(), 1u) << "still reloading after 90 ms";
    run(1, 10);
    double before = weapion.psi;
    double percent = weapion.psipercent();
    player().fire(0);
    EXPECT_EQ(shots().size(), 2u);
    EXPECT_DOUBLE_EQ(before - weapion.psi, static_cast<int>((percent + 50) / 30));
}

TEST_F(Firing, NobodyFiresWhileDockedAtAPlanet) {
    shipclass& other = spawn();
    world.viewmode = 1;
    player().fire(0);
    other.fire(0);
    EXPECT_TRUE(shots().empty());
    EXPECT_DOUBLE_EQ(player().systems[weapiontype]->psi, 100);
    EXPECT_TRUE(sound.fired.empty());
}

TEST_F(Firing, ShotExpiresAfterItsLifetimeAndStopsItsSound) {
    player().fire(0);
    // Short steps would let the shot strike its own ship.
    run(125, 16); // 2000 ms: age equal to the lifetime is not yet expired
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(shots()[0]->age, 2000u);
    run(1, 16);
    EXPECT_TRUE(shots().empty());
    EXPECT_EQ(sound.flying, 0);
}

TEST_F(Firing, InMillisecondStepsAShotStrikesAShipAtThePlayersPositionAndThePlayer) {
    shipclass& other = spawn();
    // Its nose is on the player too: without weapons pressure it cannot answer in this step.
    other.systems[weapiontype]->psi = 0;
    player().fire(0);
    run(1, 1);
    // Both hit in the one pass: the computer ship first, then the player's own ship. Full shields
    // absorb each hit for 30 pressure.
    ASSERT_EQ(sound.hits.size(), 2u);
    EXPECT_EQ(sound.hits[0].ship, &other);
    EXPECT_EQ(sound.hits[1].ship, &player());
    EXPECT_NEAR(other.systems[shealdtype]->psi, 70, 0.5);
    EXPECT_NEAR(player().systems[shealdtype]->psi, 70, 0.5);
    EXPECT_TRUE(other.shielddisplay->slots[0] != nullptr);
    EXPECT_TRUE(player().shielddisplay->slots[0] != nullptr);
    EXPECT_DOUBLE_EQ(other.hullplates, 100);
    // The struck shot is gone in the next step.
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_TRUE(shots()[0]->hit);
    run(1, 1);
    EXPECT_TRUE(shots().empty());
}

TEST_F(Firing, ShotEscapesItsOwnShipInFrameLengthSteps) {
    player().fire(0);
    run(1, 16);
    EXPECT_TRUE(sound.hits.empty());
    EXPECT_FALSE(shots()[0]->hit);
}

TEST_F(Firing, KillingAComputerShipGivesAHundredCredits) {
    spawn().hullplates = 5;
    // The player sits behind the other ship, so its shots leave it before the first hit pass.
    double credits = world.credits;
    for (int attempt = 0; attempt < 100 && !world.others.empty(); ++attempt) {
        // Held in place with empty shields and weapons, so every shot strikes its hull and it
        // cannot shoot back.
        shipclass& other = world.others[0];
        *other.movement = movementclass{};
        other.systems[shealdtype]->psi = 0;
        other.systems[weapiontype]->psi = 0;
        *player().movement = movementclass{};
        player().movement->y = -0.3;
        player().refire = 0;
        player().fire(0);
        run(1, 16);
    }
    ASSERT_TRUE(world.others.empty());
    EXPECT_DOUBLE_EQ(world.credits, credits + 100);
    ASSERT_FALSE(messages.added.empty());
    EXPECT_EQ(messages.added.back().text, "Credits: " + std::to_string(static_cast<int>(credits + 100)));
    EXPECT_EQ(messages.added.back().duration, 4000);
    EXPECT_EQ(world.explosions.effects.size(), 1u);
}
