#include "client/sim/ship.h"

#include "client/sim/ai.h"
#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/float32.h"
#include "client/sim/particlestream.h"
#include "client/sim/shealddisplay.h"
#include "common/random.h"

shipclass::shipclass(calcclass& world_, uint16_t model_, bool local_) : world(world_) {
    shipid = world.registry.registership(this);
    model = model_;
    local = local_;
    movement = std::make_unique<movementclass>();
    shipcatalogue.selectmodel(model);
    refire = 0;
    exhaust = std::make_unique<particlestreamclass>(shipcatalogue.exhaustoffset);
    shielddisplay = std::make_unique<shealddisplayclass>(shipcatalogue.hitradius, model);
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
    controller = std::make_unique<trustclass>();
    systems[fuletype] = std::make_unique<fuleclass>();
    systems[plasmatype] = std::make_unique<plasmaclass>();
    systems[powertype] = std::make_unique<powerclass>();
    systems[shealdtype] = std::make_unique<shealdclass>();
    systems[weapiontype] = std::make_unique<weapionclass>();
    solver = std::make_unique<systemcalcclass>(
        *controller, std::array<baseclass*, 5>{systems[0].get(), systems[1].get(), systems[2].get(),
                                               systems[3].get(), systems[4].get()});
    pilot = std::make_unique<aiclass>(*controller, *movement);
}

shipclass::~shipclass() {
    world.sound.stopshipsound(*this);
    world.shipremoved(*this);
    world.registry.remove(shipid);
}

void shipclass::update(unsigned dt) {
    solver->update(dt);

    if (refire > 0)
        refire -= static_cast<int32_t>(dt);
    if (refire < 0)
        refire = 0;

    shipcatalogue.selectmodel(model);
    movement->mass = shipcatalogue.hullmass + solver->totalmass();
    movement->linearpersist = shipcatalogue.linearpersist;
    movement->angularpersist = shipcatalogue.angularpersist;

    if (!local) {
        pilot->settarget(*world.player->movement);
        pilot->update(dt);
        const double weapons = systems[weapiontype]->psi;
        if (pilot->wantsfire && weapons > 35 && weapons > 100 - pilot->aim)
            fire(0);
    }

    controller->update(dt);
    movement->force = float32(controller->trustforce);
    movement->torque = float32(controller->turntorque());

    const double level = controller->enginelevel();
    world.sound.updateenginesound(*this);

    movement->integrate(dt);

    shielddisplay->update(dt);
    exhaust->updatestream(dt, movement->x - lastviewx, movement->y - lastviewy, movement->heading, level);

    world.sound.placeshipsounds(*this);

    world.sound.restartengine(*this, dt);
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
