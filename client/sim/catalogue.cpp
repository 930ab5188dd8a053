// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/catalogue.h"

#include <cstring>

namespace {
// Copies rows of constant tables into shared catalogue objects, one for hulls and five for fitted
// parts. A selectmodel call records the index and then overwrites the object's fields from the
// matching row, so the fields describe whichever model was selected last. The part catalogues
// share one loader and differ only in the table they pass to it.
struct hullrow {
    const char* name;
    float exhaustoffset, hitradius, stretch, baroffset, barscale, hullmass, linearpersist, angularpersist,
        volume, muzzledistance;
};

// Values fill hullrow by position, so a new column must go in at the same place in the struct and
// in each row. The hit pass keeps what it derives from a row, so rows must stay constant.
constexpr hullrow hulls[shipdatabaseclass::modelcount] = {
    {"TF-982", 0.17f, 0.12f, 2.0f, 0.12f, 0.1f, 10, 1.2f, 1.2f, 40, 0.21f},
    {"TF-982b", 0.17f, 0.15f, 1.5f, 0.12f, 0.1f, 20, 1.0f, 1.0f, 70, 0.21f},
    {"TS-152", 0.21f, 0.15f, 1.5f, 0.12f, 0.1f, 45, 1.35f, 1.35f, 100, 0.21f},
    {"TC-180", 0.4f, 0.3f, 1.5f, 0.22f, 0.2f, 100, 1.05f, 1.05f, 400, 0.44f},
};

struct partrow {
    const char* tankname;
    double inmax, psimax, outmax, tankcost, tankmass, tankvolume;
    const char* systemname;
    double trottlemax, coeffic, damagemax, repairrate, systemcost, systemmass, systemvolume;
};

constexpr partrow fuleparts[2] = {
    {"TFT: C1", 50, 50, 50, 150, 10, 10, "TFS: C1", 50, 2.5, 100, 2.0, 200, 15, 10},
    {"TFT: C2", 300, 300, 300, 250, 20, 20, "TFS: C2", 100, 3.5, 75, 4.0, 400, 25, 15},
};
constexpr partrow plasmaparts[2] = {
    {"TET: C1", 100, 100, 100, 150, 10, 10, "TES: C1", 100, 2.5, 100, 1.0, 200, 15, 10},
    {"TET: C2", 200, 200, 200, 250, 20, 17, "TES: C2", 200, 3.5, 200, 1.5, 400, 25, 20},
};
constexpr partrow powerparts[2] = {
    {"TGT: C1", 100, 100, 100, 150, 10, 10, "TES: C1", 100, 2.5, 100, 2.0, 200, 15, 10},
    {"TGT: C2", 200, 200, 200, 350, 30, 20, "TES: C2", 190, 3.5, 200, 2.0, 300, 25, 20},
};
constexpr partrow shealdparts[2] = {
    {"TST: C1", 350, 100, 350, 150, 10, 10, "TSS: C1", 350, 4.5, 100, 4.0, 200, 15, 10},
    {"TST: C2", 650, 200, 650, 350, 15, 15, "TSS: C2", 650, 6.5, 100, 5.0, 400, 45, 20},
};
constexpr partrow weapionparts[2] = {
    {"TST: C1", 100, 100, 100, 150, 10, 10, "TSS: C1", 100, 2.5, 100, 4.0, 200, 15, 10},
    {"TST: C2", 200, 200, 200, 250, 20, 20, "TSS: C2", 200, 4.5, 200, 4.0, 200, 25, 20},
};

// The array's length n is deduced from the field. strncpy adds no terminator when the name fills
// the space, so the last byte is set by hand: a 52-byte field keeps at most 51 characters.
template <std::size_t n> void copyname(char (&field)[n], const char* name) {
    std::strncpy(field, name, n - 1);
    field[n - 1] = '\0';
}

// Picks the row by c.model, so the model must be set before the call.
void load(systemdatabaseclass& c, const partrow (&rows)[2]) {
    if (c.model > 1)
        return;
    const partrow& r = rows[c.model];
    c.inmax = r.inmax;
    c.psimax = r.psimax;
    c.outmax = r.outmax;
    copyname(c.tankname, r.tankname);
    c.tankcost = r.tankcost;
    c.tankmass = r.tankmass;
    c.tankvolume = r.tankvolume;
    c.trottlemax = r.trottlemax;
    c.coeffic = r.coeffic;
    c.damagemax = r.damagemax;
    c.repairrate = r.repairrate;
    copyname(c.systemname, r.systemname);
    c.systemcost = r.systemcost;
    c.systemmass = r.systemmass;
    c.systemvolume = r.systemvolume;
}

fuledataclass fulecatalogue;
plasmadataclass plasmacatalogue;
powerdataclass powercatalogue;
shealddataclass shealdcatalogue;
weapiondataclass weapioncatalogue;
} // namespace

shipdatabaseclass shipcatalogue;
// The five objects are local to this file, so other code reaches them through these pointers; the
// virtual selectmodel then picks the right table.
systemdatabaseclass* const systemcatalogue[5] = {&fulecatalogue, &plasmacatalogue, &powercatalogue,
                                                 &shealdcatalogue, &weapioncatalogue};

void shipdatabaseclass::selectmodel(uint16_t index) {
    if (index == model)
        return;
    // Recorded before the range check: after 2, selecting 7 sets model to 7 but keeps the values
    // of row 2, and selecting 2 again reloads them.
    model = index;
    if (index >= modelcount)
        return;
    const hullrow& r = hulls[index];
    exhaustoffset = r.exhaustoffset;
    hitradius = r.hitradius;
    stretch = r.stretch;
    baroffset = r.baroffset;
    barscale = r.barscale;
    hullmass = r.hullmass;
    linearpersist = r.linearpersist;
    angularpersist = r.angularpersist;
    volume = r.volume;
    muzzledistance = r.muzzledistance;
    copyname(name, r.name);
}

void systemdatabaseclass::selectmodel(uint16_t index) {
    if (index != model)
        model = index;
}

void fuledataclass::selectmodel(uint16_t index) {
    // The base call comes first because load reads the model it stores: index 1 takes the second
    // row, giving inmax 300.
    systemdatabaseclass::selectmodel(index);
    load(*this, fuleparts);
}

void plasmadataclass::selectmodel(uint16_t index) {
    systemdatabaseclass::selectmodel(index);
    load(*this, plasmaparts);
}

void powerdataclass::selectmodel(uint16_t index) {
    systemdatabaseclass::selectmodel(index);
    load(*this, powerparts);
}

void shealddataclass::selectmodel(uint16_t index) {
    systemdatabaseclass::selectmodel(index);
    load(*this, shealdparts);
}

void weapiondataclass::selectmodel(uint16_t index) {
    systemdatabaseclass::selectmodel(index);
    load(*this, weapionparts);
}
