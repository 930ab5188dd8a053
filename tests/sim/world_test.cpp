// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>

#include "client/sim/calc.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/target.h"
#include "common/random.h"
#include "tests/support/worldfixture.h"

namespace {

// Runs whole worlds step by step and checks what a step does to ships, planets, credits and the
// dock. The tests on the World fixture put ships into a situation by writing their fields, call
// world.update, and read the world and the calls its collaborators recorded. placeat sets position
// and heading only, so a ship keeps its velocity and spin. A state of -1 marks a destroyed ship,
// and the next step acts on it. The replay test builds its own worlds and depends on reseeding the
// shared random source before each run.
void placeat(shipclass& s, double x, double y, double heading) {
    s.movement->x = x;
    s.movement->y = y;
    s.movement->heading = heading;
}

TEST_F(World, TheWorldStartsWithThePlayerAloneAndSpawnedShipsStartAtTheOrigin) {
    EXPECT_EQ(world.credits, 100);
    EXPECT_EQ(player().model, 2);
    EXPECT_TRUE(player().local);
    EXPECT_EQ(world.registry.find(player().shipid), &player());
    EXPECT_EQ(player().colour[0], 1);
    EXPECT_EQ(player().colour[1], 0);
    ASSERT_EQ(world.planets.size(), 1u);
    EXPECT_EQ(world.planets[0].radius, 4);

    // The player is moved away first, or a ship spawned at the player's place could pass for one
    // spawned at the origin.
    placeat(player(), 30, -20, 77);
    for (int i = 0; i < 20; ++i) {
        shipclass& s = spawn();
        EXPECT_FALSE(s.local);
        EXPECT_LE(s.model, 2);
        EXPECT_EQ(s.movement->x, 0);
        EXPECT_EQ(s.movement->y, 0);
        EXPECT_EQ(s.movement->heading, 0);
        EXPECT_EQ(s.movement->vx, 0);
        EXPECT_EQ(world.registry.find(s.shipid), &s);
        EXPECT_NE(s.shipid, 65535);
    }
    // Twenty spawned ships and the player.
    EXPECT_EQ(world.registry.size(), 21u);
}

// Tells its stages to the same log as the collaborators' calls.
struct loggingstagewatch final : stagewatchclass {
    // A reference and not a copy: stages and collaborator calls have to land in one list, or their
    // order among each other could not be checked. The list must outlive this object.
    std::vector<std::string>& calls;
    explicit loggingstagewatch(std::vector<std::string>& calls) : calls(calls) {}
    void stagedone(stepstage stage) override {
        // The stage's value is the index, so the names must stand in the order of the stepstage
        // values.
        static const char* names[] = {"ships done", "shots done", "hits done", "rest done"};
        calls.push_back(names[static_cast<int>(stage)]);
    }
};

TEST_F(World, TheStepCallsItsCollaboratorsInItsFixedOrder) {
    spawn();
    world.inputmode = 1;
    loggingstagewatch watch(calls);
    world.stagewatch = &watch;
    // Drops what was logged before the step, so that the list holds the calls of one step alone.
    calls.clear();
    world.update(16);
    // The player's three calls come before those of the other ship, and the first stage is
    // reported only after the last ship's restart call.
    const std::vector<std::string> expected = {
        "engine player", "place player", "restart player", "engine other", "place other",
        "restart other", "ships done",   "shots done",     "hits done",    "listener",
        "dockmenu",      "messages",     "commit",         "rest done"};
    EXPECT_EQ(calls, expected);
    // The watch is a local of this test while the world belongs to the fixture, so the world must
    // not keep the pointer.
    world.stagewatch = nullptr;
    world.inputmode = 0;
    calls.clear();
    world.update(16);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "dockmenu"), 0);
}

