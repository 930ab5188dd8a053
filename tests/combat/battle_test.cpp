// SPDX-License-Identifier: GPL-3.0-or-later
// Long random battles: nothing breaks, every clamp of the systems holds, and the grid's hit pass
// gives exactly the world of the all-pairs pass, step by step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "client/sim/catalogue.h"
#include "common/random.h"
#include "tests/digest/randombattle.h"
#include "tests/support/worldfixture.h"

namespace {
// The clamps of the flow solver hold after every step, except that this step's shots and hits
// may have drawn pressure below 0 and pushed damage past its limit until the ship's next step.
// Returns what broke, or nothing.
std::string brokenclamp(calcclass& world) {
    int struck = 0;
    for (const auto& p : world.projectiles->list)
        struck += p->hit;
    std::string broken;
    auto need = [&](bool holds, const shipclass& ship, const char* what) {
        if (!holds && broken.empty())
            broken = "ship " + std::to_string(ship.shipid) + ": " + what;
    };
    auto check = [&](const shipclass& ship) {
        for (const auto& sys : ship.systems) {
            need(sys->psi <= 1.5 * sys->psimax, ship, "psi above 1.5 x psimax");
            need(sys->psi >= -(30.0 * struck + 7), ship, "psi below what this step's hits drew");
            need(sys->trottle >= 0 && sys->trottle <= 1.5 * sys->trottlemax, ship, "trottle");
            need(sys->flowtarget >= 0 && sys->flowtarget <= 1.5 * sys->trottlemax, ship, "flowtarget");
            need(sys->flow >= 0, ship, "flow below 0");
            need(sys->inflow >= 0, ship, "inflow below 0");
            need(sys->damage >= 0, ship, "damage below 0");
            need(sys->damage <= sys->damagemax + 50.0 * struck, ship,
                 "damage above what this step's hits added");
        }
        const auto& fulesystem = static_cast<const fuleclass&>(*ship.systems[fuletype]);
        need(fulesystem.fule >= 0 && fulesystem.fule <= fulesystem.fulemax, ship, "fuel outside the store");
        need(ship.movement->heading >= 0 && ship.movement->heading <= 360, ship, "heading outside 0 to 360");
        need(std::fabs(ship.movement->x) <= 100 && std::fabs(ship.movement->y) <= 100, ship,
             "outside the world");
    };
    check(*world.playership());
    for (const auto& ship : world.others)
        check(*ship);
    return broken;
}

struct battleresult {
    std::vector<uint64_t> digests;
    battlestats stats;
};

battleresult battle(bool allpairs, int steps, bool checkall) {
    battleplan plan;
    plan.steps = steps;
    plan.allpairs = allpairs;
    battleresult result;
    bool failed = false;
    result.stats = runbattle(plan, [&](calcclass& world, const digestclass& d, int step) {
        result.digests.push_back(d.value);
        if (!checkall || failed)
            return;
        std::string broken = brokenclamp(world);
        EXPECT_EQ(d.bad, "") << "not finite at step " << step;
        EXPECT_EQ(broken, "") << "at step " << step;
        failed = !d.bad.empty() || !broken.empty();
    });
    return result;
}
} // namespace

TEST(Battle, LongRandomBattleStaysFiniteWithinItsClampsAndTheGridMatchesAllPairs) {
    const int steps = 3000;
    battleresult grid = battle(false, steps, true);
    ASSERT_FALSE(testing::Test::HasFailure());
    battleresult allpairs = battle(true, steps, false);
    // The battle must be a real one for the comparison to mean anything.
    EXPECT_GT(grid.stats.hits, 100);
    EXPECT_GE(grid.stats.mostshots, 20);
    EXPECT_GT(grid.stats.kills, 5);
    EXPECT_GE(grid.stats.mostships, 20);
    EXPECT_GE(grid.stats.undocks, 1);
    ASSERT_EQ(grid.digests.size(), allpairs.digests.size());
    for (int step = 0; step < steps; ++step)
        ASSERT_EQ(grid.digests[step], allpairs.digests[step]) << "worlds part at step " << step;
}

