// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer pilot: chases its target at full throttle, steers for the point where the target
// will be after a lead time of 250 ms per world unit of range, and asks to fire when the nose is
// within one degree of that point.
#include <cstdint>

class trustclass;
class movementclass;

class aiclass {
  public:
    aiclass(trustclass& controller, movementclass& own);

    // Chase this body from now on.
    void settarget(movementclass& target);
    // The pilot step, only while active.
    void update(unsigned dt);
    // Degrees (0 to 360, counter-clockwise) from the own heading to the predicted target position;
    // also sets range and aim.
    double leadbearing();

    trustclass& controller;
    movementclass& ownmovement;
    movementclass* targetmovement = nullptr;
    bool active = false;
    bool wantsfire = false; // the nose is on the lead point
    double range = 0;       // world units to the target at the last step
    double aim = 0;         // firing quality, at most 100: high when near and slow relative to the target
    int8_t lastturn = 0;    // last turn direction: 1 clockwise, -1 counter-clockwise
};
