// Long random battles: nothing breaks, every clamp of the systems holds, and the grid's hit pass
// gives exactly the world of the all-pairs pass, step by step.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "client/sim/ai.h"
#include "client/sim/particlestream.h"
#include "client/sim/shealddisplay.h"
#include "tests/combat/worldfixture.h"

namespace {
// Folds every number of the world into one value, and notes the first that is not finite.
class digestclass {
  public:
    void add(double v, const char* what) {
        if (!std::isfinite(v) && bad.empty())
            bad = what;
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    }
    void add(int64_t v) { mix(static_cast<uint64_t>(v)); }
    void add(const std::string& s) {
        for (unsigned char c : s)
            mix(c);
    }
    void add(const movementclass& m, const char* what) {
        for (double v : {m.x,        m.y,        m.heading,       m.vx,
                         m.vy,       m.spin,     m.lastvx,        m.lastvy,
                         m.lastspin, m.speed,    m.lastspeed,     m.ax,
                         m.ay,       m.spinrate, m.accel,         m.force,
                         m.torque,   m.mass,     m.linearpersist, m.angularpersist})
            add(v, what);
    }
    uint64_t value = 1469598103934665603ull;
    std::string bad;

  private:
    void mix(uint64_t v) {
        value = (value ^ v) * 1099511628211ull;
        value ^= value >> 29;
    }
};

void addship(digestclass& d, const shipclass& s) {
    d.add(s.shipid);
    d.add(s.model);
    d.add(s.state);
    d.add(s.refire);
    d.add(*s.movement, "ship movement");
    for (double v : {s.hullplates, s.hullsections[0], s.hullsections[1], s.hullsections[2], s.hullsections[3],
                     s.colour[0], s.colour[1], s.colour[2]})
        d.add(v, "hull");
    const trustclass& c = *s.controller;
    for (double v : {c.trust, c.turn, c.trustforce, c.turnforce, c.load, c.power})
        d.add(v, "controller");
    for (const auto& sys : s.systems)
        for (double v :
             {sys->inflow, sys->psi, sys->outflow, sys->flowtarget, sys->flow, sys->trottle, sys->damage})
            d.add(v, "system");
    d.add(static_cast<const fuleclass&>(*s.systems[fuletype]).fule, "fuel");
    d.add(s.pilot->aim, "aim");
    d.add(s.pilot->range, "range");
    d.add(s.pilot->wantsfire);
    for (const auto& ripple : s.shielddisplay->slots)
        if (ripple) {
            d.add(ripple->age);
            d.add(ripple->impactangle, "ripple");
            d.add(ripple->ox, "ripple");
            d.add(ripple->oy, "ripple");
        }
}

uint64_t digest(calcclass& world, const recordingmessagesclass& messages, std::string& bad) {
    digestclass d;
    addship(d, *world.playership());
    for (const auto& ship : world.others)
        addship(d, *ship);
    for (const auto& p : world.projectiles->list) {
        d.add(*p->movement, "projectile");
        d.add(p->age);
        d.add(p->lifetime);
        d.add(p->hit);
    }
    const targetclass& t = *world.target;
    d.add(t.hastarget);
    d.add(t.targetid);
    for (double v : {t.targetx, t.targety, t.targetdistance, t.closetime, t.targetshield, t.targethull})
        d.add(v, "target");
    d.add(world.credits, "credits");
    for (const auto& e : world.explosions.effects)
        d.add(e->movement, "explosion");
    for (const auto& m : messages.shown)
        d.add(m.text);
    bad = d.bad;
    return d.value;
}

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
        const auto& fuel = static_cast<const fuleclass&>(*ship.systems[fuletype]);
        need(fuel.fule >= 0 && fuel.fule <= fuel.fulemax, ship, "fuel outside the store");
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
    int kills = 0, hits = 0, mostshots = 0, mostships = 0, undocks = 0;
};

