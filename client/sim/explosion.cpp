// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/explosion.h"

#include "client/sim/worldhooks.h"

// Starts, moves and removes explosion flashes; a flash copies the ship's movement, so it no longer
// depends on the ship, and clearing force and torque leaves it coasting.
explosioneffectclass::explosioneffectclass(const movementclass& ship) : movement(ship) {
    movement.force = 0;
    movement.torque = 0;
}

void explosionclass::addexplosion(const movementclass& ship, soundeventsclass& sound) {
    auto effect = std::make_unique<explosioneffectclass>(ship);
    // Moving the pointer into the list afterwards leaves the effect at the same address.
    sound.playexplosion(*effect);
    effects.push_back(std::move(effect));
}

void explosionclass::update(unsigned dt) {
    // The flashes lie apart in memory: each is fetched a few ahead of its turn.
    constexpr std::size_t ahead = 8;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        if (i + ahead < effects.size())
            __builtin_prefetch(effects[i + ahead].get());
        explosioneffectclass& effect = *effects[i];
        effect.movement.integrate(dt);
        effect.age += static_cast<int>(dt);
    }
    // Erased after the loop, so its indices stay valid; at 200 ms steps a flash goes on the fifth.
    std::erase_if(effects, [](const auto& effect) { return effect->age >= effect->duration; });
}
