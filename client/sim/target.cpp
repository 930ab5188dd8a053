// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/target.h"

#include <cmath>

#include "client/sim/calc.h"

// Selects a target by walking the id registry, then refreshes its readouts each step from the ship
// found under the stored id. Only the id is kept between steps, never a pointer, so a ship that
// has left the registry is noticed as a failed lookup and the selection is dropped. update hands
// over to cycletarget when the target is found destroyed.
void targetclass::cycletarget(calcclass& world, bool upward) {
    auto step = [&](uint16_t id) { return upward ? world.registry.next(id) : world.registry.previous(id); };
    shipclass* candidate;
    if (!hastarget) {
        candidate = upward ? world.registry.first() : world.registry.last();
        hastarget = true;
    } else {
        candidate = step(targetid);
    }
    if (candidate == nullptr) {
        hastarget = false;
        return;
    }
    if (candidate == world.playership()) {
        candidate = step(candidate->shipid);
        if (candidate == nullptr) {
            hastarget = false;
            return;
        }
    }
    targetid = candidate->shipid;
}

void targetclass::update(calcclass& world, unsigned dt) {
    if (!hastarget) {
        closetime = 0;
        return;
    }
    shipclass* target = world.registry.find(targetid);
    if (target == nullptr) {
        hastarget = false;
        return;
    }
    // A ship destroyed in the last hit pass stays registered until the next step removes it.
    targetstate = target->state;
    // The readouts keep the old target's values for this step, and the new choice, which may
    // itself be destroyed, is checked on the next update.
    if (targetstate != 0) {
        cycletarget(world, true);
        return;
    }
    targetshield = target->systems[shealdtype]->psipercent();
    targethull = target->hullpercent();
    targetmodel = target->model;
    const movementclass& own = *world.playership()->movement;
    ownx = own.x;
    owny = own.y;
    targetx = target->movement->x;
    targety = target->movement->y;
    targetheading = target->movement->heading;
    double previous = targetdistance;
    targetdistance = std::sqrt((ownx - targetx) * (ownx - targetx) + (owny - targety) * (owny - targety));
    // The closing rate is in units per ms; the readout is in seconds.
    if ((targetdistance - previous) / dt < -0.00001)
        closetime = targetdistance / ((previous - targetdistance) / dt) * 0.001;
    else
        closetime = 0;
}
