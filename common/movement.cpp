// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/movement.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

// Steps a body's spin, heading and velocity over a time slice in milliseconds, and derives
// readings and angles from positions and velocities. The turn comes before the force, so thrust
// acts along the new heading. Headings are degrees with 0 towards +y and 90 towards -x, the
// convention bearing shares.
void movementclass::integrateall(unsigned dt) {
    const double ms = dt;
    const double ka = angularpersist * mass / persistdivisor;
    while (heading > 360)
        heading -= 360;
    while (heading < 0)
        heading += 360;
    if (norotation(ka)) {
        // What the spin update and the turn give a body that neither spins nor is turned: spin, lastspin and
        // spinrate +0, and the heading plus +0 (which turns a heading of -0 into +0).
        spinrate = 0;
        heading += 0.0;
    } else {
        if (std::fabs(torque) > 0)
            spin -= torque / mass * ms;
        // Damping by a quotient cannot reverse the spin while ka is positive: with ka 300 and ms
        // 100, three quarters remain.
        spin = ka * spin / (ms + ka);
        spinrate = (spin - lastspin) / ms;
        lastspin = spin;
        heading += 0.02 * spin * ms;
    }
    const double h = heading * std::numbers::pi / 180;
    if (std::fabs(force) > 0) {
        const sinecosine unit = sincosof(h);
        vy += unit.cos * force / (0.1 * mass) * ms;
        vx -= unit.sin * force / (0.1 * mass) * ms;
    }
    slowandmove(ms);
    if (heading > 360)
        heading -= 360;
    else if (heading < 0)
        heading += 360;
}

void movementclass::telemetry(unsigned dt) {
    const double ms = dt;
    speed = distance(vx, vy, 0, 0);
    ax = (vx - lastvx) / ms;
    ay = (vy - lastvy) / ms;
    // A running average that gives the old reading ten parts in eleven: from 0, a raw 11 yields 1.
    accel = (accel * 10 + (speed - lastspeed) / ms) / 11;
    // Makes the sign relative to travel, positive when speeding up: vx going from -1 to -3 in 1 ms
    // gives 2.
    if (vx < 0)
        ax = -ax;
    if (vy < 0)
        ay = -ay;
    lastvx = vx;
    lastvy = vy;
    lastspeed = speed;
}

void movementclass::setall(double x_, double y_, double heading_, double vx_, double vy_, double spin_,
                           double force_, double torque_, double mass_, double linearpersist_,
                           double angularpersist_, double spare_) {
    x = x_;
    y = y_;
    heading = heading_;
    vx = vx_;
    vy = vy_;
    spin = spin_;
    force = force_;
    torque = torque_;
    mass = mass_;
    linearpersist = linearpersist_;
    angularpersist = angularpersist_;
    spare = spare_;
}

sinecosine sincosof(double radians) {
    // Four places, each holding the last angle whose bits end as its index; all start at +0.
    struct place {
        uint64_t bits = 0;
        sinecosine value;
    };
    thread_local place remembered[4];
    const uint64_t bits = std::bit_cast<uint64_t>(radians);
    place& p = remembered[bits & 3];
    // Comparing bits rather than values keeps -0 apart from +0, whose sines differ in sign.
    if (p.bits != bits) {
        p.bits = bits;
        p.value = {std::sin(radians), std::cos(radians)};
    }
    return p.value;
}

double bearing(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (std::fabs(dx) > 0.000001) {
        const double r = std::atan(dy / dx);
        double b = (r + std::numbers::pi / 2) * 180 / std::numbers::pi;
        // The quotient loses which side the target is on, so targets to the right get the other
        // half turn: dx 1, dy 1 gives 135, then 315.
        if (dx >= 0)
            b += 180;
        return b;
    }
    // Nearly vertical lines skip the division; coinciding points read as 0.
    return dy >= 0 ? 0 : 180;
}

double distance(double x1, double y1, double x2, double y2) {
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}
