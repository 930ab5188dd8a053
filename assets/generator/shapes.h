// SPDX-License-Identifier: GPL-3.0-or-later
// Signed distances of plane shapes, in the units of the picture's own frame (negative inside),
// from which hulls, panels and markers are drawn with smooth, resolution-free edges.
#pragma once

#include <cmath>
#include <vector>

namespace art {

struct vec2 {
    float x = 0, y = 0;
};

inline vec2 operator-(vec2 a, vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline vec2 operator+(vec2 a, vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline vec2 operator*(vec2 a, float k) {
    return {a.x * k, a.y * k};
}
inline float dot(vec2 a, vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float length(vec2 a) {
    return std::sqrt(dot(a, a));
}

float sdcircle(vec2 p, vec2 centre, float radius);
float sdellipse(vec2 p, vec2 centre, vec2 radii); // close to the true distance near the edge
float sdbox(vec2 p, vec2 centre, vec2 half, float corner = 0);
float sdsegment(vec2 p, vec2 a, vec2 b, float radius); // a capsule
float sdpolygon(vec2 p, const std::vector<vec2>& corners);

// A closed outline from its right half, listed from the top of the centre line to the bottom,
// mirrored to the left.
std::vector<vec2> mirrored(const std::vector<vec2>& righthalf);

// An outline from a half-width profile w(y) sampled from ytop down to ybottom.
template <typename F> std::vector<vec2> profile(float ytop, float ybottom, int steps, F halfwidth) {
    std::vector<vec2> right;
    for (int i = 0; i <= steps; ++i) {
        float y = ytop + (ybottom - ytop) * static_cast<float>(i) / static_cast<float>(steps);
        right.push_back({halfwidth(y), y});
    }
    return mirrored(right);
}

} // namespace art
