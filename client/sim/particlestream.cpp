// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/particlestream.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/random.h"

namespace {
double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// New particles start as copies of it: a copy costs less than building one up field by field.
constexpr particleclass blank{};
} // namespace

particlestreamclass::particlestreamclass(double exhaustoffset) : exhaustoffset(exhaustoffset) {
    particles.reserve(maxparticles);
}

void particlestreamclass::updatestream(unsigned dt, double dx, double dy, double heading, double thrust) {
    agestream(dt);
    refillstream(dx, dy, heading, thrust);
}

void particlestreamclass::agestream(unsigned dt) {
    // 1 and 2 in one pass: whether a particle goes depends on nothing but itself.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        particleclass& p = particles[i];
        p.movement.integrate(dt);
        p.age += static_cast<int>(dt);
        if (p.life < p.age || p.dead)
            continue;
        if (kept != i)
            particles[kept] = p;
        ++kept;
    }
    particles.resize(kept);
}

void particlestreamclass::refillstream(double dx, double dy, double heading, double thrust) {
    // A full stream emits nothing, and f and g serve nothing else.
    if (particles.size() >= maxparticles)
        return;
    const sinecosine across = sincosof(radians(heading + 90));
    double f = thrust * across.cos;
    double g = thrust * across.sin;
    emitparticles(thrust, dx, dy, heading, f, g);
}

void particlestreamclass::emitparticles(double t, double dx, double dy, double h, double f, double g) {
    // An idle engine still burns a faint flame.
    if (std::fabs(t) < 0.0001)
        t = 0.002;
    // The particles of one step are spread along the trail by pre-ageing them 1, 18, 35, ... ms.
    // They all leave along the same heading.
    const sinecosine along = sincosof(radians(h));
    int k = 1;
    while (particles.size() < maxparticles) {
        if (t > 0) {
            int life = static_cast<int>(t + 50);
            int extralife = static_cast<int>((t + 1) * 0.5);
            double ox = (random(100) - 50) / 3000.0;
            double oy = (random(100) - 50) / 3000.0;
            createparticle(image, t / 600, life, extralife, ox, oy, h, along, -exhaustoffset, -lateraloffset,
                           -0.1 * f, -0.1 * g, 2 * t, k);
        } else {
            // Reverse thrust, t <= -0.0001.
            int life = static_cast<int>(-3 * t);
            int extralife = static_cast<int>(-3 * t);
            double ox = (random(100) - 50) / 3000.0 + dx;
            double oy = (random(100) - 50) / 3000.0 + dy;
            createparticle(0, t / 150, life, extralife, ox, oy, h, along, exhaustoffset, lateraloffset, -f,
                           -g, 15 * t, k);
        }
        k = static_cast<int>(k + 17.5);
    }
}

void particlestreamclass::createparticle(int image, double size, int life, int extralife, double ox,
                                         double oy, double h, const sinecosine& unit, double along,
                                         double sideways, double vx, double vy, double push, int preage) {
    // Made in its place at the end of the stream.
    particleclass& p = particles.emplace_back(blank);
    p.rotationoffset = random(360);
    p.image = image;
    p.size = size;
    // The sine and cosine of the heading place the particle along and across the stream.
    const double sinh = unit.sin, cosh = unit.cos;
    double x = ox - sinh * along;
    double y = oy + cosh * along;
    if (std::fabs(sideways) > 0.00001) {
        const sinecosine across = sincosof(radians(h + 90));
        x += -across.sin * sideways;
        y += across.cos * sideways;
    }
    double velx = vx + sinh * push * 0.02;
    double vely = vy - cosh * push * 0.02;
    p.movement = {x, y, h, velx, vely};
    p.life = life + random(extralife);
    p.age = preage;
    p.movement.integrate(static_cast<unsigned>(preage));
    // Red turning yellow while it fades out.
    if (image == 0) {
        const float start[4] = {1, 0, 0, 1};
        const float end[4] = {1, 1, 0, 0};
        std::copy(start, start + 4, p.startcolour);
        std::copy(end, end + 4, p.endcolour);
        p.phaseoffset = 0;
    }
    p.dead = false;
}
