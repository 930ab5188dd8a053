// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The world the client simulates: the player's ship, the computer ships, the projectiles, the
// planet, the player's credits and target, and the ship-to-ship dock. One world step advances all
// of it by the step length, always in the same order, so a replay of the same steps and keys
// gives the same world.
#include <memory>
#include <vector>

#include "client/sim/explosion.h"
#include "client/sim/externalship.h"
#include "client/sim/planet.h"
#include "client/sim/ship.h"
#include "client/sim/shipid.h"
#include "client/sim/sidework.h"
#include "client/sim/worldhooks.h"
#include "common/movement.h"

class projectilecalcclass;
class targetclass;

// Who takes the key events (inputmode): the flight keys, the dock menu or the console's typing.
enum : int {
    flyingmode = 0,
    dockmenumode = 1,
    consolemode = 2,
};

// What the frame shows (viewmode): space around the player's ship, or the docked screen, where
// nobody fires and the player's thrust is held at zero.
enum : int {
    spaceview = 0,
    dockedview = 1,
};

class calcclass {
  public:
    // Builds the player's ship (hull 2), the projectile updater and the target, in that order.
    calcclass(soundeventsclass& sound, messagesinkclass& messages, dockmenuhookclass& dockmenu);
    ~calcclass();
    calcclass(const calcclass&) = delete;
    calcclass& operator=(const calcclass&) = delete;

    // One world step of dt ms (1 to 200); a step of 0 ms changes nothing.
    void update(unsigned dt);
    // A computer ship of hull 0, 1 or 2 at (0, 0), appended to the others.
    void spawnship();
    // Opens the dock menu, which takes the keys and the docked view, if the player's ship is inside
    // a planet; otherwise nothing.
    void land();
    // Docks with the target ship when the two lie within 0.1 on both axes with headings less than
    // 15 degrees apart; undocks when docked.
    void dock();
    shipclass* playership() { return player.get(); }
    bool docked() const { return pairmovement != nullptr; }
    // Called by every ship as it is freed, so the dock never holds a ship that is gone.
    void shipremoved(shipclass& ship);

    soundeventsclass& sound;
    messagesinkclass& messages;
    dockmenuhookclass& dockmenu;
    shipidclass registry;
    externalshipclass others;
    explosionclass explosions;
    std::vector<planetclass> planets;
    double credits = 100;
    // Written on landing and leaving by the dock menu's opening and closing alone, and between
    // flying and typing by the console.
    int inputmode = flyingmode; // flyingmode, dockmenumode or consolemode
    int viewmode = spaceview;   // spaceview or dockedview
    float cameraz = -7;
    shipclass* dockedship = nullptr;             // the ship docked to, while docked
    std::unique_ptr<movementclass> pairmovement; // the docked pair's shared body, while docked
    std::unique_ptr<shipclass> player;
    std::unique_ptr<projectilecalcclass> projectiles;
    std::unique_ptr<targetclass> target;
    // A second core for the step's work that changes nothing the step reads meanwhile.
    sideworkclass sidework;
    stagewatchclass* stagewatch = nullptr; // told as each stage of a step ends, when set

  private:
    // From this many computer ships on, their selfsteps run on the side thread.
    static constexpr std::size_t sideships = 16;

    void respawn();
    void stepothers(unsigned dt);
    void dockstep(unsigned dt);
    void undock();

    sideprogressclass steppedahead; // the computer ships whose selfstep has run this step
};
