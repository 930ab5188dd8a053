// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/shealddisplay.h"

// Keeps a fixed set of ripple slots: a hit claims the first empty one, and updates age it until it
// empties again. Each ripple copies the radius and model given here.
shealddisplayclass::shealddisplayclass(double radius, uint16_t model) : radius(radius), model(model) {}

void shealddisplayclass::addripple(double fade, int duration, double impactangle, double ox, double oy) {
    for (auto& slot : slots) {
        if (slot)
            continue;
        slot = std::make_unique<shealdrippleclass>();
        slot->fade = fade;
        slot->duration = duration;
        slot->impactangle = impactangle;
        slot->ox = ox;
        slot->oy = oy;
        slot->radius = radius;
        slot->model = model;
        slot->age = 0;
        return;
    }
}

void shealddisplayclass::update(unsigned dt) {
    for (auto& slot : slots) {
        if (!slot)
            continue;
        if (dt != 0)
            slot->age += static_cast<int>(dt);
        // Strict: a duration of 200 survives age 200 and goes at 201.
        if (slot->duration < slot->age)
            slot.reset();
    }
}