// Crowds of ships and shots at the world's corners and at its centre, where the grid's cells are
// clamped and crowded, some ships of the largest hull, tested in one pass both ways.
TEST(Battle, CrowdedHitPassAtTheEdgesMatchesAllPairs) {
    auto crowd = [](bool allpairs) {
        randomsource.reseed(1);
        digestsoundclass sound;
        digestmessagesclass messages;
        nodockmenuclass dockmenu;
        calcclass world(sound, messages, dockmenu);
        std::mt19937 place(99);
        std::uniform_real_distribution<double> jitter(-1.5, 1.5);
        std::uniform_real_distribution<double> heading(0, 360);
        const double corners[][2] = {{100, 100}, {-100, -100}, {100, -100}, {0, 0}, {-99.9, 99.9}};
        for (int i = 0; i < 200; ++i) {
            world.spawnship();
            shipclass& ship = world.others[world.others.size() - 1];
            const double* c = corners[i % 5];
            ship.movement->x = std::clamp(c[0] + jitter(place), -100.0, 100.0);
            ship.movement->y = std::clamp(c[1] + jitter(place), -100.0, 100.0);
            ship.movement->heading = heading(place);
            ship.systems[shealdtype]->psi = i % 3 == 0 ? 0 : 15;
            // The largest hull reaches 0.45 along its axis, farther than one cell.
            if (i % 7 == 0)
                ship.model = 3;
        }
        for (int i = 0; i < 2000; ++i) {
            const double* c = corners[i % 5];
            world.projectiles->add(std::make_unique<projectileclass>(
                0, 100, std::clamp(c[0] + jitter(place), -100.0, 100.0),
                std::clamp(c[1] + jitter(place), -100.0, 100.0), heading(place), 0, 0, 0, sound));
        }
        world.projectiles->allpairs = allpairs;
        world.projectiles->hitpass(world);
        std::vector<int> struck;
        for (std::size_t i = 0; i < world.projectiles->list.size(); ++i)
            if (world.projectiles->list[i]->hit)
                struck.push_back(static_cast<int>(i));
        return std::make_pair(digestworld(world, sound, messages).value, struck);
    };
    auto grid = crowd(false);
    auto allpairs = crowd(true);
    EXPECT_GT(allpairs.second.size(), 100u);
    EXPECT_EQ(grid.second, allpairs.second);
    EXPECT_EQ(grid.first, allpairs.first);
}

// Bodies outside the world or at positions that are not numbers never hit and never upset the grid.
TEST(Battle, PositionsOutsideTheWorldOrNotFiniteGiveTheSameHitsBothWays) {
    const double nan = std::nan(""), inf = INFINITY;
    const double places[][2] = {{nan, 0},    {0, inf},   {-inf, -inf}, {1e300, 1e300},
                                {-1e300, 5}, {150, 150}, {150, 150.1}, {0, 0}};
    auto struck = [&](bool allpairs) {
        randomsource.reseed(1);
        recordingsoundclass sound;
        recordingmessagesclass messages;
        nodockmenuclass dockmenu;
        calcclass world(sound, messages, dockmenu);
        for (const auto& place : places) {
            world.spawnship();
            shipclass& ship = world.others[world.others.size() - 1];
            ship.movement->x = place[0];
            ship.movement->y = place[1];
            world.projectiles->add(
                std::make_unique<projectileclass>(0, 100, place[0], place[1], 0, 0, 0, 0, sound));
        }
        world.projectiles->allpairs = allpairs;
        world.projectiles->hitpass(world);
        std::vector<int> hits;
        for (const auto& p : world.projectiles->list)
            hits.push_back(p->hit);
        // Last, the number of ship and shot pairs that struck.
        hits.push_back(static_cast<int>(world.projectiles->hitstaken));
        return hits;
    };
    std::vector<int> grid = struck(false);
    EXPECT_EQ(grid, struck(true));
    // Far out, the ship's position as a 32-bit float misses the shot on it by more than its reach;
    // just outside the world it still strikes. The two ships 0.1 apart at (150, 150) each take both
    // shots there, and the player at the origin shares the shot there with the ship on it.
    EXPECT_EQ(grid, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 6}));
}

