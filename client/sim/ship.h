#pragma once
// One ship of the world, the player's or a computer pilot's: its body, thrust controller, five
// systems with their flow solver, exhaust, shield display and pilot, and its hull. The ship
// enters itself in the world's registry when built and leaves it when freed.
#include <array>
#include <cstdint>
#include <memory>

#include "client/sim/movement.h"
#include "client/sim/systemcalc.h"
#include "client/sim/systems.h"
#include "client/sim/trust.h"

class calcclass;
class particlestreamclass;
class shealddisplayclass;
class aiclass;

class shipclass {
  public:
    // model: hull model 0 to 3; local: the player's ship. Starts at (0, 0), heading 0, at rest.
    shipclass(calcclass& world, uint16_t model, bool local);
    ~shipclass();
    shipclass(const shipclass&) = delete;
    shipclass& operator=(const shipclass&) = delete;

    // One step of dt ms: systems, pilot, thrust, sound, movement, effects.
    void update(unsigned dt);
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
    std::unique_ptr<movementclass> movement;
    std::unique_ptr<particlestreamclass> exhaust;
    std::unique_ptr<shealddisplayclass> shielddisplay;
    std::unique_ptr<trustclass> controller;
    std::array<std::unique_ptr<baseclass>, 5> systems; // fule, plasma, power, sheald, weapion
    std::unique_ptr<systemcalcclass> solver;
    std::unique_ptr<aiclass> pilot;      // flies computer ships only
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
