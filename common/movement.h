// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one rigid body of the world: ships, projectiles, docked pairs, exhaust particles and explosion
// flashes all move by it. The world is the square -100 to 100 on both axes and wraps at its edges.
// Headings and bearings are degrees, counter-clockwise, 0 along +y (heading 90 points to -x).
// A velocity v moves a body 0.0001 × v units per ms (10 units a second at 100); a spin s turns it
// 0.02 × s degrees per ms. Velocity and spin decay with time constants that grow with mass.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// The persistence law over ms: the velocity decays with the time constant velocitytime (ms), then
// the body moves by it and wraps at the world's edges. Every body's coasting comes down to this.
inline void coast(double& x, double& y, double& vx, double& vy, double velocitytime, double ms) {
    vx = velocitytime * vx / (ms + velocitytime);
    vy = velocitytime * vy / (ms + velocitytime);
    x += 0.0001 * vx * ms;
    y += 0.0001 * vy * ms;
    auto wrap = [](double& c) {
        if (c > 100)
            c = -99.9;
        if (c < -100)
            c = 99.9;
    };
    wrap(x);
    wrap(y);
}

class movementclass {
  public:
    // One step of dt ms (1 to 200): torque and force act, then the persistence law slows the body,
    // then it moves and wraps.
    void integrate(unsigned dt) {
        if (drifts())
            drift(dt);
        else
            integrateall(dt);
    }
    // The player's readouts of speed and acceleration, once per world step.
    void telemetry(unsigned dt);
    void setall(double x, double y, double heading, double vx, double vy, double spin, double force,
                double torque, double mass, double linearpersist, double angularpersist, double spare);

    double x = 0, y = 0;
    double heading = 0; // degrees, 0 to 360
    double vx = 0, vy = 0;
    double spin = 0;               // positive turns counter-clockwise
    double lastvx = 0, lastvy = 0; // velocity at the previous telemetry step
    double lastspin = 0;           // spin at the previous integration
    double speed = 0;              // telemetry: length of the velocity
    double lastspeed = 0;
    double ax = 0, ay = 0; // telemetry: velocity change per ms, signed along the motion
    double spinrate = 0;   // change of spin per ms in the last integration
    double accel = 0;      // telemetry: smoothed change of speed per ms
    double force = 0;      // forward force, set by the owner before integrating
    double torque = 0;     // positive turns clockwise
    double mass = 100;
    double linearpersist = 1.3;  // velocity time constant is linearpersist × mass / 0.5 ms
    double angularpersist = 1.0; // spin time constant is angularpersist × mass / 0.5 ms
    double spare = 50;           // kept for setall's callers; nothing reads it

  private:
    // The persistence law's divisor: a body of mass m and persistence p keeps its velocity for
    // p × m / 0.5 ms.
    static constexpr double persistdivisor = 0.5;

    bool norotation(double ka) const;
    // Neither spun, turned nor pushed, and heading within 0 to 360: most bodies of the world, the
    // shots and the exhaust particles, for which integrateall comes down to drift.
    bool drifts() const {
        // Force and torque ±0, spin and lastspin +0: one test of their bits, sign bits of the
        // first two shifted out.
        const uint64_t pushed = (std::bit_cast<uint64_t>(force) | std::bit_cast<uint64_t>(torque)) << 1;
        if ((pushed | std::bit_cast<uint64_t>(spin) | std::bit_cast<uint64_t>(lastspin)) != 0)
            return false;
        const double ka = angularpersist * mass / persistdivisor;
        return heading >= 0 && heading <= 360 && ka > 0 && ka < std::numeric_limits<double>::infinity();
    }
    // What integrateall does to a drifting body: the spin law leaves spin and lastspin +0, spinrate
    // becomes +0 and the heading gains +0, no force acts and the heading needs no wrapping.
    void drift(unsigned dt) {
        spinrate = 0;
        heading += 0.0;
        slowandmove(dt);
    }
    // The persistence law slows the body, then it moves and wraps.
    void slowandmove(double ms);
    void integrateall(unsigned dt);
};

inline void movementclass::slowandmove(double ms) {
    coast(x, y, vx, vy, linearpersist * mass / persistdivisor, ms);
}

// Shots, exhaust particles and every body launched without spin and torque: their spin is +0 and
// stays +0 (ka × +0 / (dt + ka) is +0 for a positive, finite ka), so the spin law's divisions can
// be left out without changing a bit.
inline bool movementclass::norotation(double ka) const {
    return torque == 0 && std::bit_cast<uint64_t>(spin) == 0 && std::bit_cast<uint64_t>(lastspin) == 0 &&
           ka > 0 && ka < std::numeric_limits<double>::infinity();
}

// The sine and cosine of an angle in radians. The last few angles asked for are remembered: a step
// asks for the same ones again and again (every computer ship's lead on the player, a ship's
// heading for its movement and again for its exhaust), and the answers are the same bits.
struct sinecosine {
    double sin = 0, cos = 1;
};
sinecosine sincosof(double radians);

// Heading from point 1 towards point 2, 0 to 360.
double bearing(double x1, double y1, double x2, double y2);
double distance(double x1, double y1, double x2, double y2);
