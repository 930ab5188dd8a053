// SPDX-License-Identifier: GPL-3.0-or-later
// A ship seen from above, built from layered shapes with a height each, and the two pictures
// the client draws of it: the hull (ambient light, with alpha) and the light map (four
// lightings of the same hull, one per quarter, added on top as the ship turns).
#pragma once

#include "assets/generator/image.h"
#include "assets/generator/shapes.h"

#include <functional>
#include <vector>

namespace art {

struct hulllayer {
    std::function<float(vec2)> shape; // signed distance in world units
    float height = 0;                 // world units the layer raises the surface (negative: a recess)
    float bevel = 0.004f;             // distance from the edge over which the rise is reached
    bool dome = false;                // round profile (bodies) rather than a straight chamfer
    colour albedo = rgb(0.75f, 0.76f, 0.78f);
    float specular = 0.3f;  // 0 to 1
    float glow = 0;         // 0 to 1: the layer emits its colour instead of reflecting light
    float panels = 0;       // spacing of panel seams in world units, 0 for none
    bool paintonly = false; // changes colour only: no height, and no coverage of its own
};

struct hullmodel {
    float halfwidth, halfheight; // of the quad the hull is drawn on, world units
    uint32_t seed;               // for the grime and wear of the paint
    std::vector<hulllayer> layers;
};

// width and height in texels of the hull picture; the light map is twice both.
imageclass drawhull(const hullmodel& model, int width, int height);
imageclass drawlightmap(const hullmodel& model, int width, int height);

} // namespace art
