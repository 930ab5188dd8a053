// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's target: another ship chosen by registry id, followed every step, with the readouts
// that the head-up display, the target marker and ship docking use.
#include <cstdint>

class calcclass;

class targetclass {
  public:
    // Selects the next ship up (higher id) or down the registry; past the end no ship is selected
    // and the next press starts again at the first or last. The player's ship is never selected.
    void cycletarget(calcclass& world, bool upward);
    // Follows the target; a destroyed target moves the selection on to the next higher id.
    void update(calcclass& world, unsigned dt);

    uint16_t targetid = 0;
    bool hastarget = false;
    double ownx = 0, owny = 0;       // player's position at the last update
    double targetx = 0, targety = 0; // target's position
    double targetheading = 0;        // degrees
    double targetshield = 0;         // shields' psipercent
    double targethull = 0;           // hullpercent
    int16_t targetstate = 0;         // 0 alive, -1 destroyed
    uint16_t targetmodel = 0;        // hull model
    double targetdistance = 0;       // world units
    double closetime = 0;            // seconds to contact; 0 when not closing or no target
};
