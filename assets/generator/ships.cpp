// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/ships.h"

#include <algorithm>

namespace art {

namespace {

const colour metal = rgb(0.78f, 0.79f, 0.80f);
const colour darkmetal = rgb(0.36f, 0.37f, 0.40f);
const colour gunmetal = rgb(0.22f, 0.23f, 0.25f);
const colour glass = rgb(0.10f, 0.22f, 0.38f);
const colour nozzle = rgb(0.12f, 0.11f, 0.11f);
const colour flame = rgb(1.0f, 0.62f, 0.25f);
const colour redlight = rgb(1.0f, 0.15f, 0.1f);
const colour greenlight = rgb(0.2f, 1.0f, 0.3f);
const colour windowlight = rgb(1.0f, 0.88f, 0.55f);
// Each model has its own livery colour, so the four read apart even under the same tint.
const colour fighterstripe = rgb(0.85f, 0.32f, 0.12f);
const colour heavystripe = rgb(0.62f, 0.1f, 0.12f);
const colour scoutstripe = rgb(0.12f, 0.45f, 0.72f);
const colour cruiserstripe = rgb(0.86f, 0.64f, 0.14f);

// Folds the left half onto the right, so a shape written once at positive x appears on both sides
// within a single layer.
vec2 mirrorx(vec2 p) {
    return {std::fabs(p.x), p.y};
}

hulllayer body(std::function<float(vec2)> shape, float height, float bevel, colour albedo, float panels = 0) {
    hulllayer l;
    l.shape = std::move(shape);
    l.height = height;
    l.bevel = bevel;
    l.dome = true;
    l.albedo = albedo;
    l.panels = panels;
    return l;
}

// A thin part with a fixed narrow bevel. The height may be negative, as for the recesses in the
// heavy fighter's nacelles.
hulllayer plate(std::function<float(vec2)> shape, float height, colour albedo, float panels = 0) {
    hulllayer l;
    l.shape = std::move(shape);
    l.height = height;
    l.bevel = 0.004f;
    l.albedo = albedo;
    l.specular = 0.25f;
    l.panels = panels;
    return l;
}

// The bevel equals the smaller radius, so the curve of the glass runs from the edge right to the
// middle and leaves no flat top.
hulllayer canopy(vec2 centre, vec2 radii) {
    hulllayer l;
    l.shape = [=](vec2 p) { return sdellipse(p, centre, radii); };
    l.height = 0.012f;
    l.bevel = std::min(radii.x, radii.y);
    l.dome = true;
    l.albedo = glass;
    l.specular = 1.0f;
    return l;
}

// Sets no height or bevel. Callers cut the shape to the part beneath with max, so that the colour
// does not spill over its edge.
hulllayer paint(std::function<float(vec2)> shape, colour albedo) {
    hulllayer l;
    l.shape = std::move(shape);
    l.albedo = albedo;
    l.paintonly = true;
    l.specular = 0.35f;
    return l;
}

// The engine also uses this for its dark nozzle colour, so full glow does not imply a bright
// layer.
hulllayer light(std::function<float(vec2)> shape, colour c) {
    hulllayer l;
    l.shape = std::move(shape);
    l.albedo = c;
    l.glow = 1;
    l.paintonly = true;
    return l;
}

// An exhaust bell seen from above: a dark recess with the flame's glow at its mouth.
void engine(hullmodel& m, vec2 centre, vec2 half) {
    // The sizes all follow from half, so an engine scales as a whole. Mouth and flame move towards
    // the tail: for the light fighter, centre y -0.166 and half height 0.014 put the mouth at
    // -0.1723 and the flame at -0.1751.
    m.layers.push_back(
        plate([=](vec2 p) { return sdbox(p, centre, half, half.x * 0.4f); }, 0.006f, gunmetal));
    vec2 mouth{centre.x, centre.y - half.y * 0.45f};
    m.layers.push_back(light(
        [=](vec2 p) {
            return sdellipse(p, mouth, {half.x * 0.7f, half.y * 0.45f});
        },
        nozzle));
    m.layers.push_back(light(
        [=](vec2 p) {
            return sdellipse(p, {mouth.x, mouth.y - half.y * 0.2f}, {half.x * 0.55f, half.y * 0.3f});
        },
        flame));
}

// Takes the position on the right (+x) side, which gets the green light; the red one is its mirror
// image.
void navlights(hullmodel& m, vec2 right, float radius) {
    m.layers.push_back(light([=](vec2 p) { return sdcircle(p, right, radius); }, greenlight));
    m.layers.push_back(light([=](vec2 p) { return sdcircle(p, {-right.x, right.y}, radius); }, redlight));
}

// Light fighter: a needle fuselage with swept delta wings and a single engine.
hullmodel fighter() {
    // The first two numbers bound the shapes on either side of the origin. The wing tip at 0.094
    // and the nose at 0.195 stay inside 0.1 and 0.2, and edits to the outlines should keep to
    // that.
    hullmodel m{0.1f, 0.2f, 11, {}};
    auto wing = mirrored({{0.0f, 0.04f},
                          {0.028f, 0.03f},
                          {0.093f, -0.10f},
                          {0.094f, -0.125f},
                          {0.03f, -0.118f},
                          {0.0f, -0.118f}});
    m.layers.push_back(plate([=](vec2 p) { return sdpolygon(p, wing); }, 0.003f, metal, 0.03f));
    m.layers.push_back(paint(
        [=](vec2 p) {
            // The stripe runs parallel to the leading edge, which falls 0.13 over a width of
            // 0.065, a slope of -2. It is centred 0.012 below that edge and reaches 0.006 to
            // either side: at x = 0.06 the edge is at y = -0.034 and the stripe's centre at
            // -0.046.
            vec2 q = mirrorx(p);
            return std::max(sdpolygon(p, wing),
                            std::fabs(q.y - (0.03f - (q.x - 0.028f) * 2.0f) + 0.012f) - 0.006f);
        },
        fighterstripe));
    auto tail = mirrored({{0.0f, -0.11f},
                          {0.024f, -0.115f},
                          {0.058f, -0.158f},
                          {0.058f, -0.172f},
                          {0.024f, -0.166f},
                          {0.0f, -0.166f}});
    m.layers.push_back(plate([=](vec2 p) { return sdpolygon(p, tail); }, 0.003f, metal));
    // Half-width in three stretches: a rounded nose, a slight swelling amidships and a taper at
    // the tail. The pieces meet at about 0.03, at y = 0.05 and y = -0.13, so moving one boundary
    // means adjusting its neighbour. The max keeps rounding at the nose tip from raising a
    // negative number to a fractional power, which would give NaN.
    auto hullline = profile(0.195f, -0.172f, 48, [](float y) {
        if (y > 0.05f)
            return 0.03f * std::pow(std::max(0.0f, 1 - std::pow((y - 0.05f) / 0.145f, 2.0f)), 0.55f) + 0.001f;
        if (y > -0.13f)
            return 0.03f + 0.005f * std::sin((y + 0.13f) / 0.18f * pi);
        return 0.03f - (-0.13f - y) * 0.12f;
    });
    m.layers.push_back(body([=](vec2 p) { return sdpolygon(p, hullline); }, 0.022f, 0.028f, metal, 0.045f));
    m.layers.push_back(plate(
        [](vec2 p) {
            return sdbox(mirrorx(p), {0.033f, 0.0f}, {0.006f, 0.03f}, 0.004f);
        },
        0.004f, darkmetal));
    m.layers.push_back(canopy({0.0f, 0.085f}, {0.0125f, 0.036f}));
    engine(m, {0.0f, -0.166f}, {0.017f, 0.014f});
    navlights(m, {0.09f, -0.116f}, 0.0032f);
    return m;
}

// Heavy fighter: forward-swept wings with an engine nacelle on each, canards and twin fins.
hullmodel heavyfighter() {
    hullmodel m{0.11f, 0.2f, 23, {}};
    auto wing = mirrored({{0.0f, -0.02f},
                          {0.03f, -0.035f},
                          {0.1f, 0.012f},
                          {0.106f, -0.006f},
                          {0.045f, -0.105f},
                          {0.0f, -0.105f}});
    m.layers.push_back(plate([=](vec2 p) { return sdpolygon(p, wing); }, 0.003f, metal, 0.028f));
    // The second term is negative only where x is more than 0.082 from the centre line, so just
    // the wing tips are painted.
    m.layers.push_back(
        paint([=](vec2 p) { return std::max(sdpolygon(p, wing), 0.082f - std::fabs(p.x)); }, heavystripe));
    auto canard = mirrored(
        {{0.0f, 0.1f}, {0.026f, 0.095f}, {0.058f, 0.06f}, {0.058f, 0.05f}, {0.026f, 0.062f}, {0.0f, 0.062f}});
    m.layers.push_back(plate([=](vec2 p) { return sdpolygon(p, canard); }, 0.003f, metal));
    // Each nacelle is a body whose bevel equals its radius of 0.017, giving a fully round back.
    // The recess and the engine follow at the same x, and each lambda keeps its own copy of side.
    for (float side : {-1.0f, 1.0f}) {
        m.layers.push_back(body(
            [=](vec2 p) {
                return sdsegment(p, {side * 0.058f, -0.15f}, {side * 0.058f, -0.02f}, 0.017f);
            },
            0.016f, 0.017f, metal, 0.04f));
        m.layers.push_back(plate(
            [=](vec2 p) {
                return sdsegment(p, {side * 0.058f, -0.03f}, {side * 0.058f, -0.005f}, 0.009f);
            },
            -0.004f, gunmetal));
        engine(m, {side * 0.058f, -0.166f}, {0.015f, 0.014f});
    }
    auto hullline = profile(0.18f, -0.155f, 48, [](float y) {
        // Behind the rounded nose the half-width stays at 0.034 until y = -0.1, then narrows by a
        // quarter of the distance travelled, to about 0.020 at the tail.
        if (y > 0.03f)
            return 0.034f * std::pow(std::max(0.0f, 1 - std::pow((y - 0.03f) / 0.15f, 2.0f)), 0.5f) + 0.001f;
        return 0.034f - std::max(0.0f, -0.1f - y) * 0.25f;
    });
    m.layers.push_back(body([=](vec2 p) { return sdpolygon(p, hullline); }, 0.024f, 0.03f, metal, 0.04f));
    m.layers.push_back(plate(
        [](vec2 p) {
            return sdbox(mirrorx(p), {0.02f, -0.125f}, {0.0035f, 0.03f}, 0.003f);
        },
        0.01f, darkmetal));
    m.layers.push_back(canopy({0.0f, 0.072f}, {0.015f, 0.034f}));
    engine(m, {0.0f, -0.16f}, {0.012f, 0.01f});
    navlights(m, {0.103f, 0.004f}, 0.0034f);
    return m;
}

// Scout: a broad lifting body in the shape of an arrowhead, with a raised spine, a large canopy,
// two engines and wing guns.
hullmodel scout() {
    hullmodel m{0.11f, 0.2f, 37, {}};
    auto outline = mirrored({{0.0f, 0.19f},
                             {0.022f, 0.165f},
                             {0.05f, 0.07f},
                             {0.088f, -0.07f},
                             {0.098f, -0.125f},
                             {0.085f, -0.16f},
                             {0.06f, -0.15f},
                             {0.03f, -0.135f},
                             {0.0f, -0.14f}});
    // Subtracting 0.003 swells the arrowhead by that much and rounds its outer corners.
    m.layers.push_back(
        body([=](vec2 p) { return sdpolygon(p, outline) - 0.003f; }, 0.01f, 0.03f, metal, 0.035f));
    // Paints a border along the inside of the outline, 0.011 deep. At depth 0.005 the two terms
    // are -0.005 and -0.006, so the point is painted; at depth 0.02 the second is +0.009 and it is
    // not.
    m.layers.push_back(
        paint([=](vec2 p) { return std::max(sdpolygon(p, outline), -(sdpolygon(p, outline) + 0.011f)); },
              scoutstripe));
    m.layers.push_back(
        paint([](vec2 p) { return std::max(std::fabs(p.x) - 0.005f, std::fabs(p.y + 0.03f) - 0.13f); },
              scoutstripe));
    for (float side : {-1.0f, 1.0f})
        m.layers.push_back(body(
            [=](vec2 p) {
                return sdsegment(p, {side * 0.072f, -0.05f}, {side * 0.072f, 0.03f}, 0.007f);
            },
            0.01f, 0.007f, darkmetal));
    m.layers.push_back(body(
        [](vec2 p) {
            return sdellipse(p, {0.0f, -0.03f}, {0.032f, 0.12f});
        },
        0.016f, 0.03f, metal, 0.03f));
    m.layers.push_back(canopy({0.0f, 0.085f}, {0.019f, 0.045f}));
    for (float side : {-1.0f, 1.0f})
        engine(m, {side * 0.04f, -0.148f}, {0.018f, 0.02f});
    navlights(m, {0.094f, -0.128f}, 0.0034f);
    return m;
}

// Cruiser: a command section with a bridge tower, a spine carrying cargo modules, radiator
// wings and a block of four engines.
hullmodel cruiser() {
    hullmodel m{0.21f, 0.4f, 53, {}};
    // Two panels on each side, joined by min. The plate and the stripes below share this function,
    // so the paint follows any change to the panels.
    auto radiator = [](vec2 p) {
        vec2 q = mirrorx(p);
        return std::min(sdbox(q, {0.15f, -0.06f}, {0.055f, 0.018f}, 0.004f),
                        sdbox(q, {0.13f, 0.03f}, {0.04f, 0.014f}, 0.004f));
    };
    m.layers.push_back(plate(radiator, 0.003f, darkmetal));
    m.layers.push_back(paint(
        [=](vec2 p) {
            // Repeats a stripe every 0.008 across the panels; band is the offset from the middle
            // of the current cell. At |x| = 0.094, f is 0.5 and band is 0, so the point is
            // painted. At 0.098 band is -0.004, which lies beyond the half-width of 0.0018.
            float f = (std::fabs(p.x) - 0.09f) / 0.008f;
            float band = (f - std::floor(f) - 0.5f) * 0.008f;
            return std::max(radiator(p), std::fabs(band) - 0.0018f);
        },
        rgb(0.55f, 0.2f, 0.1f)));
    m.layers.push_back(plate(
        [](vec2 p) {
            return sdbox(mirrorx(p), {0.085f, -0.06f}, {0.02f, 0.008f}, 0.0f);
        },
        0.004f, gunmetal));
    m.layers.push_back(body(
        [](vec2 p) {
            return sdbox(p, {0.0f, -0.04f}, {0.042f, 0.3f}, 0.02f);
        },
        0.02f, 0.04f, metal, 0.05f));
    const colour cargo[3] = {rgb(0.8f, 0.48f, 0.18f), rgb(0.3f, 0.55f, 0.6f), rgb(0.62f, 0.63f, 0.6f)};
    // The centres step from y = 0.02 to -0.28. With a half-height of 0.031, a spacing of 0.075
    // leaves gaps of 0.013. The tones run 1, 0, 2, 1, 0, so neighbouring modules differ.
    for (int i = 0; i < 5; ++i) {
        vec2 c{0.085f, 0.02f - 0.075f * static_cast<float>(i)};
        colour tone = cargo[(i * 2 + 1) % 3];
        m.layers.push_back(body(
            [=](vec2 p) {
                return sdbox(mirrorx(p), c, {0.04f, 0.031f}, 0.008f);
            },
            0.018f, 0.012f, tone, 0.021f));
    }
    auto front = mirrored({{0.0f, 0.392f},
                           {0.035f, 0.37f},
                           {0.07f, 0.3f},
                           {0.095f, 0.2f},
                           {0.095f, 0.1f},
                           {0.06f, 0.07f},
                           {0.0f, 0.065f}});
    // The swelling of 0.004 brings the nose to y = 0.396, still inside the model's 0.4.
    m.layers.push_back(
        body([=](vec2 p) { return sdpolygon(p, front) - 0.004f; }, 0.03f, 0.05f, metal, 0.045f));
    m.layers.push_back(
        paint([=](vec2 p) { return std::max(sdpolygon(p, front), std::fabs(p.y - 0.13f) - 0.01f); },
              cruiserstripe));
    m.layers.push_back(body(
        [](vec2 p) {
            return sdbox(p, {0.0f, 0.19f}, {0.034f, 0.05f}, 0.014f);
        },
        0.02f, 0.014f, metal));
    m.layers.push_back(light(
        [](vec2 p) {
            // Cuts the strip into cells 0.01 wide, each with a window 0.006 wide in its middle. At
            // x = 0.005, f is 3.5 and gap is 0, so the window is lit; near x = 0 the point falls
            // between two windows. The limit of 0.026 trims the outermost pair.
            float f = (p.x + 0.03f) / 0.01f;
            float gap = (f - std::floor(f) - 0.5f) * 0.01f;
            return std::max(std::max(std::fabs(p.y - 0.225f) - 0.004f, std::fabs(p.x) - 0.026f),
                            std::fabs(gap) - 0.003f);
        },
        windowlight));
    m.layers.push_back(canopy({0.0f, 0.17f}, {0.018f, 0.014f}));
    m.layers.push_back(body(
        [](vec2 p) {
            return sdbox(p, {0.0f, -0.33f}, {0.12f, 0.045f}, 0.015f);
        },
        0.024f, 0.03f, darkmetal, 0.04f));
    // Bells 0.052 wide at a spacing of 0.06 leave narrow gaps. They reach back to y = -0.396, past
    // the end of the engine block at -0.375.
    for (float x : {-0.09f, -0.03f, 0.03f, 0.09f})
        engine(m, {x, -0.376f}, {0.026f, 0.02f});
    navlights(m, {0.2f, -0.06f}, 0.005f);
    m.layers.push_back(light([](vec2 p) { return sdcircle(p, {0.0f, 0.385f}, 0.004f); }, rgb(1, 1, 1)));
    return m;
}

} // namespace

// Builds a new model on each call. Any number other than 0, 1 or 2, negative ones included, gives
// the cruiser.
hullmodel shipmodel(int model) {
    switch (model) {
    case 0:
        return fighter();
    case 1:
        return heavyfighter();
    case 2:
        return scout();
    default:
        return cruiser();
    }
}

} // namespace art
