// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/projectile.h"

#include <cmath>
#include <numbers>

#include "client/sim/worldhooks.h"

projectileclass::projectileclass(uint16_t kind, double pressure, double x, double y, double heading,
                                 double muzzledistance, double vx, double vy, soundeventsclass& sound)
    : sound(sound) {
    // The body was made with the shot.
    this->kind = kind;
    launchspeed = 2 * pressure;
    // The nose points along heading + 90 degrees from +x.
    double a = heading > 270 ? heading - 270 : heading + 90;
    a = a * std::numbers::pi / 180;
    double launchx = x + std::cos(a) * muzzledistance;
    double launchy = y + std::sin(a) * muzzledistance;
    double launchvx = vx + std::cos(a) * launchspeed / 3;
    double launchvy = vy + std::sin(a) * launchspeed / 3;
    // With mass 5 the velocity decays over 10 × launchspeed ms, the shot's lifetime.
    movement->setall(launchx, launchy, heading, launchvx, launchvy, 0, 0, 0, 5, launchspeed, launchspeed, 10);
    // A launch speed below 0 cannot happen (pressure is clamped at 0), but keep the cast defined.
    lifetime = launchspeed > 0 ? static_cast<uint32_t>(launchspeed * 10) : 0;
    age = 0;
    if (kind == 0) {
        const double start[4] = {1, 1, 1, 1};
        const double end[4] = {0.5, 1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            startcolour[i] = start[i];
            endcolour[i] = end[i];
        }
        colourshift = 0;
    }
    hit = false;
    sound.startprojectilesound(*this);
}

projectileclass::~projectileclass() {
    sound.stopprojectilesound(*this);
}

void projectileclass::update(unsigned dt) {
    movement->integrate(dt);
    age += dt;
    sound.moveprojectilesound(*this);
}
