// The oval hit region: hitradius across the ship, hitradius × stretch along its axis.
#include <cmath>

#include <gtest/gtest.h>

#include "client/sim/projectilecalc.h"

TEST(Oval, ReachesHitradiusAbeamAndStretchTimesFartherAlongTheAxis) {
    struct ovalcase {
        double heading, px, py;
        bool hit;
    };
    // A "TS-152" hull (hitradius 0.15, stretch 1.5) at (10, -20).
    const ovalcase cases[] = {
        {0, 0, 0.2249, true},       {0, 0, 0.2251, false},       // ahead
        {0, 0, -0.2249, true},      {0, 0, -0.2251, false},      // behind
        {0, 0.1499, 0, true},       {0, 0.1501, 0, false},       // abeam, right
        {0, -0.1499, 0, true},      {0, -0.1501, 0, false},      // abeam, left
        {90, -0.2249, 0, true},     {90, 0, 0.2249, false},      // nose along -x
        {450, -0.2249, 0, true},    {-270, -0.2249, 0, true},    // headings a turn out
        {45, 0.1, 0.1, true},       {45, 0.13, 0.13, false},     // abeam of a diagonal heading
        {0, -0.1265, 0.1265, true}, {0, -0.1281, 0.1281, false}, // 45 off the nose: reach 0.18
    };
    for (const ovalcase& c : cases) {
        hitgeometry g = ovaltest(10, -20, c.heading, 10 + c.px, -20 + c.py, 0.15, 1.5);
        EXPECT_EQ(g.hit, c.hit) << "heading " << c.heading << " at " << c.px << ", " << c.py;
    }
    // A hit reports the shot's bearing from the ship and the offsets scaled by the shape factor.
    hitgeometry g = ovaltest(10, -20, 0, 10, -19.8, 0.15, 1.5);
    ASSERT_TRUE(g.hit);
    EXPECT_DOUBLE_EQ(g.bearing, 0);
    EXPECT_DOUBLE_EQ(g.ox, 0);
    EXPECT_NEAR(g.oy, 0.2 / 1.5, 1e-12);
}
