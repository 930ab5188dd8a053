// SPDX-License-Identifier: GPL-3.0-or-later
// Firing and taking hits: the ship's side of a shot.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/hitsections.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/shealddisplay.h"
#include "client/sim/ship.h"
#include "common/random.h"

namespace {
// Below or at this shield pressure a hit goes through in full; at or above the full-absorption
// threshold the shields take all of it.
constexpr double nosheald = 5;
constexpr double fullsheald = 25;
} // namespace

void shipclass::fire(uint16_t kind) {
    // Reloading, or docked at a planet, where nobody fires.
    if (refire > 0 || world.viewmode == dockedview)
        return;
    baseclass& weapion = *systems[weapiontype];
    double p = weapion.psipercent();
    refire = 100;
    // At 100 percent a shot costs 5: twenty shots empty a full model-0 tank.
    weapion.removepsi(static_cast<int>((p + 50) / 30));
    shipcatalogue.selectmodel(model);
    world.projectiles->add(std::make_unique<projectileclass>(kind, p, movement->x, movement->y,
                                                             movement->heading, shipcatalogue.muzzledistance,
                                                             movement->vx, movement->vy, world.sound));
    world.sound.playfire(*this);
}

void shipclass::takehit(double bearing, double ox, double oy, double damage, double shieldcost) {
    baseclass& sheald = *systems[shealdtype];
    double s = sheald.psi;
    // Stronger shields ripple brighter and shorter.
    shielddisplay->addripple(s / 35, static_cast<int>(200 - s), bearing, ox, oy);
    if (s > nosheald) {
        // Weak shields let through a share that falls to nothing at the full threshold.
        if (s < fullsheald)
            hulldamage(damage - damage * (s - nosheald) * 0.05, bearing);
        world.sound.playhit(*this, s);
        sheald.removepsi(static_cast<int>(damage * shieldcost));
    } else {
        hulldamage(damage, bearing);
    }
    // A wreck struck again in the same hit pass explodes only once.
    if (hullplates < 0.001) {
        if (state == 0)
            world.explosions.addexplosion(*movement, world.sound);
        state = -1;
        hullplates = 0;
    }
    // A hit ends any surplus a repair bought beyond the maximum.
    if (hullplates > maxhullplates) {
        hullplates = maxhullplates;
        for (double& section : hullsections)
            section = maxhullplates;
    }
    for (double& section : hullsections)
        if (section > maxhullplates)
            section = maxhullplates;
}

void shipclass::hulldamage(double damage, double bearing) {
    // One time in four the blow lands on a system instead, five times as hard.
    int chance = random(100);
    if (chance < 25) {
        int struck = random(5);
        systems[struck]->adddamage(static_cast<int>(damage * 5));
        return;
    }
    // Near a diagonal two sections share the blow.
    hullplates -= damage;
    double r = (bearing - movement->heading) * std::numbers::pi / 180;
    const sectionsstruck struck = sectionsat(r);
    if (struck.front)
        hullsections[frontsection] -= damage;
    if (struck.left)
        hullsections[leftsection] -= damage;
    if (struck.rear)
        hullsections[rearsection] -= damage;
    if (struck.right)
        hullsections[rightsection] -= damage;
    if (local) {
        char text[64];
        std::snprintf(text, sizeof text, "Hull: %0.0f", hullplates);
        world.messages.addmessage(4000, text, 0);
    }
}
