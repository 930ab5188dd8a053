// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A battle driven by its own key generator (apart from the game's one): the player turns, thrusts
// and fires at random, ships are spawned, targets cycled, docking tried; steps of 1 to 200 ms,
// mostly frame length. Everyone starts at the origin, so the battle opens docked to a frail ship
// that is soon shot from under the dock.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "common/random.h"
#include "tests/digest/worlddigest.h"

struct battleplan {
    int steps = 3000;
    std::size_t maxships = 40; // random spawning stops at this many computer ships
    std::size_t keepships = 0; // after every step, lost computer ships are replaced up to this many
    bool allpairs = false;     // the reference hit pass instead of the grid
    bool sidethread = false;   // the world's side thread, even on one core
    uint32_t keyseed = 12345;
};

struct battlestats {
    long kills = 0, hits = 0, fired = 0;
    int mostshots = 0, mostships = 0, undocks = 0;
};

// Runs the battle; after every step afterstep(world, digest of the world, step) is called.
template <class stepcheck> battlestats runbattle(const battleplan& plan, stepcheck&& afterstep) {
    randomsource.reseed(1);
    digestsoundclass sound;
    digestmessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world(sound, messages, dockmenu);
    world.projectiles->allpairs = plan.allpairs;
    world.sidework.setthreaded(plan.sidethread);
    std::mt19937 keys(plan.keyseed);
    battlestats stats;
    for (int i = 0; i < 10; ++i)
        world.spawnship();
    world.target->cycletarget(world, true);
    world.dock();
    shipclass& docked = *world.registry.find(world.target->targetid);
    docked.hullplates = 1;
    docked.systems[shealdtype]->psi = 0;
    for (int step = 0; step < plan.steps; ++step) {
        shipclass& player = *world.playership();
        uint32_t k = keys();
        if (k % 7 == 0 && world.others.size() < plan.maxships)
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
        stats.undocks += wasdocked && !world.docked();
        afterstep(world, digestworld(world, sound, messages), step);
        while (world.others.size() < plan.keepships)
            world.spawnship();
        stats.mostshots = std::max(stats.mostshots, static_cast<int>(world.projectiles->list.size()));
        stats.mostships = std::max(stats.mostships, static_cast<int>(world.others.size()));
    }
    stats.kills = messages.kills;
    stats.hits = sound.hits;
    stats.fired = sound.fired;
    return stats;
}
