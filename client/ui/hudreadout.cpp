// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/hudreadout.h"

#include <cmath>
#include <cstdio>

#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/ship.h"
#include "client/sim/systems.h"
#include "client/sim/target.h"
#include "common/movement.h"

namespace {
// Turns the world's state into the figures and texts of the head-up display, computed afresh on
// each call. The flight, navigation and target readouts do not depend on one another, but the
// target's also leaves the shared ship catalogue set to the target's model.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}
} // namespace

// The order must match systemcolumnlabels, since the drawing pairs value i with label i.
std::array<double, systemcolumns> systemrow(const baseclass& system) {
    return {system.flowtargetpercent(), system.flowpercent(),    system.inflowpercent(), system.psipercent(),
            system.outflowpercent(),    system.trottlepercent(), system.damagepercent()};
}

double fuletime(double fule, double flow) {
    // A store of 300 at flow 20 gives 300000 / 20 = 15000. The test also keeps zero and negative
    // flows out of the division.
    return flow > 0.1 ? std::fabs(fule * 1000) / flow : 0;
}

flightreadoutclass flightreadout(const shipclass& ship) {
    const movementclass& body = *ship.movement;
    const fuleclass& store = ship.fule();
    flightreadoutclass readout;
    readout.speed = 6 * body.speed;
    readout.accel = 10000 * body.accel;
    readout.x = body.x;
    readout.y = body.y;
    readout.fulepercent = store.fule / store.fulemax * 100;
    readout.fuletime = fuletime(store.fule, store.flow);
    return readout;
}

// Heading 350 and course 10 differ by 340, so the result is 350 - 370 = -20; heading 10 and course
// 350 give 20. One turn is enough because both inputs lie within 0 to 360. Exactly 180 or -180 is
// left as it is.
double courseerror(double heading, double course) {
    double error = heading - course;
    if (error > 180)
        error = heading - (course + 360);
    if (error < -180)
        error = heading - (course - 360);
    return error;
}

navreadoutclass navreadout(const movementclass& body) {
    navreadoutclass readout;
    // The velocity is treated as a point seen from the origin, so its bearing is the direction of
    // travel.
    readout.course = bearing(0, 0, body.vx, body.vy);
    readout.error = courseerror(body.heading, readout.course);
    readout.heading = body.heading;
    return readout;
}

bool targetreadout(const targetclass& target, targetreadoutclass& readout) {
    if (!target.hastarget)
        return false;
    readout.bearing = format("%0.0f", bearing(target.ownx, target.owny, target.targetx, target.targety));
    readout.closetime = target.closetime;
    readout.distance = format("%0.1f", target.targetdistance);
    // The name is valid only after the model is selected; the string keeps its own copy, so later
    // selections do not change it.
    shipcatalogue.selectmodel(target.targetmodel);
    readout.hullname = shipcatalogue.name;
    return true;
}

const char* dockedlabel(const calcclass& world) {
    return world.docked() ? "Docked" : nullptr;
}