TEST_F(World, RespawnKeepsVelocityAndClearsCreditsAndBoughtParts) {
    shipclass& p = player();
    placeat(p, 12, 34, 56);
    p.movement->vx = 50;
    p.movement->spin = 3;
    p.controller->trust = 40;
    // The values set from here on differ from those of a new ship, so the checks after the step
    // can tell a reset field from one never touched.
    p.systems[weapiontype]->settankmodel(1);
    p.systems[plasmatype]->setsystemmodel(1);
    p.systems[powertype]->damage = 30;
    p.hullplates = 0;
    p.hullsections[rearsection] = -5;
    p.state = -1;
    world.credits = 900;

    world.update(1);

    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(world.credits, 0);
    EXPECT_EQ(p.hullplates, 100);
    EXPECT_EQ(p.hullsections[rearsection], 100);
    EXPECT_EQ(p.systems[weapiontype]->tankmodel, 0);
    EXPECT_EQ(p.systems[plasmatype]->systemmodel, 0);
    EXPECT_EQ(p.systems[powertype]->damage, 0);
    EXPECT_EQ(p.fule().fule, 13);
    // Back at the origin, then moved on by one step of the velocity it kept.
    EXPECT_NEAR(p.movement->vx, 50, 0.5);
    EXPECT_NEAR(p.movement->x, 0.0001 * 50, 1e-4);
    EXPECT_NEAR(p.movement->y, 0, 1e-4);
    EXPECT_LT(std::fabs(p.movement->heading - 0) + 0, 1);
    EXPECT_NE(p.movement->spin, 0);
    // The controller's setting survives the respawn just as velocity and spin do.
    EXPECT_GT(p.controller->trust, 0);
}

TEST_F(World, ADestroyedComputerShipIsRemovedInTheNextStepAndPaysAHundredCredits) {
    shipclass& a = spawn();
    shipclass& b = spawn();
    // The id is copied because the step frees the ship, after which a may no longer be used.
    const uint16_t aid = a.shipid;
    a.state = -1;
    world.update(10);
    ASSERT_EQ(world.others.size(), 1u);
    // The ship that is left must keep its address, since pointers such as dockedship refer to
    // ships across steps.
    EXPECT_EQ(&world.others[0], &b);
    EXPECT_EQ(world.registry.find(aid), nullptr);
    EXPECT_EQ(world.credits, 200);
    ASSERT_EQ(messages.added.size(), 1u);
    EXPECT_EQ(messages.added[0].text, "Credits: 200");
    EXPECT_EQ(messages.added[0].duration, 4000);
    EXPECT_EQ(messages.added[0].xoffset, 0);
}

TEST_F(World, LandingOpensTheDockMenuOnlyInsideThePlanetsRadius) {
    struct landcase {
        double x, y;
        bool opens;
    };
    // The rows fit a planet at (4, 0) with radius 4. From (0.01, 0) the distance is 3.99 and the
    // menu opens; from (0, 0) it is exactly 4 and the menu stays shut.
    const landcase cases[] = {{4, 0, true},  {0.01, 0, true}, {4, 3.99, true},
                              {0, 0, false}, {4, -4, false},  {-50, 9, false}};
    for (const landcase& c : cases) {
        dockmenu.opened.clear();
        placeat(player(), c.x, c.y, 0);
        world.land();
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // std::vector<int>{0} holds one entry of value 0, meaning one opening; it is not an empty
        // list.
        EXPECT_EQ(dockmenu.opened, c.opens ? std::vector<int>{0} : std::vector<int>{});
    }
}

TEST_F(World, PlanetsTurnAndStartOverPast360) {
    world.planets[0].angle = 359.99;
    // A step of length 0 is allowed. The planet keeps its angle, and spinrate is a plain 0 where 0
    // / 0 would give NaN.
    world.update(0);
    EXPECT_EQ(world.planets[0].angle, 359.99);
    EXPECT_EQ(player().movement->spinrate, 0);
    world.update(20);
    // 359.99 + 20 × 0.001 = 360.01 is past 360 and becomes 0; the 0.01 left over is dropped.
    EXPECT_EQ(world.planets[0].angle, 0);
    world.update(20);
    EXPECT_DOUBLE_EQ(world.planets[0].angle, 20 * 0.001);
}

