// SPDX-License-Identifier: GPL-3.0-or-later
// The sections a blow strikes are exactly those its angle's cosine and sine pick, also for angles
// within a few units of the last place of the edges, where the two ways could part.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "client/sim/hitsections.h"

namespace {

sectionsstruck bysinecosine(double r) {
    const double along = std::cos(r), across = std::sin(r);
    return {along > 0.7, across > 0.7, along < -0.7, across < -0.7};
}

void expectsame(double r) {
    const sectionsstruck fast = sectionsat(r), exact = bysinecosine(r);
    ASSERT_EQ(fast.front, exact.front) << "r = " << r;
    ASSERT_EQ(fast.left, exact.left) << "r = " << r;
    ASSERT_EQ(fast.rear, exact.rear) << "r = " << r;
    ASSERT_EQ(fast.right, exact.right) << "r = " << r;
}

TEST(HitSections, EveryAngleStrikesTheSectionsItsSineAndCosinePick) {
    constexpr double pi = std::numbers::pi;
    const double edge = std::acos(0.7);
    std::vector<double> angles;
    // Each edge within a turn either way, and the wrap of the reduction at a half turn.
    for (double e : {edge, pi / 2 - edge, pi / 2 + edge, pi - edge, pi})
        for (double side : {1.0, -1.0})
            for (double turn : {0.0, 2 * pi, -2 * pi})
                angles.push_back(side * e + turn);
    for (double centre : angles) {
        double below = centre, above = centre;
        for (int ulp = 0; ulp < 64; ++ulp) {
            expectsame(below);
            expectsame(above);
            below = std::nextafter(below, -INFINITY);
            above = std::nextafter(above, INFINITY);
        }
        for (double off : {1e-12, 1e-10, 1e-9, 2e-9, 1e-8, 1e-6})
            for (double side : {1.0, -1.0})
                expectsame(centre + side * off);
    }
    // Angles the game gives (a bearing less a heading, each 0 to 360 degrees), the turn's ends,
    // and beyond.
    std::mt19937 pick(3);
    std::uniform_real_distribution<double> degrees(0, 360);
    for (int i = 0; i < 200000; ++i)
        expectsame((degrees(pick) - degrees(pick)) * pi / 180);
    const double inf = std::numeric_limits<double>::infinity();
    for (double r : {0.0, -0.0, 2 * pi, -2 * pi, std::nextafter(2 * pi, 10.0), 7.0, -100.0, 1e300, inf, -inf,
                     std::nan("")})
        expectsame(r);
}

} // namespace