// A battle driven by its own key generator (apart from the game's one): the player turns,
// thrusts and fires at random, ships are spawned, targets cycled, docking tried; steps of 1 to
// 200 ms, mostly frame length.
battleresult battle(bool allpairs, int steps, bool checkall) {
    std::srand(1);
    recordingsoundclass sound;
    recordingmessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world(sound, messages, dockmenu);
    world.projectiles->allpairs = allpairs;
    std::mt19937 keys(12345);
    battleresult result;
    // Everyone starts at the origin, so the battle opens docked to a frail ship that is soon shot
    // from under the dock.
    for (int i = 0; i < 10; ++i)
        world.spawnship();
    world.target->cycletarget(world, true);
    world.dock();
    shipclass& docked = *world.registry.find(world.target->targetid);
    docked.hullplates = 1;
    docked.systems[shealdtype]->psi = 0;
    for (int step = 0; step < steps; ++step) {
        shipclass& player = *world.playership();
        uint32_t k = keys();
        if (k % 7 == 0 && world.others.size() < 40)
            world.spawnship();
        if (k % 3 != 0 && player.systems[weapiontype]->psi > 0.2)
            player.fire(0);
        player.controller->changetrust(static_cast<int8_t>(k / 8 % 3) - 1, 16, 1);
        player.controller->changeturn(static_cast<int8_t>(k / 32 % 3) - 1, 16, 1);
        if (k / 128 % 50 == 0)
            world.target->cycletarget(world, k / 6400 % 2 == 0);
        if (step > 200 && k / 128 % 97 == 0)
            world.dock();
        unsigned dt = k / 20000 % 10 == 0 ? 1 + k / 200000 % 200 : 16;
        bool wasdocked = world.docked();
        world.update(dt);
        result.undocks += wasdocked && !world.docked();
        std::string bad;
        result.digests.push_back(digest(world, messages, bad));
        if (checkall) {
            std::string broken = brokenclamp(world);
            EXPECT_EQ(bad, "") << "not finite at step " << step;
            EXPECT_EQ(broken, "") << "at step " << step;
            if (!bad.empty() || !broken.empty())
                return result;
        }
        result.hits += static_cast<int>(sound.hits.size());
        sound.hits.clear();
        // Each step's digest holds that step's messages only.
        for (const auto& m : messages.shown)
            result.kills += m.text.rfind("Credits: ", 0) == 0;
        messages.shown.clear();
        result.mostshots = std::max(result.mostshots, static_cast<int>(world.projectiles->list.size()));
        result.mostships = std::max(result.mostships, static_cast<int>(world.others.size()));
    }
    return result;
}
} // namespace

TEST(Battle, LongRandomBattleStaysFiniteWithinItsClampsAndTheGridMatchesAllPairs) {
    const int steps = 3000;
    battleresult grid = battle(false, steps, true);
    ASSERT_FALSE(testing::Test::HasFailure());
    battleresult allpairs = battle(true, steps, false);
    // The battle must be a real one for the comparison to mean anything.
    EXPECT_GT(grid.hits, 100);
    EXPECT_GE(grid.mostshots, 20);
    EXPECT_GT(grid.kills, 5);
    EXPECT_GE(grid.mostships, 20);
    EXPECT_GE(grid.undocks, 1);
    ASSERT_EQ(grid.digests.size(), allpairs.digests.size());
    for (int step = 0; step < steps; ++step)
        ASSERT_EQ(grid.digests[step], allpairs.digests[step]) << "worlds part at step " << step;
}

// Crowds of ships and shots at the world's corners and at its centre, where the grid's cells are
// clamped and crowded, some ships of the largest hull, tested in one pass both ways.
TEST(Battle, CrowdedHitPassAtTheEdgesMatchesAllPairs) {
    auto crowd = [](bool allpairs) {
        std::srand(1);
        recordingsoundclass sound;
        recordingmessagesclass messages;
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
        std::string bad;
        std::vector<int> struck;
        for (std::size_t i = 0; i < world.projectiles->list.size(); ++i)
            if (world.projectiles->list[i]->hit)
                struck.push_back(static_cast<int>(i));
        return std::make_pair(digest(world, messages, bad), struck);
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
        std::srand(1);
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
        return hits;
    };
    std::vector<int> grid = struck(false);
    EXPECT_EQ(grid, struck(true));
    // Far out, the ship's position as a 32-bit float misses the shot on it by more than its reach;
    // just outside the world it still strikes.
    EXPECT_EQ(grid, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1}));
}