// One attempt to dock: the target's offset from a player at the origin, both headings and the
// outcome. pairheading is read only when docks is true, so the refused rows just hold 0.
struct dockcase {
    double dx, dy, playerheading, targetheading;
    bool docks;
    double pairheading;
};

// GoogleTest finds this function by its name and parameter type, and uses it to print a case
// readably instead of as raw bytes.
void PrintTo(const dockcase& c, std::ostream* os) {
    *os << "offset " << c.dx << "," << c.dy << " headings " << c.playerheading << "," << c.targetheading;
}

class Docking : public World, public ::testing::WithParamInterface<dockcase> {};

TEST_P(Docking, DocksOnlyWithin01AndFifteenDegreesAcrossTheSeam) {
    const dockcase c = GetParam();
    shipclass& other = spawn();
    placeat(player(), 0, 0, c.playerheading);
    placeat(other, c.dx, c.dy, c.targetheading);
    // dock works on the selected target and not on the nearest ship, so the target has to be set
    // first.
    world.target->hastarget = true;
    world.target->targetid = other.shipid;

    world.dock();

    ASSERT_EQ(world.docked(), c.docks);
    EXPECT_EQ(sound.docksounds, c.docks ? 1 : 0);
    if (!c.docks)
        return;
    EXPECT_EQ(world.dockedship, &other);
    // The pair's body starts midway between the ships, and the player is at 0.
    EXPECT_DOUBLE_EQ(world.pairmovement->x, c.dx / 2);
    EXPECT_NEAR(world.pairmovement->heading, c.pairheading, 1e-9);
}

// Both limits are exclusive: an offset of 0.1 or a difference of 15 degrees is refused. The offset
// counts per axis, since 0.099 on both axes docks although the distance is 0.14. Across the seam,
// 351 and 5 are 14 degrees apart and the pair takes the middle as (-9 + 5) / 2 = -2; for 10 and
// 356 it is (10 - 4) / 2 = 3.
INSTANTIATE_TEST_SUITE_P(
    Limits, Docking,
    ::testing::Values(dockcase{0, 0, 30, 30, true, 30}, dockcase{0.099, -0.099, 10, 20, true, 15},
                      dockcase{0.1, 0, 10, 10, false, 0}, dockcase{0, -0.1, 10, 10, false, 0},
                      dockcase{0, 0, 0, 14.9, true, 7.45}, dockcase{0, 0, 0, 15, false, 0},
                      dockcase{0, 0, 359, 1, true, 0}, dockcase{0, 0, 1, 359, true, 0},
                      dockcase{0, 0, 351, 5, true, -2}, dockcase{0, 0, 350, 5, false, 0},
                      dockcase{0, 0, 10, 356, true, 3}, dockcase{0, 0, 10, 355, false, 0}));

TEST_F(World, ADockedPairFliesAsOneBodyUntilTheDockKeyPartsIt) {
    shipclass& other = spawn();
    placeat(player(), 1, 1, 0);
    placeat(other, 1, 1, 0);
    world.target->hastarget = true;
    world.target->targetid = other.shipid;
    world.dock();
    ASSERT_TRUE(world.docked());
    for (int i = 0; i < 100; ++i) {
        player().controller->changetrust(1, 16, 1);
        world.update(16);
    }
    ASSERT_TRUE(world.docked());
    // Exact equality is right here: both ships take their place from the one body of the pair
    // instead of each working it out.
    EXPECT_EQ(player().movement->x, other.movement->x);
    EXPECT_EQ(player().movement->y, other.movement->y);
    EXPECT_EQ(player().movement->heading, other.movement->heading);
    EXPECT_EQ(player().movement->vy, other.movement->vy);
    // Heading 0 points along +y, so the thrust shows in vy.
    EXPECT_GT(player().movement->vy, 0);
    EXPECT_EQ(world.pairmovement->mass, player().movement->mass + other.movement->mass);
    EXPECT_EQ(world.pairmovement->angularpersist, 1.0);

    // While docked, the same call parts the ships, although the target is still set and within
    // reach.
    world.dock();
    EXPECT_FALSE(world.docked());
    EXPECT_EQ(world.dockedship, nullptr);
    EXPECT_EQ(sound.docksounds, 2);
    // The ships part at the same place with the same velocity, so it takes some steps under their
    // own forces and masses before their positions differ.
    for (int i = 0; i < 10; ++i)
        world.update(16);
    EXPECT_NE(player().movement->y, other.movement->y);
}

