// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/shapes.h"

#include <algorithm>

namespace art {

float sdcircle(vec2 p, vec2 centre, float radius) {
    return length(p - centre) - radius;
}

float sdellipse(vec2 p, vec2 centre, vec2 radii) {
    vec2 q = p - centre;
    // k0 is 1 on the outline, and k0 / k1 rescales it to a length. At the centre k1 is 0, so the
    // smaller radius is returned instead.
    float k0 = std::hypot(q.x / radii.x, q.y / radii.y);
    float k1 = std::hypot(q.x / (radii.x * radii.x), q.y / (radii.y * radii.y));
    if (k1 < 1e-9f)
        return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1) / k1;
}

float sdbox(vec2 p, vec2 centre, vec2 half, float corner) {
    float qx = std::fabs(p.x - centre.x) - half.x + corner;
    float qy = std::fabs(p.y - centre.y) - half.y + corner;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - corner;
}

float sdsegment(vec2 p, vec2 a, vec2 b, float radius) {
    vec2 pa = p - a, ba = b - a;
    float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return length(pa - ba * h) - radius;
}

float sdpolygon(vec2 p, const std::vector<vec2>& v) {
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        vec2 e = v[j] - v[i];
        vec2 w = p - v[i];
        vec2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        // Each edge that passes beside the point flips the sign, so the winding direction of the
        // corners does not matter.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<vec2> mirrored(const std::vector<vec2>& righthalf) {
    std::vector<vec2> all = righthalf;
    // Walking back up continues the outline from its bottom; points at x = 0 are not repeated,
    // which would make zero-length edges.
    for (auto it = righthalf.rbegin(); it != righthalf.rend(); ++it)
        if (it->x > 0)
            all.push_back({-it->x, it->y});
    return all;
}

} // namespace art
