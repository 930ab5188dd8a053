// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One 64-bit value for the whole simulated world after a step: every number of every ship (body,
// controller, systems, pilot, hull, exhaust particles, shield ripples), every shot, the explosions,
// the target, the credits, and every sound event and message of the step. Two worlds with the same
// digest step after step have, for all a test can tell, run bit for bit the same.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "client/sim/ai.h"
#include "client/sim/calc.h"
#include "client/sim/particlestream.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/shealddisplay.h"
#include "client/sim/target.h"
#include "client/sim/worldhooks.h"

// Folds a sequence of values into one 64-bit number that depends on their order as well as their
// content. Each add ends in mix, so adding, dropping or reordering a call anywhere in this header
// changes the digests and makes the recorded ones useless for comparison.
class digestclass {
  public:
    // Takes the bits of the number, not its numeric value, so 0.0 and -0.0 give different digests
    // and the smallest rounding difference shows. A number that is not finite is still mixed in,
    // but the first one also leaves its label in bad.
    void add(double v, const char* what) {
        if (!std::isfinite(v) && bad.empty())
            bad = what;
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    }
    // Integers and flags of other types convert to this overload. A negative value wraps to
    // unsigned, so -1 is mixed in as 64 set bits.
    void add(int64_t v) { mix(static_cast<uint64_t>(v)); }
    void add(const std::string& s) {
        // Reading the characters as unsigned keeps the result the same whether plain char is
        // signed or not.
        for (unsigned char c : s)
            mix(c);
    }
    void add(const movementclass& m, const char* what) {
        for (double v : {m.x,        m.y,        m.heading,       m.vx,
                         m.vy,       m.spin,     m.lastvx,        m.lastvy,
                         m.lastspin, m.speed,    m.lastspeed,     m.ax,
                         m.ay,       m.spinrate, m.accel,         m.force,
                         m.torque,   m.mass,     m.linearpersist, m.angularpersist})
            add(v, what);
    }
    // The starting value is part of each recorded digest, as are the multiplier and the shift in
    // mix.
    uint64_t value = 1469598103934665603ull;
    std::string bad; // what held the first number that was not finite

  private:
    void mix(uint64_t v) {
        // Unsigned overflow wraps by definition, so the product is the same on each platform.
        // Multiplying carries differences only towards the higher bits; the shift on the next line
        // brings them back down. Both steps can be undone, the multiplier being odd, so two
        // digests that differ stay different while they are fed the same values.
        value = (value ^ v) * 1099511628211ull;
        value ^= value >> 29;
    }
};

// Folds every sound event into a digest of its own, in the order the world asks for them.
class digestsoundclass final : public soundeventsclass {
  public:
    void startengine(shipclass& ship) override { event(1, ship.shipid); }
    void updateenginesound(shipclass& ship) override {
        event(2, ship.shipid);
        events.add(ship.controller->enginelevel(), "engine level");
    }
    void placeshipsounds(shipclass& ship) override { event(3, ship.shipid); }
    void restartengine(shipclass& ship, unsigned dt) override { event(4, ship.shipid, dt); }
    void stopshipsound(shipclass& ship) override { event(5, ship.shipid); }
    void playfire(shipclass& ship) override {
        event(6, ship.shipid);
        ++fired;
    }
    void playhit(shipclass& ship, double shieldpsi) override {
        event(7, ship.shipid);
        events.add(shieldpsi, "hit sound");
        ++hits;
    }
    void playdock(const movementclass& pair) override {
        event(8, 0);
        events.add(pair, "dock sound");
    }
    void playexplosion(explosioneffectclass& effect) override {
        event(9, 0);
        events.add(effect.movement, "explosion sound");
    }
    void startprojectilesound(projectileclass& p) override {
        // A shot is entered by its lifetime here, and by its age when it moves or stops, in the
        // place where a ship's event has the ship's id.
        event(10, p.lifetime);
        events.add(p.movement->x, "shot sound");
    }
    void moveprojectilesound(projectileclass& p) override { event(11, p.age); }
    void stopprojectilesound(projectileclass& p) override { event(12, p.age); }
    void updatelistener(const movementclass& player) override {
        event(13, 0);
        events.add(player.x, "listener");
    }
    // The commit counts as an event too, so its place among the other sound calls is part of the
    // digest.
    void commit() override { event(14, 0); }

    // Runs on from step to step without a reset, so one differing sound event also changes the
    // digests of later steps.
    digestclass events;
    // Tallies for the battle's statistics; they do not enter the digest.
    long fired = 0, hits = 0;

  private:
    // Each event has the same three leading values, with 0 where there is nothing to tell, and the
    // kind number keeps calls with equal arguments apart.
    void event(int kind, int64_t who, int64_t what = 0) {
        events.add(kind);
        events.add(who);
        events.add(what);
    }
};

// Messages as the world shows them, folded in as they arrive.
class digestmessagesclass final : public messagesinkclass {
  public:
    void addmessage(int duration, const char* text, double xoffset) override {
        shown.add(duration);
        shown.add(std::string(text));
        shown.add(xoffset, "message offset");
        // Kills are counted by the message that announces the new credits; 9 is the length of that
        // prefix. If the wording changes, this count stops and the battle tests that expect kills
        // fail.
        if (std::strncmp(text, "Credits: ", 9) == 0)
            ++kills;
    }
    void update(unsigned dt) override { shown.add(static_cast<int64_t>(dt)); }

