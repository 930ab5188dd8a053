// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One ship of the world, the player's or a computer pilot's: its body, thrust controller, five
// systems with their flow solver, exhaust, shield display and pilot, and its hull. The ship
// enters itself in the world's registry when built and leaves it when freed.
//
// The parts live inside the ship object itself, in the order the ship's step reads them, so a
// step walks one block of memory instead of a dozen scattered ones.
#include <array>
#include <cstdint>
#include <utility>

#include "client/sim/ai.h"
#include "client/sim/particlestream.h"
#include "client/sim/shealddisplay.h"
#include "client/sim/sidework.h"
#include "client/sim/systemcalc.h"
#include "client/sim/systems.h"
#include "client/sim/trust.h"
#include "common/movement.h"

class calcclass;

// A part built into its owner and reached as through a pointer (part->field, *part, part.get()).
template <class part> class builtinclass {
  public:
    template <class... args> explicit builtinclass(args&&... a) : value(std::forward<args>(a)...) {}
    builtinclass(const builtinclass&) = delete;
    builtinclass& operator=(const builtinclass&) = delete;

    part* operator->() { return &value; }
    const part* operator->() const { return &value; }
    part& operator*() { return value; }
    const part& operator*() const { return value; }
    part* get() { return &value; }
    const part* get() const { return &value; }

  private:
    part value;
};

class shipclass {
  public:
    // model: hull model 0 to 3; local: the player's ship. Starts at (0, 0), heading 0, at rest.
    shipclass(calcclass& world, uint16_t model, bool local);
    ~shipclass();
    shipclass(const shipclass&) = delete;
    shipclass& operator=(const shipclass&) = delete;

    // One step of dt ms: systems, pilot, thrust, sound, movement, effects. With ahead, another
    // thread runs this ship's selfstep and marks its index done when it has; the step waits for
    // that and leaves those parts out.
    struct steppedahead {
        const sideprogressclass& progress;
        uint32_t index;
    };
    void update(unsigned dt, const steppedahead* ahead = nullptr);
    // The parts of a computer ship's step that draw no random number, make no sound and write
    // nothing but the ship's own systems, controller, pilot and exhaust particles: the flow
    // solver, the pilot and the exhaust's ageing. Besides those they read only the ship's own
    // body and the player's, which no other ship's step changes; nothing else in a world step
    // touches them before the ship's own step does.
    void selfstep(unsigned dt);
    // One shot of kind 0 ahead of the ship, unless the weapons are still reloading or the player
    // is docked at a planet.
    void fire(uint16_t kind);
    // A projectile struck the ship: bearing of the projectile from the ship (degrees), the hit
    // test's scaled offsets, damage and shield cost factor.
    void takehit(double bearing, double ox, double oy, double damage, double shieldcost);
    // Damage that got past the shields: to one system a time in four, else to the hull by direction.
    void hulldamage(double damage, double bearing);
    // Adds to every hull value without a limit; the next hit clamps them to maxhullplates.
    void repairhull(double amount);
    void setcolour(double r, double g, double b);
    double hullpercent() const { return hullplates / maxhullplates * 100; }
    fuleclass& fule() { return static_cast<fuleclass&>(*systems[fuletype]); }
    const fuleclass& fule() const { return static_cast<const fuleclass&>(*systems[fuletype]); }

    calcclass& world;
    uint16_t model;
    uint16_t shipid;

  private:
    void steppilot(unsigned dt);

    fuleclass fulesystem;
    plasmaclass plasmasystem;
    powerclass powersystem;
    shealdclass shealdsystem;
    weapionclass weapionsystem;

  public:
    builtinclass<trustclass> controller;
    std::array<baseclass*, 5> systems; // fule, plasma, power, sheald, weapion: the five above
    builtinclass<systemcalcclass> solver;
    builtinclass<movementclass> movement;
    builtinclass<aiclass> pilot; // flies computer ships only
    builtinclass<shealddisplayclass> shielddisplay;
    builtinclass<particlestreamclass> exhaust;
    int enginechannel = -1;              // the looping engine sound, -1 when none
    int effectchannel = -1;              // the last shot, shield or impact sound
    int32_t enginerestart = 0;           // ms until a stopped engine loop restarts; 0 when none is due
    int32_t refire = 0;                  // ms until the weapons may fire again
    double lastviewx = 0, lastviewy = 0; // camera position when the ship was last drawn
    double colour[4] = {1, 1, 1, 1};     // tint: red, green, blue, alpha
    int16_t state = 0;                   // 0 alive, -1 destroyed
    double hullplates = 100;             // destroyed by a hit that leaves it below 0.001
    double hullsections[4] = {100, 100, 100, 100}; // front, right, rear, left
    double maxhullplates = 100;
    bool onscreen = true; // set by the drawing pass
    bool local;
};

enum hullsection { frontsection = 0, rightsection = 1, rearsection = 2, leftsection = 3 };
