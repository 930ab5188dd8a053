// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/panels.h"

#include "assets/generator/noise.h"
#include "assets/generator/shapes.h"

#include <functional>

namespace art {

namespace {

const colour glassfill = {0.04f, 0.08f, 0.15f, 0.62f};
const colour edge = {0.45f, 0.82f, 1.0f, 0.95f};
const colour dim = {0.30f, 0.55f, 0.75f, 0.5f};

// Paints a picture whose texels cover the screen rectangle [-hw, hw] x [-hh, hh]; inset is the
// share of the picture cut off at each side by the texture coordinates it is drawn with (0.02 for
// the systems panel), so a unit lands where the quad shows it. shade(p, texel) gives the colour.
imageclass paintunits(int width, int height, float hw, float hh, float inset,
                      const std::function<colour(vec2, float)>& shade) {
    imageclass out(width, height);
    float span = 1 - 2 * inset;
    float texel = 2 * hw / (static_cast<float>(width) * span);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            float t = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            vec2 p{(s - 0.5f) / span * 2 * hw, (t - 0.5f) / span * 2 * hh};
            out.at(x, y) = shade(p, texel);
        }
    out.bleedcolour();
    return out;
}

float fill(float d, float texel) {
    return clamp01(0.5f - d / texel);
}
float line(float d, float halfwidth, float texel) {
    return clamp01(0.5f - (std::fabs(d) - halfwidth) / texel);
}
float glow(float d, float reach) {
    return d > 0 ? std::exp(-d / reach) : 0.0f;
}

// Lays colour c with coverage k over what is below (alpha compositing of non-premultiplied colour).
colour over(colour below, colour c, float k) {
    float a = c.a * k;
    float outa = a + below.a * (1 - a);
    if (outa <= 0)
        return {c.r, c.g, c.b, 0};
    colour mixed = (withalpha(c, 1) * a + withalpha(below, 1) * (below.a * (1 - a))) * (1 / outa);
    return withalpha(mixed, outa);
}

float chamferbox(vec2 p, vec2 half, float cut) {
    float box = sdbox(p, {0, 0}, half);
    float corner = (std::fabs(p.x) + std::fabs(p.y) - (half.x + half.y - cut)) * 0.7071f;
    return std::max(box, corner);
}

// Glass of a panel: a dark fill, lighter towards the top, with fine horizontal scan lines.
colour glasstone(vec2 p, float top, float bottom) {
    float t = clamp01((p.y - bottom) / (top - bottom));
    colour c = glassfill;
    c = c * (0.8f + 0.4f * t);
    c.a = glassfill.a * (0.85f + 0.15f * t);
    float scan = 0.5f + 0.5f * std::sin(p.y * 2 * pi / 0.006f);
    return withalpha(c * (0.95f + 0.05f * scan), c.a);
}

} // namespace

imageclass drawflightpanel(int size) {
    const float h = 0.17f;
    return paintunits(size, size, h, h, 0, [&](vec2 p, float texel) {
        float d = chamferbox(p, {h - 0.008f, h - 0.008f}, 0.03f);
        colour c{edge.r, edge.g, edge.b, 0};
        c = over(c, edge, 0.35f * glow(d, 0.004f));
        if (d < texel) {
            colour g = glasstone(p, h, -h);
            // A title strip along the top, and darker wells behind the labels.
            if (p.y > 0.148f)
                g = withalpha(g * 1.6f, g.a + 0.1f);
            if (p.x > -0.158f && p.x < -0.102f && p.y < 0.142f && p.y > -0.102f)
                g = withalpha(g * 0.6f, g.a + 0.08f);
            c = over(c, g, fill(d, texel));
        }
        for (float y = 0.14f; y > -0.11f; y -= 0.04f)
            if (std::fabs(p.x) < 0.15f)
                c = over(c, dim, 0.45f * line(p.y - y, 0.0006f, texel));
        c = over(c, edge, line(p.y - 0.146f, 0.0008f, texel) * (std::fabs(p.x) < 0.145f ? 1.0f : 0.0f));
        // Segmented gauge ticks in the free strip at the bottom.
        if (p.y < -0.115f && p.y > -0.14f && std::fabs(p.x) < 0.14f) {
            float f = (p.x + 0.14f) / 0.0175f;
            float gap = std::fabs(f - std::floor(f) - 0.5f) * 0.0175f;
            float tick =
                clamp01(0.5f - (gap - 0.006f) / texel) * fill(std::fabs(p.y + 0.1275f) - 0.006f, texel);
            c = over(c, dim, 0.7f * tick * (0.4f + 0.6f * (p.x + 0.14f) / 0.28f));
        }
        c = over(c, edge, line(d, 0.0014f, texel));
        return c;
    });
}