// The pair's spin decays with the persistence of a new body, 1.0, not with the hulls' 1.35 and
// 1.2: after one step of full turn from rest it is kA × (-torque / mass × dt) / (dt + kA) with
// kA = 1.0 × mass / 0.5, and both ships take it.
TEST_F(World, ADockedPairSpinsWithTheAngularPersistenceOfANewBody) {
    shipclass& other = spawn();
    // Hull 0 has an angularpersist of 1.2 and the player's hull 2 has 1.35. Neither is 1.0, so a
    // pair that used a hull's value would end with another spin.
    other.model = 0;
    world.target->hastarget = true;
    world.target->targetid = other.shipid;
    world.dock();
    ASSERT_TRUE(world.docked());
    player().controller->changeturn(1, 16, 1);
    world.update(16);
    ASSERT_TRUE(world.docked());
    const movementclass& pair = *world.pairmovement;
    const double mass = player().movement->mass + other.movement->mass;
    // The pair's torque passes through float, so the expected mean is rounded the same way;
    // otherwise the exact comparison below could fail in the last digits.
    const double torque = static_cast<float>((player().movement->torque + other.movement->torque) / 2);
    // With no torque the spin would be 0 under any persistence, and the checks below would prove
    // nothing.
    ASSERT_NE(torque, 0);
    EXPECT_EQ(pair.mass, mass);
    EXPECT_EQ(pair.torque, torque);
    const double ka = 1.0 * mass / 0.5;
    // The spin is compared exactly, so keep the order of these operations: a rearranged formula
    // may round differently.
    double spin = -torque / mass * 16;
    spin = ka * spin / (16 + ka);
    EXPECT_EQ(pair.spin, spin);
    EXPECT_EQ(player().movement->spin, spin);
    EXPECT_EQ(other.movement->spin, spin);
    // The hulls' average would have kept more of the spin.
    const double kaverage = (1.35 + 1.2) / 2 * mass / 0.5;
    // The factor k / (16 + k) grows with k, so an average persistence of 1.275 keeps more spin
    // than 1.0.
    EXPECT_LT(std::fabs(spin), std::fabs(kaverage * (-torque / mass * 16) / (16 + kaverage)));
}

TEST_F(World, ADockedShipThatIsDestroyedEndsTheDock) {
    shipclass& other = spawn();
    world.target->hastarget = true;
    world.target->targetid = other.shipid;
    world.dock();
    ASSERT_TRUE(world.docked());

    // Destroyed between steps: the ship is removed at the start of the next step, before the dock
    // step could notice its state.
    other.state = -1;
    world.update(10);
    EXPECT_FALSE(world.docked());
    EXPECT_EQ(world.dockedship, nullptr);
    EXPECT_TRUE(world.others.empty());
    // One more step runs after the removal, in which a pointer left to the freed ship would be
    // used.
    world.update(10);

    // And a world freed while docked frees cleanly.
    shipclass& again = spawn();
    // A new ship starts at the origin, where the player need not be any more, so it is put within
    // docking range.
    placeat(again, player().movement->x, player().movement->y, player().movement->heading);
    world.target->hastarget = true;
    world.target->targetid = again.shipid;
    world.dock();
    EXPECT_TRUE(world.docked());
}

