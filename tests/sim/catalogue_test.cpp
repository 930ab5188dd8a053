// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "client/sim/catalogue.h"

namespace {

// Checks which numbers the hull and system catalogues load for a model, and when they load them.
// Two tables here repeat the expected rows; a loop selects each row's model and compares field by
// field for exact equality, so a changed catalogue value has to be changed here too. The other two
// tests overwrite a loaded field and select again, which shows whether the selection reloaded.
// Hulls reload only when the model changes, systems on every selection, and both keep their old
// values for a model past the last one.
struct hullcase {
    uint16_t model;
    const char* name;
    float hitradius, stretch, hullmass, linearpersist, angularpersist, volume, muzzledistance, exhaustoffset;
    float baroffset, barscale;
};

TEST(HullCatalogue, EveryModelLoadsItsRow) {
    const hullcase cases[] = {
        {0, "TF-982", 0.12f, 2.0f, 10, 1.2f, 1.2f, 40, 0.21f, 0.17f, 0.12f, 0.1f},
        {1, "TF-982b", 0.15f, 1.5f, 20, 1.0f, 1.0f, 70, 0.21f, 0.17f, 0.12f, 0.1f},
        {2, "TS-152", 0.15f, 1.5f, 45, 1.35f, 1.35f, 100, 0.21f, 0.21f, 0.12f, 0.1f},
        {3, "TC-180", 0.3f, 1.5f, 100, 1.05f, 1.05f, 400, 0.44f, 0.4f, 0.22f, 0.2f},
    };
    // One object serves all rows, so a field that a selection missed would still hold the value of
    // the row before, such as a hitradius of 0.12 where model 1 has 0.15.
    shipdatabaseclass c;
    for (const hullcase& h : cases) {
        c.selectmodel(h.model);
        SCOPED_TRACE(h.name);
        EXPECT_EQ(std::string(c.name), h.name);
        EXPECT_EQ(c.hitradius, h.hitradius);
        EXPECT_EQ(c.stretch, h.stretch);
        EXPECT_EQ(c.hullmass, h.hullmass);
        EXPECT_EQ(c.linearpersist, h.linearpersist);
        EXPECT_EQ(c.angularpersist, h.angularpersist);
        EXPECT_EQ(c.volume, h.volume);
        EXPECT_EQ(c.muzzledistance, h.muzzledistance);
        EXPECT_EQ(c.exhaustoffset, h.exhaustoffset);
        EXPECT_EQ(c.baroffset, h.baroffset);
        EXPECT_EQ(c.barscale, h.barscale);
    }
}

TEST(HullCatalogue, SelectionLoadsOnlyOnChangeAndKeepsValuesPastTheLastModel) {
    shipdatabaseclass c;
    // A fresh object holds 0xFFFF, which is no row's number. If it held 0, selecting model 0 would
    // look like no change and load nothing.
    EXPECT_EQ(c.model, 0xFFFF);
    c.selectmodel(0); // the first selection loads, also of model 0
    EXPECT_EQ(c.hullmass, 10.0f);

    c.hullmass = 99; // a selection of the current model must not reload
    c.selectmodel(0);
    EXPECT_EQ(c.hullmass, 99.0f);

    c.selectmodel(2);
    // Model 7 has no row. The number is taken over all the same, while name and mass stay those of
    // model 2, so model and values no longer belong together.
    c.selectmodel(7);
    EXPECT_EQ(c.model, 7);
    EXPECT_EQ(std::string(c.name), "TS-152");
    EXPECT_EQ(c.hullmass, 45.0f);
}

struct partcase {
    int type;
    uint16_t model;
    const char* tankname;
    double inmax, psimax, tankmass, tankvolume, tankcost;
    const char* systemname;
    double trottlemax, coeffic, damagemax, repairrate, systemmass, systemcost;
};

TEST(SystemCatalogue, EveryTypeAndModelLoadsItsRows) {
    const partcase cases[] = {
        {0, 0, "TFT: C1", 50, 50, 10, 10, 150, "TFS: C1", 50, 2.5, 100, 2.0, 15, 200},
        {0, 1, "TFT: C2", 300, 300, 20, 20, 250, "TFS: C2", 100, 3.5, 75, 4.0, 25, 400},
        {1, 0, "TET: C1", 100, 100, 10, 10, 150, "TES: C1", 100, 2.5, 100, 1.0, 15, 200},
        {1, 1, "TET: C2", 200, 200, 20, 17, 250, "TES: C2", 200, 3.5, 200, 1.5, 25, 400},
        {2, 0, "TGT: C1", 100, 100, 10, 10, 150, "TES: C1", 100, 2.5, 100, 2.0, 15, 200},
        {2, 1, "TGT: C2", 200, 200, 30, 20, 350, "TES: C2", 190, 3.5, 200, 2.0, 25, 300},
        {3, 0, "TST: C1", 350, 100, 10, 10, 150, "TSS: C1", 350, 4.5, 100, 4.0, 15, 200},
        {3, 1, "TST: C2", 650, 200, 15, 15, 350, "TSS: C2", 650, 6.5, 100, 5.0, 45, 400},
        {4, 0, "TST: C1", 100, 100, 10, 10, 150, "TSS: C1", 100, 2.5, 100, 4.0, 15, 200},
        {4, 1, "TST: C2", 200, 200, 20, 20, 250, "TSS: C2", 200, 4.5, 200, 4.0, 25, 200},
    };
    for (const partcase& p : cases) {
        systemdatabaseclass& c = *systemcatalogue[p.type];
        c.selectmodel(p.model);
        SCOPED_TRACE(std::to_string(p.type) + "/" + std::to_string(p.model));
        // Five types with two models each make the ten rows above; a model added to a type fails
        // here until this count is raised.
        EXPECT_EQ(c.modelcount(), 2);
        EXPECT_EQ(std::string(c.tankname), p.tankname);
        EXPECT_EQ(c.inmax, p.inmax);
        // outmax has no column because it equals inmax in each row.
        EXPECT_EQ(c.outmax, p.inmax);
        EXPECT_EQ(c.psimax, p.psimax);
        EXPECT_EQ(c.tankmass, p.tankmass);
        EXPECT_EQ(c.tankvolume, p.tankvolume);
        EXPECT_EQ(c.tankcost, p.tankcost);
        EXPECT_EQ(std::string(c.systemname), p.systemname);
        EXPECT_EQ(c.trottlemax, p.trottlemax);
        EXPECT_EQ(c.coeffic, p.coeffic);
        EXPECT_EQ(c.damagemax, p.damagemax);
        EXPECT_EQ(c.repairrate, p.repairrate);
        EXPECT_EQ(c.systemmass, p.systemmass);
        EXPECT_EQ(c.systemcost, p.systemcost);
    }
}

TEST(SystemCatalogue, EverySelectionReloadsAndAnUnknownModelKeepsTheValues) {
    powerdataclass c;
    c.selectmodel(0); // first selection of 0 loads although 0 is no change from nothing
    EXPECT_EQ(c.trottlemax, 100);
    // No row holds 5, so reading 100 again proves that selecting the same model loaded it anew.
    c.trottlemax = 5;
    c.selectmodel(0);
    EXPECT_EQ(c.trottlemax, 100);
    c.selectmodel(1);
    // Model 2 is past the last row, so trottlemax stays at the 190 of model 1.
    c.selectmodel(2);
    EXPECT_EQ(c.model, 2);
    EXPECT_EQ(c.trottlemax, 190);
}

} // namespace
