// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/hitsections.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;
// The angle off an axis at which its cosine falls to 0.7.
const double edge = std::acos(0.7);
// Closer than this to an edge the sine and cosine themselves decide. Farther off, a cosine or sine
// lies at least 7e-10 from ±0.7, and the library's are off by far less than that, so the angle
// alone tells the side.
constexpr double margin = 1e-9;

bool nearedge(double offaxis) {
    return std::fabs(offaxis - edge) < margin;
}
} // namespace

sectionsstruck sectionsat(double r) {
    // A blow's angle lies within a turn either way; anything else (not a number among it) goes
    // straight to the sine and cosine.
    if (std::fabs(r) <= 2 * pi) {
        double a = r;
        if (a > pi)
            a -= 2 * pi;
        else if (a < -pi)
            a += 2 * pi;
        // a is now within -pi to pi, off the angle itself by a few units of its last place.
        const double offfront = std::fabs(a), offleft = std::fabs(a - pi / 2),
                     offright = std::fabs(a + pi / 2);
        const double offrear = pi - offfront;
        if (!nearedge(offfront) && !nearedge(offrear) && !nearedge(offleft) && !nearedge(offright))
            return {offfront < edge, offleft < edge, offrear < edge, offright < edge};
    }
    const double along = std::cos(r);
    const double across = std::sin(r);
    return {along > 0.7, across > 0.7, along < -0.7, across < -0.7};
}