namespace {

// The band both systems-panel pieces share: the glass, its rims and the row stripes, so the end
// pieces and the middle join without a seam.
const float bandhalf = 0.115f;

colour systemsband(vec2 p, float texel, float d) {
    colour c{edge.r, edge.g, edge.b, 0};
    c = over(c, edge, 0.35f * glow(d, 0.004f));
    if (d < texel) {
        colour g = glasstone(p, bandhalf, -bandhalf);
        for (int k = 0; k < 5; ++k) {
            float row = -0.09f + 0.043f * static_cast<float>(k);
            if (k % 2 == 0 && std::fabs(p.y - row) < 0.0215f)
                g = withalpha(g * 1.35f, g.a + 0.04f);
        }
        c = over(c, g, fill(d, texel));
    }
    return c;
}

} // namespace

imageclass drawsystemsend(int width, int height) {
    const float hw = 0.04f, hh = 0.123f;
    return paintunits(width, height, hw, hh, 0.02f, [&](vec2 p, float texel) {
        // Open on the right, where the middle piece continues; a chamfered cap on the left.
        vec2 q{p.x - 0.06f, p.y};
        float d = chamferbox(q, {0.1f - 0.004f, bandhalf}, 0.025f);
        colour c = systemsband(p, texel, d);
        // A well for the system letter of each row, centred where the letters are drawn.
        for (int k = 0; k < 5; ++k) {
            float row = -0.09f + 0.043f * static_cast<float>(k);
            float w = sdbox(p, {0, row}, {0.019f, 0.0175f}, 0.005f);
            c = over(c, {0.01f, 0.02f, 0.05f, 0.5f}, fill(w, texel));
            c = over(c, dim, 0.8f * line(w, 0.0006f, texel));
        }
        c = over(c, edge, line(d, 0.0014f, texel));
        return c;
    });
}

imageclass drawsystemsmiddle(int width, int height) {
    const float hw = 0.62f, hh = 0.123f;
    return paintunits(width, height, hw, hh, 0.02f, [&](vec2 p, float texel) {
        float d = std::fabs(p.y) - bandhalf;
        colour c = systemsband(p, texel, d);
        // Dividers between the seven columns, each column starting with its label.
        for (int i = 1; i < 7; ++i) {
            float x = -0.61f + 0.19f * static_cast<float>(i) - 0.028f;
            c = over(c, dim, 0.8f * line(p.x - x, 0.0007f, texel) * (std::fabs(p.y) < 0.105f ? 1.0f : 0.0f));
        }
        for (int i = 0; i < 7; ++i) {
            float x = -0.61f + 0.19f * static_cast<float>(i);
            float label = sdbox(p, {x + 0.02f, 0}, {0.04f, 0.108f}, 0.004f);
            c = over(c, {0.0f, 0.01f, 0.03f, 0.22f}, fill(label, texel));
        }
        c = over(c, edge, line(d, 0.0014f, texel));
        return c;
    });
}

imageclass drawhighlight(int width, int height) {
    const float hw = 0.25f, hh = 0.025f;
    return paintunits(width, height, hw, hh, 0, [&](vec2 p, float texel) {
        float d = sdbox(p, {0, 0}, {hw - 0.004f, hh - 0.004f}, 0.008f);
        colour c{edge.r, edge.g, edge.b, 0};
        c = over(c, edge, 0.5f * glow(d, 0.003f));
        // A translucent fill that brightens towards the left end, where the entry's text starts.
        float along = clamp01((p.x + hw) / (2 * hw));
        colour body{0.25f, 0.6f, 0.9f, 0.34f - 0.16f * along};
        c = over(c, body, fill(d, texel));
        c = over(c, edge, line(d, 0.0012f, texel));
        float marker = sdpolygon(p, {{-hw + 0.01f, 0.012f}, {-hw + 0.022f, 0.0f}, {-hw + 0.01f, -0.012f}});
        c = over(c, {1, 1, 1, 1}, fill(marker, texel));
        return c;
    });
}

} // namespace art
