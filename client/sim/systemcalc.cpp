// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/systemcalc.h"

#include "client/sim/float32.h"

// Joins the thrust controller and the five systems into one loop: demands are summed from what
// each system drew in its last update, then the pressures are copied out and the systems step on
// those copies.
systemcalcclass::systemcalcclass(trustclass& controller_, const std::array<baseclass*, 5>& systems_)
    : controller(&controller_), systems(systems_) {}

void systemcalcclass::update(unsigned dt) {
    double demand[5];
    for (int j = 0; j < 5; ++j) {
        demand[j] = 0;
        for (int k = 0; k < 5; ++k)
            demand[j] += systems[k]->draw[j];
    }
    // power still holds the pressure from the previous call here: at power 50 and load 120 the
    // engines owe 60.
    demand[plasmatype] += controller->power * 0.01 * controller->load;
    double percent[5];
    for (int k = 0; k < 5; ++k)
        percent[k] = systems[k]->psipercent();
    controller->power = float32(percent[plasmatype]);
    for (baseclass* s : systems)
        for (int k = 0; k < 5; ++k)
            s->feedpercent[k] = percent[k];
    for (int k = 0; k < 5; ++k)
        systems[k]->update(dt, demand[k]);
}

double systemcalcclass::totalmass() const {
    // The cast relies on a fuleclass standing at index fuletype.
    double mass = static_cast<const fuleclass*>(systems[fuletype])->fule * 1.5;
    for (const baseclass* s : systems) {
        mass += s->systemmass;
        mass += s->tankmass;
    }
    return mass;
}
