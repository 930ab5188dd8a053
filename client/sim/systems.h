// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ship's five systems. Each is a pressurised buffer that draws a regulated flow from one feeder
// system and is drained by the systems it feeds: the pumps (fule) run on generator power, the
// engines (plasma) burn pumped fuel, the generators (power) run on engine plasma, and the shields
// (sheald) and weapons (weapion) charge from the generators. Running above the throttle limit or
// the tank's in/out limits wears a system; damage makes it leak, and at its limit it goes offline
// until repaired below 0.1.
// Time is in ms; update and regulate take the step length dt (1 to 200).
#include <cstdint>

enum systemtypes : uint16_t { fuletype = 0, plasmatype = 1, powertype = 2, shealdtype = 3, weapiontype = 4 };

class baseclass {
  public:
    virtual ~baseclass() = default;
    // The type step of the subclass: regulate against the feeder's pressure, charge the feeder,
    // then the common step below.
    virtual void update(unsigned dt, double demand);
    // Moves flow towards the flow that refills the tank and meets last step's demand, capped by the
    // throttle; feed is the feeder's pressure percentage and sets how fast the flow can rise.
    virtual void regulate(double feed, unsigned dt);

    void resetsystem();
    // Refit the tank part: full pressure, no flows.
    void settankmodel(uint16_t model);
    // Refit the system part: no damage, throttle back at 100 percent, no flow.
    void setsystemmodel(uint16_t model);
    void addtrottle(float percent);
    void settrottle(float percent);
    void adddamage(int amount);
    void removepsi(int amount);

    double psipercent() const { return psi / psimax * 100; }
    double flowtargetpercent() const { return flowtarget / trottlemax * 100; }
    double flowpercent() const { return flow / trottlemax * 100; }
    double inflowpercent() const { return inflow / inmax * 100; }
    double outflowpercent() const { return outflow / outmax * 100; }
    double trottlepercent() const { return trottle / trottlemax * 100; }
    double damagepercent() const { return damage / damagemax * 100; }

    double inmax = 0;      // inflow above which the tank wears
    double inflow = 0;     // flow taken in during the step, at least 0
    double psimax = 0;     // nominal pressure
    double psi = 0;        // 0 to 1.5 × psimax
    double outmax = 0;     // outflow above which the tank wears
    double outflow = 0;    // the consumers' demand during the step
    double trottlemax = 0; // nominal throttle
    double flowtarget = 0; // 0 to 1.5 × trottlemax
    double flow = 0;       // smoothed flow drawn from the feeder, at least 0
    double coeffic = 0;    // the feeder is charged flow / coeffic
    double trottle = 0;    // 0 to 1.5 × trottlemax; at 1 or below the system is switched off
    double damagemax = 0;
    double damage = 0;     // 0 to damagemax
    double repairrate = 0; // damage repaired per second when idle
    double tankmass = 0;
    double systemmass = 0;
    double tankvolume = 0;
    double systemvolume = 0;
    bool online = true;         // false from reaching damagemax until damage is below 0.1
    double draw[5] = {};        // demand on each system; only the feeder's entry is ever non-zero
    double feedpercent[5] = {}; // every system's pressure percentage, copied in by the solver
    uint16_t tankmodel = 0;
    uint16_t systemmodel = 0;
    uint16_t systemtype = 0; // 0 to 4, the index into the catalogue and the ship's systems

  protected:
    baseclass();
    // The type step of the four systems without a store of their own.
    void typestep(unsigned dt, double demand);
};

// Fuel pumps and the fuel store. One unit of fuel weighs 1.5.
class fuleclass final : public baseclass {
  public:
    fuleclass();
    void update(unsigned dt, double demand) override;
    // Unchecked: the next update cuts the store back to 0 to fulemax.
    void addfule(double amount) { fule += amount; }
    double fulepercent() const { return fule / fulemax * 100; }

    double fule = 13; // 0 to fulemax
    double fulemax = 13;
};

class plasmaclass final : public baseclass {
  public:
    plasmaclass();
    void update(unsigned dt, double demand) override;
};

class powerclass final : public baseclass {
  public:
    powerclass();
    void update(unsigned dt, double demand) override;
};

class shealdclass final : public baseclass {
  public:
    shealdclass();
    void update(unsigned dt, double demand) override;
};

class weapionclass final : public baseclass {
  public:
    weapionclass();
    void update(unsigned dt, double demand) override;
};

// The system each type draws from.
constexpr int feederof(int systemtype) {
    constexpr int feeders[5] = {powertype, fuletype, plasmatype, powertype, powertype};
    return feeders[systemtype];
}
