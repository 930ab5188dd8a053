// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One simulation step of the game: the key poll, the held-key controls, then the world step.
#include "client/shell/frametiming.h"

class calcclass;
class inputclass;

class gamesimulationclass final : public simulationclass {
  public:
    // The input and the world outlive the simulation.
    gamesimulationclass(inputclass& input, calcclass& world) : input(input), world(world) {}
    void simulationstep(unsigned ms) override;

  private:
    inputclass& input;
    calcclass& world;
};
