// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One shot in flight: a free body launched ahead of the firing ship that coasts with its own
// persistence law until its lifetime runs out or it strikes a ship. Shots belong to no side.
#include <cstddef>
#include <cstdint>

#include "client/sim/blockstore.h"
#include "common/movement.h"

class soundeventsclass;

// Shots are kept together in memory, in the order they are fired.
class projectileclass : public blockstoredclass<projectileclass> {
  public:
    // kind: always 0; pressure: the weapons' psipercent at firing (0 to 150); x, y, heading, vx, vy:
    // the firing ship's; muzzledistance: how far ahead of the ship's centre the shot appears.
    projectileclass(uint16_t kind, double pressure, double x, double y, double heading, double muzzledistance,
                    double vx, double vy, soundeventsclass& sound);
    ~projectileclass();
    projectileclass(const projectileclass&) = delete;
    projectileclass& operator=(const projectileclass&) = delete;

    void update(unsigned dt);
    // Flown longer than its lifetime, or struck a ship.
    bool expired() const { return age > lifetime || hit; }

  private:
    movementclass body; // inside the shot, so a pass over the shots reads one block for each

  public:
    movementclass* const movement = &body;
    uint16_t kind;
    double launchspeed;                   // 2 × the pressure percentage at firing, 0 to 300
    uint32_t lifetime;                    // ms, whole part of 10 × launchspeed
    uint32_t age = 0;                     // ms flown
    bool hit = false;                     // struck a ship; may still strike others in the same hit pass
    double startcolour[4] = {0, 0, 0, 0}; // tint at launch
    double endcolour[4] = {0, 0, 0, 0};   // tint at the end of the lifetime
    double colourshift = 0;               // added to the age fraction when blending the tint
    double colournow[4] = {0, 0, 0, 0};   // blended tint, written by the drawing
    int soundchannel = -1;                // the looping flight hum, kept by the sound layer
    soundeventsclass& sound;
};
