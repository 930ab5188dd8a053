// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in catalogues of hulls and fitted parts. A catalogue object holds one model at a time:
// callers make a model current with selectmodel and then read the fields, and select again before
// every use, since another caller may have selected another model meanwhile. Nothing changes a
// catalogue value; no file is read.
#include <cstdint>

// Hull models 0 to 3 ("TF-982", "TF-982b", "TS-152", "TC-180"). The player flies 2; computer ships
// get 0, 1 or 2.
class shipdatabaseclass {
  public:
    static constexpr uint16_t modelcount = 4;

    // Loads the row of index unless it is already current. An index past 3 becomes current and
    // leaves the previous row's values in place.
    void selectmodel(uint16_t index);

    uint16_t model = 0xFFFF;  // none yet, so the first selection always loads
    float exhaustoffset = 0;  // handed to the ship's exhaust stream
    float hitradius = 0;      // hit reach across the ship; also the shield bubble's size
    float stretch = 0;        // the hit region reaches this many times farther along the axis
    float baroffset = 0;      // offset of the target display's hull and shield bars
    float barscale = 0;       // a bar is barscale × percentage long
    float hullmass = 0;       // mass of the empty hull
    float linearpersist = 0;  // velocity persistence of the hull
    float angularpersist = 0; // spin persistence of the hull
    float volume = 0;         // room for the ten tanks and systems
    float muzzledistance = 0; // a shot starts this far ahead of the ship's centre
    char name[52] = {};
};

// One system type's parts, two models each. Every model describes a tank part (in, psi and out
// limits) and a system part (throttle, conversion, damage limit, repair), traded separately.
class systemdatabaseclass {
  public:
    virtual ~systemdatabaseclass() = default;
    virtual uint16_t modelcount() const = 0;
    // Makes index current; the subclass then loads model 0 or 1, every time, even if unchanged. An
    // index past 1 becomes current and leaves the previous values in place.
    virtual void selectmodel(uint16_t index);

    uint16_t model = 0xFFFF;
    double inmax = 0;  // tank: inflow above which it wears ("In Max:")
    double psimax = 0; // tank: nominal pressure ("Psi Max:")
    double outmax = 0; // tank: outflow above which it wears ("Out Max:")
    char tankname[56] = {};
    double tankcost = 0; // credits
    double tankmass = 0;
    double tankvolume = 0;
    double trottlemax = 0; // system: nominal throttle ("Trottle Max:")
    double coeffic = 0;    // system: output per unit drawn from the feeder ("Coeffic:")
    double damagemax = 0;  // system: damage limit ("Damage Max:")
    double repairrate = 0; // system: damage repaired per second when idle ("Repair Rate:")
    char systemname[56] = {};
    double systemcost = 0; // credits
    double systemmass = 0;
    double systemvolume = 0;
};

class fuledataclass final : public systemdatabaseclass {
  public:
    uint16_t modelcount() const override { return 2; }
    void selectmodel(uint16_t index) override;
};
class plasmadataclass final : public systemdatabaseclass {
  public:
    uint16_t modelcount() const override { return 2; }
    void selectmodel(uint16_t index) override;
};
class powerdataclass final : public systemdatabaseclass {
  public:
    uint16_t modelcount() const override { return 2; }
    void selectmodel(uint16_t index) override;
};
class shealddataclass final : public systemdatabaseclass {
  public:
    uint16_t modelcount() const override { return 2; }
    void selectmodel(uint16_t index) override;
};
class weapiondataclass final : public systemdatabaseclass {
  public:
    uint16_t modelcount() const override { return 2; }
    void selectmodel(uint16_t index) override;
};

// The program's catalogues, alive for the whole run. systemcatalogue is indexed by systemtype
// (0 fule, 1 plasma, 2 power, 3 sheald, 4 weapion).
extern shipdatabaseclass shipcatalogue;
extern systemdatabaseclass* const systemcatalogue[5];
