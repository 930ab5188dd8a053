// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ship's thrust controller: the pilot's throttle and turn settings, turned into the forward force
// and torque of its movement in proportion to the engines' pressure. With no engine pressure the
// settings are lost, not suspended.
#include <cstdint>

class trustclass {
  public:
    // direction 1 raises, -1 lowers, anything else leaves it; divisor 10 gives the fine steps.
    void changetrust(int8_t direction, unsigned dt, float divisor);
    // direction 1 turns more clockwise, -1 more counter-clockwise, 0 stops turning at once.
    void changeturn(int8_t direction, unsigned dt, float divisor);
    void stoptrust() { trust = 0; }
    void update(unsigned dt);

    // The torque handed to the movement.
    double turntorque() const { return 3 * turnforce; }
    // Thrust in percent of full engine output, negative when reversing.
    double enginelevel() const { return trust / trustmax * power; }

    double trust = 0; // -0.1 × trustmax to trustmax
    double trustmax = 100;
    double turn = 0; // -turnmax to turnmax; positive turns clockwise
    double turnmax = 200;
    double trustforce = 0; // forward force handed to the movement
    double turnforce = 0;
    double load = 0;  // |trust| + 0.1 × |turn|, drawn from the engines next step
    double power = 0; // the engines' pressure percentage (a 32-bit float), set by the solver
};
