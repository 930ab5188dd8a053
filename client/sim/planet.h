// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A planet of the world: a slowly turning sphere that the player lands on by flying inside its
// radius.
#include <cstdint>

class planetclass {
  public:
    double angle = 0;        // degrees, 0 to 360
    double spinrate = 0.001; // degrees per ms
    int32_t texture = 0;     // index into the planet texture set
    double radius = 4;
    double x = 4, y = 0;
};
