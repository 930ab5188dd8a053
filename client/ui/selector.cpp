// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/selector.h"

// Arrow keys reach the position by two routes: track adds time-scaled movement for held keys on
// unstepped axes, while presskey adds whole steps per event. Both change the same fields, and the
// clamp ending track brings them back into range.
interfaceclass::interfaceclass(const unsigned char* keydown) : keydown(keydown) {}

void interfaceclass::setup(double hmax, double vmax, bool inverted, double msperunit, bool hstepped,
                           bool vstepped) {
    this->hmax = hmax;
    this->vmax = vmax;
    this->inverted = inverted;
    this->msperunit = msperunit;
    this->hstepped = hstepped;
    this->vstepped = vstepped;
    hvalue = 0;
    vvalue = 0;
    entered = false;
    backpressed = false;
}

void interfaceclass::track(unsigned ms) {
    double d = ms / msperunit;
    // A long frame moves at most one unit: 250 ms at 100 ms per unit gives 2.5, cut to 1.
    if (d > 1)
        d = 1;
    // Down then Up, so holding both cancels out.
    if (!entered && !vstepped) {
        if (held(vkdown))
            vvalue += d;
        if (held(vkup))
            vvalue -= d;
    }
    if (!entered && !hstepped) {
        if (held(vkright))
            hvalue += d;
        if (held(vkleft))
            hvalue -= d;
    }
    if (vvalue < 0)
        vvalue = 0;
    if (hvalue < 0)
        hvalue = 0;
    if (hvalue > hmax)
        hvalue = hmax;
    if (vvalue > vmax)
        vvalue = vmax;
}

void interfaceclass::presskey(int key) {
    if (!entered) {
        if (key == vkbackspace)
            backpressed = true;
        if (key == vkreturn)
            entered = true;
    }
    // Steps still count after Return has set entered, unlike the held movement in track.
    if (vstepped) {
        if (key == vkdown)
            vvalue += 1;
        if (key == vkup)
            vvalue -= 1;
    }
    if (hstepped) {
        if (key == vkright)
            vvalue += 1;
        if (key == vkleft)
            vvalue -= 1;
    }
}

double interfaceclass::value() const {
    return inverted ? vmax - vvalue : vvalue;
}

// Mirrors value, so a reading survives the round trip: inverted with vmax 1, 0.25 is stored as
// 0.75.
void interfaceclass::setvalue(double x) {
    vvalue = inverted ? vmax - x : x;
}

bool interfaceclass::takeback() {
    bool was = backpressed;
    backpressed = false;
    return was;
}