// Two ships destroyed by one shot: the target moves on to the second, dead but still registered.
// Docking to it must be refused, or the next step would free the ship under the dock.
TEST_F(World, TheDockRefusesAShipThatIsAlreadyDestroyed) {
    shipclass& a = spawn();
    shipclass& b = spawn();
    // The target starts on the lower id, so that stepping on to the next one reaches the other
    // ship.
    shipclass& low = a.shipid < b.shipid ? a : b;
    for (shipclass* s : {&a, &b}) {
        placeat(*s, 10, 10, 0);
        // With no shield pressure and next to no hull left, one hit is enough to destroy either
        // ship.
        s->systems[shealdtype]->psi = 0;
        s->hullplates = 0.0005;
    }
    // The player lies on both ships with the same heading, so position and angle would allow a
    // dock, and only the target's state can be the reason for refusing it.
    placeat(player(), 10, 10, 0);
    world.projectiles->add(std::make_unique<projectileclass>(0, 100, 10, 10, 0, 0, 0, 0, world.sound));
    world.target->hastarget = true;
    world.target->targetid = low.shipid;

    world.update(1);
    // These assertions make sure that the situation has really come about: both ships dead, and
    // the target still found in the registry.
    ASSERT_EQ(a.state, -1);
    ASSERT_EQ(b.state, -1);
    ASSERT_TRUE(world.target->hastarget);
    shipclass* targeted = world.registry.find(world.target->targetid);
    ASSERT_NE(targeted, nullptr);
    ASSERT_EQ(targeted->state, -1);

    world.dock();
    EXPECT_FALSE(world.docked());
    EXPECT_EQ(sound.docksounds, 0);
    world.update(1);
    EXPECT_TRUE(world.others.empty());
    // The 100 from the start and 100 for each of the two ships.
    EXPECT_EQ(world.credits, 300);
}

TEST_F(World, TheDockNeedsATargetThatStillExists) {
    shipclass& other = spawn();
    const uint16_t id = other.shipid;
    world.target->hastarget = true;
    world.target->targetid = id;
    other.state = -1;
    world.update(10); // removed
    // The target is set again in case the step dropped it with the ship; the id now names no
    // registered ship.
    world.target->hastarget = true;
    world.target->targetid = id;
    world.dock();
    EXPECT_FALSE(world.docked());
    world.target->hastarget = false;
    world.dock();
    EXPECT_FALSE(world.docked());
}

TEST_F(World, RepairAndColourChangeOnlyTheirValues) {
    shipclass& p = player();
    p.repairhull(25);
    // The 25 is added to plates and sections alike, and 100 is no upper limit for a repair.
    EXPECT_EQ(p.hullplates, 125);
    EXPECT_EQ(p.hullsections[leftsection], 125);
    EXPECT_EQ(p.hullpercent(), 125);
    p.setcolour(0.1, 0.2, 0.3);
    EXPECT_EQ(p.colour[2], 0.3);
    EXPECT_EQ(p.colour[3], 1);
}