// Shots just inside and just outside the ends of each hull's oval, on its axis and abeam, where
// the grid's box and circle tests come closest to the oval.
TEST(Battle, ShotsAtTheEdgesOfEachOvalHitTheSameBothWays) {
    auto struck = [](bool allpairs) {
        randomsource.reseed(1);
        recordingsoundclass sound;
        recordingmessagesclass messages;
        nodockmenuclass dockmenu;
        calcclass world(sound, messages, dockmenu);
        std::vector<int> hits;
        for (uint16_t model = 0; model < 4; ++model) {
            shipclass& player = *world.playership();
            player.model = model;
            player.movement->x = 0;
            player.movement->y = 0;
            player.movement->heading = 0;
            player.systems[shealdtype]->psi = 100;
            shipcatalogue.selectmodel(model);
            const double radius = shipcatalogue.hitradius, tip = radius * shipcatalogue.stretch;
            world.projectiles->list.clear();
            for (double scale : {1 - 1e-12, 1 + 1e-12, 1 - 1e-6, 1 + 1e-6}) {
                const double places[][2] = {{0, tip * scale}, {0, -tip * scale}, {radius * scale, 0}};
                for (const auto& place : places)
                    world.projectiles->add(
                        std::make_unique<projectileclass>(0, 100, place[0], place[1], 0, 0, 0, 0, sound));
            }
            world.projectiles->allpairs = allpairs;
            world.projectiles->hitpass(world);
            for (const auto& p : world.projectiles->list)
                hits.push_back(p->hit);
        }
        return hits;
    };
    std::vector<int> grid = struck(false);
    EXPECT_EQ(grid, struck(true));
    EXPECT_GT(std::count(grid.begin(), grid.end(), 1), 8);
    EXPECT_GT(std::count(grid.begin(), grid.end(), 0), 8);
}

// A hull model past the catalogue's rows takes the row loaded last, as selecting it does: the
// hits and the catalogue after the pass are the same both ways, whatever was selected before.
TEST(Battle, ModelsPastTheCatalogueTakeTheRowLoadedLastBothWays) {
    auto pass = [](bool allpairs, uint16_t before) {
        randomsource.reseed(1);
        recordingsoundclass sound;
        recordingmessagesclass messages;
        nodockmenuclass dockmenu;
        calcclass world(sound, messages, dockmenu);
        const uint16_t models[] = {7, 3, 9, 0, 8};
        for (std::size_t i = 0; i < std::size(models); ++i) {
            world.spawnship();
            shipclass& ship = world.others[world.others.size() - 1];
            ship.model = models[i];
            ship.movement->x = static_cast<double>(i);
            ship.movement->y = 0;
            // Shots 0.2 and 0.35 ahead: inside every hull's oval, and inside only the largest.
            for (double ahead : {0.2, 0.35})
                world.projectiles->add(std::make_unique<projectileclass>(0, 100, static_cast<double>(i),
                                                                         ahead, 0, 0, 0, 0, sound));
        }
        world.playership()->movement->x = 50;
        shipcatalogue.selectmodel(before);
        world.projectiles->allpairs = allpairs;
        world.projectiles->hitpass(world);
        std::vector<double> result;
        for (const auto& p : world.projectiles->list)
            result.push_back(p->hit);
        result.push_back(shipcatalogue.model);
        result.push_back(shipcatalogue.hitradius);
        result.push_back(shipcatalogue.stretch);
        return result;
    };
    for (uint16_t before : {0, 3, 5}) {
        std::vector<double> grid = pass(false, before);
        EXPECT_EQ(grid, pass(true, before)) << "selected before: " << before;
        // The largest hull's row reaches the far shot of the ship after it, too.
        EXPECT_EQ(grid[5], 1) << "selected before: " << before;
    }
}

// With no shots in flight neither pass selects a hull: the catalogue stays on what was selected.
TEST(Battle, WithoutShotsNeitherPassSelectsAHull) {
    for (bool allpairs : {false, true}) {
        randomsource.reseed(1);
        recordingsoundclass sound;
        recordingmessagesclass messages;
        nodockmenuclass dockmenu;
        calcclass world(sound, messages, dockmenu);
        for (int i = 0; i < 3; ++i) {
            world.spawnship();
            world.others[world.others.size() - 1].model = 3;
        }
        shipcatalogue.selectmodel(1);
        world.projectiles->allpairs = allpairs;
        world.projectiles->hitpass(world);
        EXPECT_EQ(shipcatalogue.model, 1) << (allpairs ? "all pairs" : "grid");
        EXPECT_EQ(world.projectiles->hitstaken, 0u);
    }
}
