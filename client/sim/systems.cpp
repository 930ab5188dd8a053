// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/systems.h"

#include "client/sim/catalogue.h"

// Steps one pressurised buffer at a time. A subclass update first regulates flow from the feeder's
// pressure, then records in draw what the feeder owes, and last runs the common step, which
// applies leak, wear, repair and the pressure change. The draw is collected by the solver on its
// next pass, so a demand reaches the feeder one step late. The solver must fill feedpercent before
// each update.
baseclass::baseclass() {
    resetsystem();
}

void baseclass::resetsystem() {
    online = true;
    for (int i = 0; i < 5; ++i) {
        draw[i] = 0;
        feedpercent[i] = 100;
    }
}

void baseclass::settankmodel(uint16_t model) {
    systemdatabaseclass& c = *systemcatalogue[systemtype];
    c.selectmodel(model);
    tankmodel = model;
    inmax = c.inmax;
    psimax = c.psimax;
    outmax = c.outmax;
    tankmass = c.tankmass;
    tankvolume = c.tankvolume;
    inflow = 0;
    psi = psimax;
    outflow = 0;
}

void baseclass::setsystemmodel(uint16_t model) {
    systemdatabaseclass& c = *systemcatalogue[systemtype];
    c.selectmodel(model);
    systemmodel = model;
    trottlemax = c.trottlemax;
    coeffic = c.coeffic;
    damagemax = c.damagemax;
    repairrate = c.repairrate;
    systemmass = c.systemmass;
    systemvolume = c.systemvolume;
    trottle = trottlemax;
    flow = 0;
    flowtarget = 0;
    damage = 0;
}

void baseclass::addtrottle(float percent) {
    trottle += 0.01 * trottlemax * percent;
}

void baseclass::settrottle(float percent) {
    trottle = 0.01 * trottlemax * percent;
}

void baseclass::adddamage(int amount) {
    damage += amount;
}

void baseclass::removepsi(int amount) {
    psi -= amount;
}

void baseclass::update(unsigned dt, double demand) {
    const double ms = dt;
    outflow = demand;
    // The leak uses the damage from before this step's wear: at a quarter of damagemax, a quarter
    // of the inflow is lost.
    inflow -= inflow * damage / damagemax;
    if (inflow > inmax)
        damage += (inflow - inmax) * 0.0001 * ms;
    if (outflow > outmax)
        damage += (outflow - outmax) * 0.0001 * ms;
    // Repair shrinks as flow nears the throttle limit: over 1000 ms an idle system regains
    // repairrate, one at half flow half of that, and one at the limit nothing.
    if (flow > trottlemax)
        damage += (flow - trottlemax) * 0.0001 * ms;
    else
        damage -= ((trottlemax - flow) / trottlemax) * 0.001 * ms * repairrate;
    if (damage > damagemax) {
        damage = damagemax;
        online = false;
    }
    if (damage < 0)
        damage = 0;
    if (inflow < 0)
        inflow = 0;
    psi += (inflow - outflow) * ms * 0.0001;
    if (psi > 1.5 * psimax)
        psi = 1.5 * psimax;
    if (psi < 0)
        psi = 0;
}

void baseclass::regulate(double feed, unsigned dt) {
    const double ms = dt;
    if (trottle > 1) {
        // At full pressure the target is just the outflow of the last update; at half pressure it
        // is one trottlemax more.
        flowtarget = ((psimax - psi) / psimax) * trottlemax * 2 + outflow;
        if (flowtarget > trottle)
            flowtarget = trottle;
    } else {
        flowtarget = 0;
    }
    // The target was capped by a throttle that is itself only clamped below, and addtrottle may
    // have pushed that past its range, so the target needs its own limit.
    if (flowtarget > 1.5 * trottlemax)
        flowtarget = 1.5 * trottlemax;
    if (trottle < 0)
        trottle = 0;
    if (trottle > 1.5 * trottlemax)
        trottle = 1.5 * trottlemax;
    if (flowtarget < 0)
        flowtarget = 0;
    // Pressure can reach 150 percent, which would turn m below negative (10000 - 13500); the cap
    // keeps m at 1000 or more.
    if (feed > 100)
        feed = 100;
    // This check comes before online is restored, so a repaired system starts to flow again one
    // step later.
    if (damage > 0.95 * damagemax || !online)
        flowtarget = 0;
    if (damage < 0.1)
        online = true;
    if (flow < flowtarget) {
        // Rises with a time constant of 1 s from a full feeder, 10 s from an empty one.
        const double m = 10000 - 90 * feed;
        // A weighted mean cannot overshoot the target, however long the step: from 0 towards 110
        // at full feed, 100 ms gives 11000 / 1100 = 10.
        flow = (m * flow + ms * flowtarget) / (m + ms);
    } else {
        flow = (500 * flow + ms * flowtarget) / (500 + ms);
    }
    if (flow < 0)
        flow = 0;
}

void baseclass::typestep(unsigned dt, double demand) {
    const int f = feederof(systemtype);
    regulate(feedpercent[f], dt);
    if (feedpercent[f] < 0.00001)
        flow = 0;
    inflow = flow;
    draw[f] = flow / coeffic;
    // The qualified call bypasses the virtual override, which would otherwise lead straight back
    // here.
    baseclass::update(dt, demand);
}

fuleclass::fuleclass() {
    fule = 13;
    fulemax = 13;
    // The type must be set before the two fits, which use it to pick the catalogue entry.
    systemtype = fuletype;
    settankmodel(0);
    setsystemmodel(0);
}

void fuleclass::update(unsigned dt, double demand) {
    const int f = feederof(fuletype);
    regulate(feedpercent[f], dt);
    if (feedpercent[f] < 0.00001)
        flow = 0;
    if (fule < 0.00001)
        flow = 0;
    // A flow of 100 over 100 ms burns 0.01 units of fuel.
    fule -= flow * 0.000001 * dt;
    inflow = flow;
    draw[f] = flow / coeffic;
    baseclass::update(dt, demand);
    if (fule > fulemax)
        fule = fulemax;
    if (fule < 0)
        fule = 0;
}

plasmaclass::plasmaclass() {
    systemtype = plasmatype;
    settankmodel(0);
    setsystemmodel(0);
}

void plasmaclass::update(unsigned dt, double demand) {
    typestep(dt, demand);
}

powerclass::powerclass() {
    systemtype = powertype;
    settankmodel(0);
    setsystemmodel(0);
}

void powerclass::update(unsigned dt, double demand) {
    typestep(dt, demand);
}

shealdclass::shealdclass() {
    systemtype = shealdtype;
    settankmodel(0);
    setsystemmodel(0);
}

void shealdclass::update(unsigned dt, double demand) {
    typestep(dt, demand);
}

weapionclass::weapionclass() {
    systemtype = weapiontype;
    settankmodel(0);
    setsystemmodel(0);
}

void weapionclass::update(unsigned dt, double demand) {
    typestep(dt, demand);
}