// Why a ship breaks a clamp of its movement, controller or systems, or empty when it holds them.
std::string brokenclamp(const shipclass& s) {
    const movementclass& m = *s.movement;
    // This comes first because every comparison with NaN is false, so a NaN would slip through the
    // range checks below.
    for (double v : {m.x, m.y, m.heading, m.vx, m.vy, m.spin})
        if (!std::isfinite(v))
            return "movement not finite";
    if (m.x < -100 || m.x > 100 || m.y < -100 || m.y > 100)
        return "position " + std::to_string(m.x) + "," + std::to_string(m.y);
    if (m.heading < 0 || m.heading > 360)
        return "heading " + std::to_string(m.heading);
    const trustclass& c = *s.controller;
    // Reverse goes only to a tenth of the forward limit: with a trustmax of 100 the range is -10
    // to 100.
    if (c.trust < -0.1 * c.trustmax || c.trust > c.trustmax || c.turn < -c.turnmax || c.turn > c.turnmax)
        return "controller " + std::to_string(c.trust) + "," + std::to_string(c.turn);
    for (const auto& b : s.systems) {
        const std::string which = "system " + std::to_string(b->systemtype) + " ";
        // A shot fired in this ship's step may take the weapons a few units below 0 until the
        // next step clamps them.
        if (b->psi < -10 || b->psi > 1.5 * b->psimax)
            return which + "psi " + std::to_string(b->psi);
        if (b->trottle < 0 || b->trottle > 1.5 * b->trottlemax)
            return which + "trottle " + std::to_string(b->trottle);
        if (b->flowtarget < 0 || b->flowtarget > 1.5 * b->trottlemax)
            return which + "flowtarget " + std::to_string(b->flowtarget);
        if (b->damage < 0 || b->damage > b->damagemax)
            return which + "damage " + std::to_string(b->damage);
        if (b->flow < 0 || b->inflow < 0 || !std::isfinite(b->flow) || !std::isfinite(b->outflow))
            return which + "flow " + std::to_string(b->flow);
    }
    if (s.fule().fule < 0 || s.fule().fule > s.fule().fulemax)
        return "fule " + std::to_string(s.fule().fule);
    return {};
}

// Hits and shots between steps may push pressure and damage past their limits until the next
// solver step clamps them; right after the solver, in the engine sound call, every clamp holds.
class clampcheckclass final : public silentsoundeventsclass {
  public:
    // Runs inside the step, once for each ship's engine sound. Only the first broken clamp is
    // kept, as later ones may merely follow from it.
    void updateenginesound(shipclass& ship) override {
        if (const std::string why = brokenclamp(ship); !why.empty() && firstbroken.empty())
            firstbroken = why;
    }

    std::string firstbroken;
};

// The same steps and keys from an unseeded generator give the same world, bit for bit, and every
// clamp of the systems and the controller holds on the way.
TEST(WorldReplay, TwoRunsOfTheSameScriptAgree) {
    auto run = [] {
        // The generator is shared, so without this the second run would go on in the sequence
        // where the first one stopped.
        randomsource.reseed(1);
        clampcheckclass sound;
        nomessagesclass messages;
        nodockmenuclass dockmenu;
        // The world uses the three objects above and is declared after them, so that it is
        // destroyed before them.
        calcclass world(sound, messages, dockmenu);
        std::vector<double> trace;
        for (int i = 0; i < 3000; ++i) {
            // Steps take every length from 1 to 40 in a mixed order, since 7 and 40 share no
            // factor: 1, 8, 15 and so on.
            const unsigned dt = 1 + static_cast<unsigned>(i * 7 % 40);
            if (i % 300 == 0)
                world.spawnship();
            // Of every 500 rounds, 400 push forward and 100 push back, so the setting is driven
            // against both of its limits.
            world.player->controller->changetrust(i % 500 < 400 ? 1 : -1, dt, 1);
            world.player->controller->changeturn(i % 200 < 50 ? 1 : 0, dt, 1);
            if (i % 37 == 0)
                world.player->fire(0);
            // Throttles pushed past both ends of their range.
            if (i % 97 == 0)
                world.player->systems[i % 5]->addtrottle(i % 2 ? 60.f : -80.f);
            world.update(dt);
            trace.push_back(world.player->movement->x);
            trace.push_back(world.player->movement->heading);
            trace.push_back(world.player->systems[plasmatype]->psi);
            // Each other ship adds two values, so the length of the trace also records how many
            // ships were alive in each round.
            for (const auto& s : world.others) {
                trace.push_back(s->movement->y);
                trace.push_back(s->hullplates);
            }
            trace.push_back(world.credits);
        }
        EXPECT_EQ(sound.firstbroken, "");
        return trace;
    };
    const std::vector<double> first = run();
    const std::vector<double> second = run();
    // The sizes must agree before the comparison, or memcmp would read past the end of a shorter
    // second trace.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(double)), 0);
}

} // namespace
