// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/ai.h"

#include <algorithm>
#include <cstdint>

#include "client/sim/trust.h"
#include "common/movement.h"

aiclass::aiclass(trustclass& controller, movementclass& own) : controller(controller), ownmovement(own) {}

void aiclass::settarget(movementclass& target) {
    targetmovement = &target;
    active = true;
}

void aiclass::update(unsigned dt) {
    if (!active || targetmovement == nullptr)
        return;
    // The pilot never lowers the throttle.
    controller.changetrust(1, dt, 1);
    double r = leadbearing();
    if (r > 1 && r < 180) {
        // Target to the left: reversing the turn starts it from zero.
        if (lastturn != -1) {
            lastturn = -1;
            controller.changeturn(0, dt, 4);
        }
        controller.changeturn(-1, dt, 1);
        wantsfire = false;
    } else if (r >= 180 && r < 359) {
        // Target to the right, or straight behind.
        if (lastturn != 1) {
            lastturn = 1;
            controller.changeturn(0, dt, 4);
        }
        controller.changeturn(1, dt, 1);
        wantsfire = false;
    } else {
        // Nose within a degree of the lead point.
        controller.changeturn(0, dt, 4);
        wantsfire = true;
    }
}

double aiclass::leadbearing() {
    const movementclass& own = ownmovement;
    // The prediction moves a copy, thrust included, never the target itself.
    movementclass predicted = *targetmovement;
    range = distance(own.x, own.y, predicted.x, predicted.y);
    double lead = range * 250;
    // One coarse step over the whole lead time. Inside the world the range stays below 300, so
    // the lead fits easily; the cap only keeps a corrupt position from overflowing the cast.
    if (lead > 1)
        predicted.integrate(static_cast<unsigned>(std::min(lead, 4.0e9)));
    double r = bearing(own.x, own.y, predicted.x, predicted.y) - own.heading;
    // Near is good for aim...
    aim = 100 - range * 17;
    if (aim < 0)
        aim = 0;
    // Fast relative motion is bad, and may drive aim below zero.
    double v = distance(predicted.vx, predicted.vy, own.vx, own.vy);
    if (v > 50)
        aim = 0;
    else
        aim -= v * 2.5;
    if (r < 0)
        r += 360;
    return r;
}
