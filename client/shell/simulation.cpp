// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/simulation.h"

#include "client/shell/input.h"
#include "client/sim/calc.h"

// Runs both input calls before the world update, all three with the same ms.
void gamesimulationclass::simulationstep(unsigned ms) {
    input.pollkeys(ms);
    input.continuouscontrols(ms);
    world.update(ms);
}
