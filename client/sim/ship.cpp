// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/ship.h"

#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/float32.h"
#include "common/random.h"

namespace {
// The hull row of model, made current for the caller.
const shipdatabaseclass& hull(uint16_t model) {
    shipcatalogue.selectmodel(model);
    return shipcatalogue;
}
} // namespace

// Members initialise in declaration order, so the systems and controller exist before the solver
// takes them, and the movement before the pilot.
shipclass::shipclass(calcclass& world_, uint16_t model_, bool local_)
    : world(world_),
      model(model_), systems{&fulesystem, &plasmasystem, &powersystem, &shealdsystem, &weapionsystem},
      solver(*controller, systems), pilot(*controller, *movement),
      shielddisplay(hull(model_).hitradius, model_), exhaust(hull(model_).exhaustoffset), local(local_) {
    shipid = world.registry.registership(this);
    refire = 0;
    // A draw of 40 gives 0.65. The player's ship draws too, though its tint is replaced below, so
    // it uses up as many random numbers as the others.
    for (int i = 0; i < 3; ++i) {
        const int draw = random(100);
        colour[i] = draw * 0.01 + 0.25;
    }
    colour[3] = 1;
    maxhullplates = 100;
    hullplates = maxhullplates;
    for (double& section : hullsections)
        section = maxhullplates;
    state = 0;
    onscreen = true;
    world.sound.startengine(*this);
    if (local) {
        colour[0] = 1;
        colour[1] = 0;
        colour[2] = 0;
        colour[3] = 1;
    }
    enginerestart = 0;
}

shipclass::~shipclass() {
    // The id is given up last, so the ship is still registered during both calls.
    world.sound.stopshipsound(*this);
    world.shipremoved(*this);
    world.registry.remove(shipid);
}

void shipclass::update(unsigned dt, const steppedahead* ahead) {
    // The wait comes first because the mass, firing and thrust below read what selfstep writes.
    if (ahead)
        ahead->progress.waitpast(ahead->index);
    else
        solver->update(dt);

    if (refire > 0)
        refire -= static_cast<int32_t>(dt);
    if (refire < 0)
        refire = 0;

    // The catalogue has one current row, so this ship's must be selected before reading. The mass
    // follows the solver, whose total it includes.
    shipcatalogue.selectmodel(model);
    movement->mass = shipcatalogue.hullmass + solver->totalmass();
    movement->linearpersist = shipcatalogue.linearpersist;
    movement->angularpersist = shipcatalogue.angularpersist;

    if (!local) {
        if (!ahead)
            steppilot(dt);
        // The stricter limit rules: aim 40 needs psi above 60, while aim 80 needs only above 35.
        // Firing stays out of selfstep since it adds a shot and plays a sound.
        const double weapion = systems[weapiontype]->psi;
        if (pilot->wantsfire && weapion > 35 && weapion > 100 - pilot->aim)
            fire(0);
    }

    // Runs after the pilot, so its orders shape the force and torque integrated below.
    controller->update(dt);
    movement->force = float32(controller->trustforce);
    movement->torque = float32(controller->turntorque());

    const double level = controller->enginelevel();
    world.sound.updateenginesound(*this);

    movement->integrate(dt);

    shielddisplay->update(dt);
    const double dx = movement->x - lastviewx, dy = movement->y - lastviewy;
    // With ahead, selfstep has already aged the particles, so only the refill remains.
    if (ahead) {
        exhaust->refillstream(dx, dy, movement->heading, level);
    } else {
        exhaust->updatestream(dt, dx, dy, movement->heading, level);
    }

    world.sound.placeshipsounds(*this);

    world.sound.restartengine(*this, dt);
}

void shipclass::steppilot(unsigned dt) {
    pilot->settarget(*world.player->movement);
    pilot->update(dt);
}

void shipclass::selfstep(unsigned dt) {
    // Keeps update's order, solver before pilot.
    solver->update(dt);
    if (!local)
        steppilot(dt);
    exhaust->agestream(dt);
}

void shipclass::repairhull(double amount) {
    hullplates += amount;
    for (double& section : hullsections)
        section += amount;
}

void shipclass::setcolour(double r, double g, double b) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}
