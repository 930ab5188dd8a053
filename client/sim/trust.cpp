// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/trust.h"

#include <cmath>

// Turns pilot input into thrust and turn settings, and those into forces scaled by engine
// pressure. The change methods may overshoot the limits; update clamps the settings before it uses
// them. The load it leaves behind is what the solver charges to the engines.
void trustclass::changetrust(int8_t direction, unsigned dt, float divisor) {
    if (direction == 1)
        trust += 0.001 * trustmax / divisor * dt;
    else if (direction == -1)
        trust -= 0.001 * trustmax / divisor * dt;
}

// With divisor 1, turn goes from 0 to turnmax in 100 ms; with divisor 10 it takes a second.
void trustclass::changeturn(int8_t direction, unsigned dt, float divisor) {
    if (direction == 1)
        turn += 0.01 * turnmax / divisor * dt;
    else if (direction == -1)
        turn -= 0.01 * turnmax / divisor * dt;
    else if (direction == 0)
        turn = 0;
}

namespace {
void clampsettings(trustclass& c) {
    if (c.trust > c.trustmax)
        c.trust = c.trustmax;
    if (c.trust < -0.1 * c.trustmax)
        c.trust = -0.1 * c.trustmax;
    if (c.turn > c.turnmax)
        c.turn = c.turnmax;
    if (c.turn < -c.turnmax)
        c.turn = -c.turnmax;
}
} // namespace

void trustclass::update(unsigned) {
    clampsettings(*this);
    if (power > 0.00001) {
        // Full pressure and a trust of 100 give a force of 1; half the pressure gives half the
        // force.
        trustforce = 0.0001 * power * trust;
        turnforce = 0.0001 * power * turn;
        load = std::fabs(trust) + 0.1 * std::fabs(turn);
    } else {
        load = 0;
        trust = 0;
        turn = 0;
        trustforce = 0;
        turnforce = 0;
    }
    clampsettings(*this);
}
