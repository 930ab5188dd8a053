// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Explosion flashes of destroyed ships: each drifts on with the ship's last velocity for one second
// while the renderer grows and fades it.
#include <memory>
#include <vector>

#include "common/movement.h"

class soundeventsclass;

class explosioneffectclass {
  public:
    explicit explosioneffectclass(const movementclass& ship);

    int age = 0;            // ms since the ship was destroyed
    int duration = 1000;    // ms the flash lives
    movementclass movement; // copy of the destroyed ship's, without force and torque
    int channel = -1;       // the explosion sound's channel
};

class explosionclass {
  public:
    // A new flash at the destroyed ship's movement; its sound starts at once.
    void addexplosion(const movementclass& ship, soundeventsclass& sound);
    // Moves every flash on by dt ms and removes those whose age reached their duration. The sound
    // is left to end by itself.
    void update(unsigned dt);

    std::vector<std::unique_ptr<explosioneffectclass>> effects; // oldest first
};
