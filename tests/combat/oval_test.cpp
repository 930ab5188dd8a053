// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace {
// The oval's test as written out: the square root of the scaled offsets against the radius.
bool byroot(double sx, double sy, double sh, double px, double py, double hitradius, double stretch) {
    const hitgeometry g = ovaltest(sx, sy, sh, px, py, hitradius, stretch);
    return hitradius > std::sqrt(g.ox * g.ox + g.oy * g.oy);
}
} // namespace

// The pass decides most shots by the squares of the offsets and the radius; at the oval's edge,
// within a few units of the last place, and for radii that squaring would spoil, it gives exactly
// what the square root gives.
TEST(Oval, ShotsAtTheEdgeHitExactlyAsTheSquareRootDecides) {
    const double radii[] = {0.12, 0.15, 0.2, 1e-120, 1e-90, 1e95, 1e120, -0.15, 0, INFINITY, NAN};
    int hits = 0, misses = 0;
    for (double radius : radii) {
        for (double stretch : {1.0, 1.5, 2.0, 0.5}) {
            for (double heading : {0.0, 33.0, 90.0, 271.5}) {
                for (int a = 0; a < 72; ++a) {
                    const double angle = a * 5.0 * M_PI / 180;
                    const double ux = std::cos(angle), uy = std::sin(angle);
                    // The reach in this direction from the scaled offset of a unit step.
                    const hitgeometry unit = ovaltest(0, 0, heading, ux, uy, radius, stretch);
                    const double edge = radius / std::sqrt(unit.ox * unit.ox + unit.oy * unit.oy);
                    for (double scale : {1 - 1e-6, 1 - 1e-9, 1 - 2e-16, 1.0, 1 + 2e-16, 1 + 1e-9, 1 + 1e-6}) {
                        double px = ux * edge * scale, py = uy * edge * scale;
                        for (int ulp = -3; ulp <= 3; ++ulp) {
                            const bool expected =
                                byroot(0.5, -0.25, heading, 0.5 + px, -0.25 + py, radius, stretch);
                            const bool got =
                                ovaltest(0.5, -0.25, heading, 0.5 + px, -0.25 + py, radius, stretch).hit;
                            ASSERT_EQ(got, expected) << "radius " << radius << " stretch " << stretch
                                                     << " heading " << heading << " at " << px << ", " << py;
                            (got ? hits : misses) += 1;
                            px = std::nextafter(px, ulp < 0 ? -INFINITY : INFINITY);
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
}
