#include "client/sim/explosion.h"

#include "client/sim/worldhooks.h"

explosioneffectclass::explosioneffectclass(const movementclass& ship) : movement(ship) {
    movement.force = 0;
    movement.torque = 0;
}

void explosionclass::addexplosion(const movementclass& ship, soundeventsclass& sound) {
    auto effect = std::make_unique<explosioneffectclass>(ship);
    sound.playexplosion(*effect);
    effects.push_back(std::move(effect));
}

void explosionclass::update(unsigned dt) {
    for (auto& effect : effects) {
        effect->movement.integrate(dt);
        effect->age += static_cast<int>(dt);
    }
    std::erase_if(effects, [](const auto& effect) { return effect->age >= effect->duration; });
}
