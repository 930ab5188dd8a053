// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ship's flow solver: gathers every system's demand on every other, hands the engines' pressure
// to the thrust controller and steps the five systems. All demands and pressures are taken before
// any system steps, so the order of the systems does not feed within a step. Owns nothing.
#include <array>

#include "client/sim/systems.h"
#include "client/sim/trust.h"

class systemcalcclass {
  public:
    systemcalcclass(trustclass& controller, const std::array<baseclass*, 5>& systems);

    void update(unsigned dt);
    // Fuel, tanks and systems; the ship adds its hull.
    double totalmass() const;

    trustclass* controller;
    std::array<baseclass*, 5> systems; // indexed by systemtype
};
