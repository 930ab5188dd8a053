// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/calc.h"

#include <cmath>
#include <cstdio>

#include "client/sim/float32.h"
#include "client/sim/particlestream.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/target.h"
#include "common/random.h"

calcclass::calcclass(soundeventsclass& sound_, messagesinkclass& messages_, dockmenuhookclass& dockmenu_)
    : sound(sound_), messages(messages_), dockmenu(dockmenu_) {
    planets.push_back(planetclass{});
    player = std::make_unique<shipclass>(*this, 2, true);
    projectiles = std::make_unique<projectilecalcclass>();
    target = std::make_unique<targetclass>();
}

calcclass::~calcclass() {
    // Every ship tells the world as it is freed, so the whole world must still stand while they go.
    undock();
    player.reset();
    projectiles.reset();
    target.reset();
    others.clear();
}

void calcclass::update(unsigned dt) {
    // No time has passed; the integrators divide by the step length.
    if (dt == 0)
        return;

    respawn();

    player->update(dt);

    stepothers(dt);
    if (stagewatch)
        stagewatch->stagedone(stepstage::ships);

    projectiles->update(dt);
    if (stagewatch)
        stagewatch->stagedone(stepstage::shots);

    projectiles->hitpass(*this);
    if (stagewatch)
        stagewatch->stagedone(stepstage::hits);

    for (planetclass& planet : planets) {
        planet.angle += dt * planet.spinrate;
        if (planet.angle > 360)
            planet.angle = 0;
    }

    target->update(*this, dt);

    sound.updatelistener(*player->movement);

    dockstep(dt);

    player->movement->telemetry(dt);

    explosions.update(dt);

    if (inputmode == dockmenumode)
        dockmenu.update(dt);

    messages.update(dt);

    sound.commit();
    if (stagewatch)
        stagewatch->stagedone(stepstage::rest);
}

void calcclass::respawn() {
    shipclass& p = *player;
    if (p.state != -1)
        return;
    // Only the position and heading start afresh: the ship keeps its velocity, spin and thrust.
    p.movement->x = 0;
    p.movement->y = 0;
    p.movement->heading = 0;
    p.state = 0;
    for (double& section : p.hullsections)
        section = p.maxhullplates;
    p.hullplates = p.maxhullplates;
    for (auto& system : p.systems) {
        system->resetsystem();
        system->settankmodel(0);
        system->setsystemmodel(0);
    }
    credits = 0;
    p.fule().addfule(100000);
}

void calcclass::stepothers(unsigned dt) {
    // A destroyed ship is freed at once; the list closes the gaps after the last ship has stepped.
    const std::size_t count = others.size();
    // The ships' self-contained parts run on the side thread, ahead of their steps. A few ships
    // are not worth the hand-over.
    const bool aside = sidework.threaded() && count >= sideships;
    if (aside) {
        steppedahead.reset();
        sidework.start([this, dt, count] {
            for (std::size_t i = 0; i < count; ++i) {
                others[i].selfstep(dt);
                steppedahead.reached(static_cast<uint32_t>(i + 1));
            }
        });
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The next ship's body and exhaust are fetched while this one steps; with the side thread
        // the exhaust is its business.
        if (i + 1 < count) {
            const shipclass& next = others[i + 1];
            __builtin_prefetch(next.movement.get());
            if (!aside) {
                const auto& particles = next.exhaust->particles;
                for (std::size_t k = 0; k < particles.size(); k += 2)
                    __builtin_prefetch(&particles[k]);
            }
        }
        shipclass& ship = others[i];
        if (aside) {
            const shipclass::steppedahead ahead{steppedahead, static_cast<uint32_t>(i)};
            ship.update(dt, &ahead);
        } else {
            ship.update(dt);
        }
        if (ship.state != -1)
            continue;
        others.freeat(i);
        credits += 100;
        char text[64];
        std::snprintf(text, sizeof text, "Credits: %0.0f", credits);
        messages.addmessage(4000, text, 0);
    }
    if (aside)
        sidework.finish();
    others.closegaps();
}

void calcclass::spawnship() {
    const uint16_t model = static_cast<uint16_t>(random(3));
    others.append(std::make_unique<shipclass>(*this, model, false));
}

void calcclass::land() {
    const movementclass& m = *player->movement;
    for (const planetclass& planet : planets) {
        if (distance(m.x, m.y, planet.x, planet.y) < planet.radius) {
            dockmenu.openmenu(0);
            return;
        }
    }
}

void calcclass::dock() {
    if (pairmovement) {
        sound.playdock(*pairmovement);
        undock();
        return;
    }
    if (!target->hastarget)
        return;
    shipclass* other = registry.find(target->targetid);
    // A ship already destroyed but not yet removed would be freed under the dock in the next step.
    if (other == nullptr || other == player.get() || other->state != 0 || player->state != 0)
        return;
    const movementclass& p = *player->movement;
    const movementclass& t = *other->movement;
    if (!(std::fabs(t.x - p.x) < 0.1 && std::fabs(t.y - p.y) < 0.1))
        return;
    const double turn = t.heading - p.heading;
    // Headings of 359 and 1 are 2 degrees apart, across the seam.
    if (!(std::fabs(turn) < 15 || turn > 345 || turn < -345))
        return;
    auto pair = std::make_unique<movementclass>();
    pair->x = (p.x + t.x) / 2;
    pair->y = (p.y + t.y) / 2;
    pair->heading = (p.heading + t.heading) / 2;
    pair->vx = (p.vx + t.vx) / 2;
    pair->vy = (p.vy + t.vy) / 2;
    pair->spin = (p.spin + t.spin) / 2;
    // Across the seam the plain average points the opposite way.
    if (std::fabs(pair->heading - t.heading) > 100)
        pair->heading -= 180;
    pairmovement = std::move(pair);
    dockedship = other;
    sound.playdock(*pairmovement);
}

void calcclass::dockstep(unsigned dt) {
    if (!pairmovement)
        return;
    if (dockedship->state != 0 || player->state != 0) {
        undock();
        return;
    }
    movementclass& pair = *pairmovement;
    movementclass& p = *player->movement;
    movementclass& d = *dockedship->movement;
    // Only the linear persistence follows the two ships: the pair keeps the spin persistence of
    // a new body, 1.0, whatever the hulls.
    pair.linearpersist = (p.linearpersist + d.linearpersist) / 2;
    pair.mass = p.mass + d.mass;
    pair.force = float32((p.force + d.force) / 2);
    pair.torque = float32((p.torque + d.torque) / 2);
    pair.integrate(dt);
    for (movementclass* m : {&p, &d}) {
        m->x = pair.x;
        m->y = pair.y;
        m->heading = pair.heading;
        m->vx = pair.vx;
        m->vy = pair.vy;
        m->spin = pair.spin;
    }
}

void calcclass::undock() {
    pairmovement.reset();
    dockedship = nullptr;
}

void calcclass::shipremoved(shipclass& ship) {
    if (&ship == dockedship)
        undock();
}
