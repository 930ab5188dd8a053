// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shots in flight and the hit pass that tests them against the ships. The pass visits every
// living computer ship in list order, then the player's ship, and for each ship the shots in
// creation order; the grid only skips pairs too far apart to hit, so it gives exactly the hits,
// random draws and effects of the plain all-pairs pass, which stays as the reference.
#include <cstdint>
#include <memory>
#include <vector>

#include "client/sim/projectile.h"

class calcclass;
class shipclass;

class projectilecalcclass {
  public:
    projectilecalcclass();
    ~projectilecalcclass();

    // Appends a newly fired shot.
    void add(std::unique_ptr<projectileclass> projectile);
    // Every shot steps, then the expired ones are removed.
    void update(unsigned dt);
    // The world step's hit pass, through the grid unless allpairs is set.
    void hitpass(calcclass& world);
    // Every ship against every shot.
    void hitpassallpairs(calcclass& world);
    // Every ship against the shots in the grid cells within its hull's reach (a quarter of a world
    // unit square each, so the cell and its eight neighbours for the hulls ships are built with).
    void hitpassgrid(calcclass& world);
    // One ship, given its position and heading as 32-bit floats, against every shot in order.
    void hittest(float sx, float sy, float sh, shipclass& ship);

    std::vector<std::unique_ptr<projectileclass>> list; // creation order
    bool allpairs = false;                              // use the reference pass
    std::size_t hitstaken = 0;                          // hits the last hit pass took

  private:
    std::vector<uint8_t> expired; // by list index, during update
    struct gridclass;
    std::unique_ptr<gridclass> grid;
};

// Whether a shot at (px, py) lies inside the oval hit region of a hull of the given hitradius and
// stretch at (sx, sy) with heading sh; on a hit, the bearing of the shot from the ship and the two
// scaled offsets that takehit receives.
struct hitgeometry {
    bool hit;
    double bearing, ox, oy;
};
hitgeometry ovaltest(double sx, double sy, double sh, double px, double py, double hitradius, double stretch);
