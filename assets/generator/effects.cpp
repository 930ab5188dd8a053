// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/effects.h"

#include "assets/generator/noise.h"
#include "assets/generator/shapes.h"

#include <functional>

namespace art {

namespace {

// Paints over the square [-1, 1]^2 (or the rectangle the aspect gives), +y up.
imageclass paint(int width, int height, const std::function<colour(vec2, float)>& shade, bool bleed = true) {
    imageclass out(width, height);
    float aspect = static_cast<float>(height) / static_cast<float>(width);
    float texel = 2.0f / static_cast<float>(width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            vec2 p{(static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2 - 1,
                   (1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2) * aspect};
            out.at(x, y) = shade(p, texel);
        }
    if (bleed)
        out.bleedcolour();
    return out;
}

float cover(float d, float texel) {
    return clamp01(0.5f - d / texel);
}

const colour amber = rgb(1.0f, 0.72f, 0.3f);

} // namespace

imageclass drawprojectile(int size) {
    return paint(size, size, [](vec2 p, float texel) {
        float d = sdsegment(p, {0, -0.55f}, {0, 0.5f}, 0.2f);
        // A hot white core fading to a cyan skin; the tip is brighter than the tail.
        float inside = clamp01(-d / 0.2f);
        float heat = std::pow(inside, 0.6f) * (0.75f + 0.25f * clamp01((p.y + 0.6f) / 1.1f));
        colour c = mix(rgb(0.25f, 0.8f, 1.0f), rgb(1, 1, 1), heat);
        return withalpha(c, cover(d, texel));
    });
}

imageclass drawparticle(int size) {
    return paint(size, size, [](vec2 p, float) {
        float r = length(p);
        float n = fbm3(p.x * 2.5f, p.y * 2.5f, 0.3f, 4, 71);
        float a = std::exp(-r * r * 4.5f) * (0.8f + 0.35f * n);
        a *= 1 - smoothstep(0.8f, 1.0f, r);
        float core = std::exp(-r * r * 14);
        return colour{1.0f, 0.9f + 0.1f * core, 0.8f + 0.2f * core, clamp01(a)};
    });
}

imageclass drawsheald(int size) {
    imageclass out(size, size);
    const int columns = 24, rows = 7; // hexagons around and from pole to pole
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float t = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            // Hexagon cells in a lattice that repeats exactly once around the sphere: the
            // nearer centre of two offset rectangular lattices, and the hexagon distance to it.
            float hx = s * columns, hy = t * rows * 1.732f;
            auto cell = [](float v, float period) {
                return v - period * std::floor(v / period) - period / 2;
            };
            vec2 ca{cell(hx, 1), cell(hy, 1.732f)}, cb{cell(hx - 0.5f, 1), cell(hy - 0.866f, 1.732f)};
            vec2 g = dot(ca, ca) < dot(cb, cb) ? ca : cb;
            float best = std::max(std::fabs(g.x) * 0.5f + std::fabs(g.y) * 0.866f, std::fabs(g.x));
            float edge = smoothstep(0.40f, 0.49f, best);
            // The ripple turns the sphere's t = 1 pole towards the hit; from there rings run
            // round the sphere and fade before the far side. u is the distance from that pole.
            float u = 1 - t;
            float ring = 0.5f + 0.5f * std::cos(u * 2 * pi * 4);
            float fade = 1 - smoothstep(0.45f, 0.85f, u);
            // At the pole itself, where the cells would crowd together, a smooth glow instead;
            // it is also what the clamped texture coordinates repeat as the rings move outwards.
            float mesh = smoothstep(0.03f, 0.16f, u);
            edge *= mesh;
            float a = lerp(0.6f, (0.25f + 0.75f * edge) * (0.35f + 0.65f * ring), mesh) * fade;
            colour c = mix(rgb(0.55f, 0.8f, 1.0f), rgb(1, 1, 1), std::max(edge, 1 - mesh));
            out.at(x, y) = withalpha(c, clamp01(a));
        }
    return out;
}

imageclass drawflash(int size) {
    return paint(size, size, [](vec2 p, float) {
        float r = length(p);
        float angle = std::atan2(p.y, p.x);
        // Ragged rays: noise around the circle (sampled on a circle, so it closes up).
        float rays = fbm3(std::cos(angle) * 3, std::sin(angle) * 3, r * 1.5f, 4, 91);
        float core = std::exp(-r * r * 18);
        float body = std::exp(-r * r * 3.2f) * (0.75f + 0.5f * rays);
        float shock = std::exp(-std::pow((r - 0.78f) / 0.06f, 2.0f)) * (0.55f + 0.45f * rays);
        float a = clamp01(core + body * 0.85f + shock * 0.6f) * (1 - smoothstep(0.92f, 1.0f, r));
        colour c = mix(rgb(0.55f, 0.75f, 1.0f), rgb(1, 1, 1), clamp01(core * 1.5f + body * 0.3f));
        return withalpha(c, a);
    });
}

imageclass drawbracket(int width, int height) {
    return paint(width, height, [&](vec2 p, float texel) {
        float aspect = static_cast<float>(height) / static_cast<float>(width);
        vec2 q{std::fabs(p.x), std::fabs(p.y)};
        vec2 corner{0.9f, aspect - 0.1f};
        float arm = 0.35f, thick = 0.045f;
        float d = std::min(sdbox(q, {corner.x, corner.y - arm / 2}, {thick, arm / 2}),
                           sdbox(q, {corner.x - arm / 2, corner.y}, {arm / 2, thick}));
        // Small ticks at the middle of each side.
        d = std::min(d, sdbox(q, {0.93f, 0}, {0.07f, thick * 0.6f}));
        d = std::min(d, sdbox(q, {0, aspect - 0.07f}, {thick * 0.6f, 0.07f}));
        float a = cover(d, texel) + 0.45f * std::exp(-std::max(d, 0.0f) / 0.04f) * (d > 0 ? 1.0f : 0.0f);
        colour c = mix(amber, rgb(1, 0.95f, 0.8f), cover(d + thick * 0.5f, texel));
        return withalpha(c, clamp01(a));
    });
}

imageclass drawbar(int width, int height) {
    return paint(width, height, [&](vec2 p, float) {
        float aspect = static_cast<float>(height) / static_cast<float>(width);
        // Brighter in the middle of the bar, darker at its rims, in whichever direction it is
        // stretched.
        float inx = 1 - std::fabs(p.x), iny = (aspect - std::fabs(p.y)) / aspect;
        float inner = std::min(inx * 2, iny);
        float shade = 0.62f + 0.38f * smoothstep(0.0f, 0.6f, inner);
        float gloss = 0.12f * smoothstep(0.2f, 0.8f, p.y / aspect);
        float v = clamp01(shade + gloss);
        return colour{v, v, v, 1};
    });
}

imageclass drawpointer(int size) {
    return paint(size, size, [](vec2 p, float texel) {
        std::vector<vec2> arrow = {{0, 0.8f},  {0.62f, -0.35f}, {0.2f, -0.18f},
                                   {0, -0.5f}, {-0.2f, -0.18f}, {-0.62f, -0.35f}};
        float d = sdpolygon(p, arrow);
        float a = cover(d, texel) + 0.5f * (d > 0 ? std::exp(-d / 0.07f) : 0.0f);
        colour c = mix(amber, rgb(1, 0.97f, 0.85f), cover(d + 0.08f, texel));
        return withalpha(c, clamp01(a));
    });
}

} // namespace art
