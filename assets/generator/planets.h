// SPDX-License-Identifier: GPL-3.0-or-later
// Planet surfaces and the cloud layer, as functions of a point on the unit sphere, and their
// pictures in the mapping of a GLU sphere: s is the longitude (the picture wraps left to right),
// t runs from the pole at t = 0 to the pole at t = 1, so no seam shows and the poles close up.
#pragma once

#include "assets/generator/image.h"
#include "assets/generator/tgawriter.h"

namespace art {

struct vec3 {
    float x, y, z;
};

// The point of the sphere at texture coordinates (s, t).
vec3 spherepoint(float s, float t);

// The ocean world: its elevation, water below oceansea, and its surface colour and height (0 to 1)
// at elevation e with land the share of land (0 to 1) where the point stands on the coast.
inline constexpr float oceansea = 0.08f;
float oceanelevation(vec3 p);
colour oceanworld(vec3 p, float e, float land, float* height = nullptr);
// Cloud density, 0 (clear) to 1; thins to the same haze at both poles so the picture also
// repeats top to bottom.
float clouds(vec3 p);

// planet0: an ocean world with continents, mountains and ice caps (true colour).
imageclass drawoceanworld(int width, int height);
// planet1: a banded gas giant with a great storm, painted straight into a colour map.
paletteimage drawgasgiant(int width, int height);
// planet2: a cratered red desert world with frost at the poles (true colour).
imageclass drawdesertworld(int width, int height);
// effect5: the cloud layer, white with alpha, drawn over every planet.
imageclass drawclouds(int width, int height);

} // namespace art
