// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ship's engine exhaust: up to ten short-lived particles trailing the ship (leading it when it
// reverses). The stream refills to ten every step, so an idle ship still shows a faint flame.
// Particle positions are relative to the ship; the renderer adds the ship's position.
#include <cstdint>
#include <vector>

#include "common/movement.h"

// A particle's body: what a movementclass launched as a particle (mass 20, both persistences 100,
// no spin, force or torque) keeps changing, with the same integration bit for bit. Its other
// fields stay as launched: spin, force, torque and the telemetry 0, lastspin 0.
struct particlebodyclass {
    double x = 0, y = 0; // relative to its ship, wrapping as the world does
    double heading = 0;  // degrees, 0 to 360
    double vx = 0, vy = 0;

    // One step of dt ms, as movementclass::integrate gives the body launched as a particle.
    void integrate(unsigned dt) {
        while (heading > 360)
            heading -= 360;
        while (heading < 0)
            heading += 360;
        heading += 0.0; // a heading of -0 becomes +0
        coast(x, y, vx, vy, velocitytime, dt);
    }
    // The velocity's time constant in ms: linearpersist × mass / 0.5.
    static constexpr double mass = 20, persist = 100;
    static constexpr double velocitytime = persist * mass / 0.5;
};

struct particleclass {
    particlebodyclass movement; // position relative to its ship, heading, velocity
    double size = 0;            // half-size of its square quad; negative for reverse-thrust particles
    double rotationoffset = 0;  // degrees added to its heading when drawn, 0 to 359
    int image = 0;              // index in the particle texture set
    int life = 0;               // ms it lives
    int age = 0;                // ms it has lived
    float startcolour[4] = {0, 0, 0, 0};
    float endcolour[4] = {0, 0, 0, 0};
    float phaseoffset = 0;             // added to age / life when the colour is blended
    float colournow[4] = {0, 0, 0, 0}; // blended by the renderer
    bool dead = false;                 // removes it at the next update
};
// Ten to a ship, moved down the list whenever one dies: two cache lines each.
static_assert(sizeof(particleclass) <= 128);

class particlestreamclass {
  public:
    explicit particlestreamclass(double exhaustoffset);

    // One simulation step: dt in ms (1 to 200); (dx, dy) the ship's position minus the camera
    // position it was last drawn at; heading in degrees; thrust the ship's engine level, in percent
    // of full output (negative when reversing).
    void updatestream(unsigned dt, double dx, double dy, double heading, double thrust);
    // The step in its two halves: ageing and dropping the particles, which reads nothing but them
    // and draws no random number, and then refilling the stream.
    void agestream(unsigned dt);
    void refillstream(double dx, double dy, double heading, double thrust);

    std::vector<particleclass> particles; // oldest first
    uint16_t maxparticles = 10;
    double exhaustoffset; // distance behind the ship's centre where the flame starts
    double lateraloffset = 0;
    uint16_t image = 0;   // particle image of forward thrust
    bool additive = true; // particles blend additively

  private:
    void emitparticles(double thrust, double dx, double dy, double heading, double f, double g);
    // unit: the sine and cosine of h.
    void createparticle(int image, double size, int life, int extralife, double ox, double oy, double h,
                        const sinecosine& unit, double along, double sideways, double vx, double vy,
                        double push, int preage);
};