    digestclass shown;
    long kills = 0;
};

// Folds in one ship, following its pointers without a check, so its movement, controller, systems,
// pilot, shield display and exhaust must all exist.
inline void digestship(digestclass& d, const shipclass& s) {
    d.add(s.shipid);
    d.add(s.model);
    d.add(s.state);
    d.add(s.refire);
    d.add(s.enginerestart);
    d.add(*s.movement, "ship movement");
    for (double v : {s.hullplates, s.hullsections[0], s.hullsections[1], s.hullsections[2], s.hullsections[3],
                     s.colour[0], s.colour[1], s.colour[2]})
        d.add(v, "hull");
    const trustclass& c = *s.controller;
    for (double v : {c.trust, c.turn, c.trustforce, c.turnforce, c.load, c.power})
        d.add(v, "controller");
    for (const auto& sys : s.systems) {
        for (double v :
             {sys->inflow, sys->psi, sys->outflow, sys->flowtarget, sys->flow, sys->trottle, sys->damage})
            d.add(v, "system");
        d.add(sys->online);
    }
    // The cast is unchecked and relies on the slot at fuletype holding a fuleclass.
    d.add(static_cast<const fuleclass&>(*s.systems[fuletype]).fule, "fuel");
    d.add(s.pilot->aim, "aim");
    d.add(s.pilot->range, "range");
    d.add(s.pilot->wantsfire);
    d.add(s.pilot->lastturn);
    for (const auto& ripple : s.shielddisplay->slots)
        if (ripple) {
            d.add(ripple->age);
            d.add(ripple->duration);
            d.add(ripple->fade, "ripple");
            d.add(ripple->impactangle, "ripple");
            d.add(ripple->ox, "ripple");
            d.add(ripple->oy, "ripple");
        } else {
            // An empty slot leaves a mark of its own, so the same ripple in slot 0 or in slot 1
            // gives different digests.
            d.add(-1);
        }
    for (const particleclass& p : s.exhaust->particles) {
        // The whole body a particle would carry as a movementclass, so the digests stay the ones
        // recorded when it did.
        movementclass body;
        const particlebodyclass& m = p.movement;
        // The body is new for each particle, so nothing carries over from the one before. Mass and
        // both persist values are constants of the particle type, and the zeros stand for what a
        // particle does not store.
        body.setall(m.x, m.y, m.heading, m.vx, m.vy, 0, 0, 0, particlebodyclass::mass,
                    particlebodyclass::persist, particlebodyclass::persist, 0);
        d.add(body, "particle");
        d.add(p.size, "particle");
        d.add(p.image);
        d.add(p.life);
        d.add(p.age);
        d.add(p.rotationoffset, "particle");
        d.add(p.dead);
    }
}

// The world after a step, with what the step told its sound and messages.
inline digestclass digestworld(calcclass& world, const digestsoundclass& sound,
                               const digestmessagesclass& messages) {
    // The world's part starts afresh at each call, unlike the sound and message digests folded in
    // at the end, which cover the battle so far.
    digestclass d;
    digestship(d, *world.playership());
    // The count goes in ahead of the ships, marking where their values end and the shots begin.
    // The ships follow in list order, so the same ships in another order give another digest.
    d.add(static_cast<int64_t>(world.others.size()));
    for (const auto& ship : world.others)
        digestship(d, *ship);
    d.add(static_cast<int64_t>(world.projectiles->list.size()));
    for (const auto& p : world.projectiles->list) {
        d.add(*p->movement, "projectile");
        d.add(p->age);
        d.add(p->lifetime);
        d.add(p->hit);
        d.add(p->launchspeed, "projectile");
    }
    const targetclass& t = *world.target;
    d.add(t.hastarget);
    d.add(t.targetid);
    d.add(t.targetstate);
    d.add(t.targetmodel);
    for (double v : {t.ownx, t.owny, t.targetx, t.targety, t.targetheading, t.targetdistance, t.closetime,
                     t.targetshield, t.targethull})
        d.add(v, "target");
    d.add(world.credits, "credits");
    d.add(world.docked());
    // The pair's body exists only at times; when there is none, nothing is mixed in for it.
    if (world.pairmovement)
        d.add(*world.pairmovement, "docked pair");
    for (const auto& e : world.explosions.effects) {
        d.add(e->movement, "explosion");
        d.add(e->age);
    }
    for (const auto& planet : world.planets)
        d.add(planet.angle, "planet");
    // The cast to signed and back inside add keeps all 64 bits.
    d.add(static_cast<int64_t>(sound.events.value));
    d.add(static_cast<int64_t>(messages.shown.value));
    // A bad number in the world itself takes precedence; one met only in a sound event is passed
    // on, so the caller needs to look at a single label.
    if (d.bad.empty() && !sound.events.bad.empty())
        d.bad = sound.events.bad;
    return d;
}
