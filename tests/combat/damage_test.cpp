// SPDX-License-Identifier: GPL-3.0-or-later
// What one hit does: shield absorption at its thresholds, the hull sections by direction, the
// system hits, destruction and the clamp of repaired hulls.
#include <cmath>
#include <cstdlib>

#include "common/random.h"
#include "tests/support/worldfixture.h"

namespace {
// A seed whose first draw of random(100) sends the blow to a system (below 25) or to the hull.
unsigned seedfor(bool systemhit) {
    // Tries seeds upwards until the first draw falls on the wanted side of 25. The search leaves
    // the source one draw past that seed, so a caller must reseed with the result before the hit
    // it wants to steer.
    for (unsigned seed = 1;; ++seed) {
        randomsource.reseed(seed);
        if ((randomsource.draw() % 100 < 25) == systemhit)
            return seed;
    }
}
// The system random(5) picks after a system hit drawn from seed.
int struckby(unsigned seed) {
    randomsource.reseed(seed);
    // Uses up the draw that chose between system and hull, so that the next one is the draw that
    // picks the system.
    randomsource.draw();
    return randomsource.draw() % 5;
}
} // namespace

using Damage = World;

TEST_F(Damage, ShieldsAbsorbByPressureAndOneBlowInFourStrikesASystem) {
    struct damagecase {
        double shield;
        bool systemhit;
        double hull;        // hullplates after the hit
        double shealdafter; // the shields' psi after the hit
        int systemdamage;   // added to the struck system
        bool hitsound;
    };
    // Between 5 and 25 the shields stop (psi - 5) x 0.05 of the blow: at 15 that is half, so a
    // blow of 10 takes 5 from the hull or 25 instead of 50 from a system. Above 5 each hit also
    // draws 30 psi, which may leave the pressure below 0, as 15 becomes -15.
    const damagecase cases[] = {
        {0, false, 90, 0, 0, false},
        {5, false, 90, 5, 0, false}, // exactly 5 lets everything through
        {5.0001, false, 100 - 10 * (1 - 0.0001 * 0.05), -24.9999, 0, true},
        {15, false, 95, -15, 0, true},
        {24, false, 99.5, -6, 0, true},
        {25, false, 100, -5, 0, true}, // exactly 25 absorbs everything
        {100, false, 100, 70, 0, true},
        {300, false, 100, 270, 0, true},
        {0, true, 100, 0, 50, false},
        {15, true, 100, -15, 25, true},
    };
    for (const damagecase& c : cases) {
        SCOPED_TRACE(testing::Message() << "shield " << c.shield << (c.systemhit ? " system" : " hull"));
        shipclass& ship = spawn();
        ship.systems[shealdtype]->psi = c.shield;
        unsigned seed = seedfor(c.systemhit);
        double before[5];
        for (int k = 0; k < 5; ++k)
            before[k] = ship.systems[k]->damage;
        // The list of sounds grows through all the cases, so only the sounds added by this hit are
        // counted.
        std::size_t sounds = sound.hits.size();
        // Needed although seedfor has just seeded the source, because its search used up the first
        // draw. Nothing may draw between this line and the hit.
        randomsource.reseed(seed);
        ship.takehit(0, 0.01, 0.02, 10, 3);
        EXPECT_NEAR(ship.hullplates, c.hull, 1e-9);
        EXPECT_NEAR(ship.systems[shealdtype]->psi, c.shealdafter, 1e-9);
        for (int k = 0; k < 5; ++k) {
            int expected = c.systemhit && k == struckby(seed) ? c.systemdamage : 0;
            EXPECT_DOUBLE_EQ(ship.systems[k]->damage - before[k], expected) << "system " << k;
        }
        ASSERT_EQ(sound.hits.size() - sounds, c.hitsound ? 1u : 0u);
        if (c.hitsound) {
            // The sound carries the pressure met by the blow, before the 30 is drawn: 15, not -15.
            EXPECT_DOUBLE_EQ(sound.hits.back().shieldpsi, c.shield);
        }
        const auto& ripple = ship.shielddisplay->slots[0];
        ASSERT_TRUE(ripple != nullptr);
        EXPECT_DOUBLE_EQ(ripple->fade, c.shield / 35);
        // The cast drops the fraction: 200 - 5.0001 is 194.9999 and gives 194.
        EXPECT_EQ(ripple->duration, static_cast<int>(200 - c.shield));
        EXPECT_EQ(ship.state, 0);
        EXPECT_TRUE(messages.added.empty()) << "only the player reads hull messages";
    }
}

