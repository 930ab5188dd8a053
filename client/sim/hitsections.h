// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which hull sections a blow strikes. r is the blow's angle off the ship's heading in radians:
// along = cos r and across = sin r; the front takes it for along > 0.7, the rear for along < -0.7,
// the left side for across > 0.7 and the right for across < -0.7, so near a diagonal two share it.
struct sectionsstruck {
    bool front, left, rear, right;
};
sectionsstruck sectionsat(double r);