TEST_F(Damage, HullSectionsTakeTheBlowByDirectionFromTheNose) {
    // One bit for each section, so that a case can name two of them when the blow falls on a
    // corner.
    enum { front = 1, right = 2, rear = 4, left = 8 };
    struct sectioncase {
        double heading, bearing;
        int struck;
    };
    // What counts is the bearing less the heading, brought into one turn: heading 350 and bearing
    // 10 give 20, the front. Exactly 45, 135, 225 or 315 strikes both neighbours, and each loses
    // the full 10 while the hull as a whole loses 10 once.
    const sectioncase cases[] = {
        {0, 0, front},          {0, 90, left},           {0, 180, rear},        {0, 270, right},
        {0, 30, front},         {0, 44, front},          {0, 45, front | left}, {0, 135, rear | left},
        {0, 225, rear | right}, {0, 315, front | right}, {90, 180, left},       {90, 0, right},
        {350, 10, front},       {10, 350, front},        {270, 90, rear},       {0, 60, left},
    };
    for (const sectioncase& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << " bearing " << c.bearing);
        shipclass& ship = spawn();
        ship.movement->heading = c.heading;
        randomsource.reseed(seedfor(false));
        ship.hulldamage(10, c.bearing);
        EXPECT_DOUBLE_EQ(ship.hullplates, 90);
        // Must stay in the index order of hullsections, since k picks both the bit and the
        // section.
        const int bits[4] = {front, right, rear, left};
        for (int k = 0; k < 4; ++k)
            EXPECT_DOUBLE_EQ(ship.hullsections[k], c.struck & bits[k] ? 90 : 100) << "section " << k;
    }
}

TEST_F(Damage, PlayerReadsItsHullAfterEveryHullBlow) {
    player().systems[shealdtype]->psi = 0;
    randomsource.reseed(seedfor(false));
    player().takehit(0, 0, 0, 10, 3);
    ASSERT_EQ(messages.added.size(), 1u);
    EXPECT_EQ(messages.added[0].text, "Hull: 90");
    EXPECT_EQ(messages.added[0].duration, 4000);
    EXPECT_DOUBLE_EQ(messages.added[0].xoffset, 0);
    // The shields are still at 0, so the draw alone makes this blow differ from the first.
    randomsource.reseed(seedfor(true));
    player().takehit(0, 0, 0, 10, 3);
    EXPECT_EQ(messages.added.size(), 1u) << "a system hit spares the hull and says nothing";
}

TEST_F(Damage, HullBelowAThousandthDestroysTheShipWithAnExplosion) {
    shipclass& ship = spawn();
    ship.systems[shealdtype]->psi = 0;
    ship.hullplates = 10.0011;
    randomsource.reseed(seedfor(false));
    ship.takehit(0, 0, 0, 10, 3);
    EXPECT_EQ(ship.state, 0) << "0.0011 left is not below 0.001";
    EXPECT_TRUE(world.explosions.effects.empty());
    // The same ship serves again, as shields at 0 lose nothing to a hit. Now 0.0009 is left, which
    // is below the limit, and the plates end at exactly 0 instead of keeping that remainder.
    ship.hullplates = 10.0009;
    randomsource.reseed(seedfor(false));
    ship.takehit(0, 0, 0, 10, 3);
    EXPECT_EQ(ship.state, -1);
    EXPECT_DOUBLE_EQ(ship.hullplates, 0);
    ASSERT_EQ(world.explosions.effects.size(), 1u);
    EXPECT_DOUBLE_EQ(world.explosions.effects[0]->movement.x, ship.movement->x);
}

TEST_F(Damage, AWreckStruckAgainInTheSamePassExplodesOnlyOnce) {
    shipclass& ship = spawn();
    ship.systems[shealdtype]->psi = 0;
    ship.hullplates = 0.0005;
    for (int i = 0; i < 5; ++i)
        world.projectiles->add(std::make_unique<projectileclass>(0, 100, 0, 0, 0, 0, 0, 0, sound));
    // One pass takes all five shots with no step between them, so the wreck is still there for the
    // later ones. The fifth ripple slot shows that it went on taking hits after its state became
    // -1.
    world.projectiles->hitpass(world);
    EXPECT_EQ(ship.state, -1);
    EXPECT_EQ(ship.shielddisplay->slots[4] != nullptr, true) << "struck by all five";
    EXPECT_EQ(world.explosions.effects.size(), 1u);
}

TEST_F(Damage, AHitClampsARepairedHullToItsMaximum) {
    shipclass& ship = spawn();
    // The repair lifts the plates above their maximum. The next hit then sets the plates and every
    // section to 100, even the rear one just lowered to 80.
    ship.repairhull(50);
    ship.hullsections[rearsection] = 80;
    ship.takehit(0, 0, 0, 10, 3); // full shields: no hull damage
    EXPECT_DOUBLE_EQ(ship.hullplates, 100);
    for (double section : ship.hullsections)
        EXPECT_DOUBLE_EQ(section, 100);

    // With the plates at exactly 100 the sections are judged one by one: the front is cut from 130
    // to 100 and the rear keeps its 70.
    ship.hullplates = 100;
    ship.hullsections[frontsection] = 130;
    ship.hullsections[rearsection] = 70;
    ship.takehit(0, 0, 0, 10, 3);
    EXPECT_DOUBLE_EQ(ship.hullsections[frontsection], 100);
    EXPECT_DOUBLE_EQ(ship.hullsections[rearsection], 70) << "only sections above the maximum are cut";
}
