// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/hullmodel.h"

#include "assets/generator/noise.h"

namespace art {

namespace {

struct surfacepoint {
    colour albedo = {0, 0, 0, 0};
    float height = 0, specular = 0, glow = 0, coverage = 0;
};

float seam(float v, float spacing, float width) {
    float f = v / spacing - std::floor(v / spacing);
    float d = std::min(f, 1 - f) * spacing;
    return 1 - smoothstep(0, width, d);
}

surfacepoint evaluate(const hullmodel& model, vec2 p, float texel) {
    surfacepoint s;
    float grime = 0.9f + 0.1f * fbm3(p.x * 60, p.y * 60, 0.5f, 4, model.seed);
    for (const hulllayer& layer : model.layers) {
        float d = layer.shape(p);
        float c = clamp01(0.5f - d / texel);
        if (c <= 0)
            continue;
        colour paint = layer.albedo;
        if (layer.panels > 0) {
            float line = std::max(seam(p.x + 0.5f, layer.panels * 0.7f, texel * 0.6f),
                                  seam(p.y + 0.5f, layer.panels, texel * 0.6f));
            paint = paint * (1 - 0.35f * line);
            s.height -= 0.0006f * line * c;
        }
        paint = paint * (layer.glow > 0 ? 1.0f : grime);
        s.albedo = withalpha(mix(s.albedo, paint, c), 1);
        s.specular = lerp(s.specular, layer.specular, c);
        s.glow = lerp(s.glow, layer.glow, c);
        if (layer.paintonly)
            continue;
        float inside = clamp01(-d / layer.bevel);
        float rise = layer.dome ? std::sqrt(1 - (1 - inside) * (1 - inside)) : smoothstep(0, 1, inside);
        s.height += layer.height * rise * c;
        s.coverage = s.coverage + c * (1 - s.coverage);
    }
    return s;
}

// The whole surface at one resolution, with normals from the height field in world units.
struct surface {
    int w, h;
    std::vector<surfacepoint> points;
    std::vector<float> nx, ny, nz;
    std::vector<float> occlusion; // 1 in the open, less where higher parts stand close by
};

// Box blur of one row or column at a time, clamped at the picture's edges.
std::vector<float> blurred(const std::vector<float>& in, int w, int h, int radius, bool rows) {
    std::vector<float> out(in.size());
    int n = rows ? w : h, lines = rows ? h : w;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int k) {
            k = std::clamp(k, 0, n - 1);
            return in[rows ? static_cast<size_t>(line) * w + k : static_cast<size_t>(k) * w + line];
        };
        float sum = 0;
        for (int k = -radius; k <= radius; ++k)
            sum += at(k);
        for (int k = 0; k < n; ++k) {
            out[rows ? static_cast<size_t>(line) * w + k : static_cast<size_t>(k) * w + line] =
                sum / static_cast<float>(2 * radius + 1);
            sum += at(k + radius + 1) - at(k - radius);
        }
    }
    return out;
}

surface sample(const hullmodel& model, int w, int h) {
    surface out{w, h, {}, {}, {}, {}, {}};
    float texel = 2 * model.halfwidth / static_cast<float>(w);
    float sx = 2 * model.halfwidth / static_cast<float>(w), sy = 2 * model.halfheight / static_cast<float>(h);
    out.points.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            vec2 p{-model.halfwidth + (static_cast<float>(x) + 0.5f) * sx,
                   model.halfheight - (static_cast<float>(y) + 0.5f) * sy};
            out.points[static_cast<size_t>(y) * w + x] = evaluate(model, p, texel);
        }
    out.nx.resize(out.points.size());
    out.ny.resize(out.points.size());
    out.nz.resize(out.points.size());
    auto height = [&](int x, int y) {
        return out.points[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)].height;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (height(x + 1, y) - height(x - 1, y)) / (2 * sx);
            float dy = (height(x, y - 1) - height(x, y + 1)) / (2 * sy); // world y grows upwards
            float len = std::sqrt(dx * dx + dy * dy + 1);
            size_t i = static_cast<size_t>(y) * w + x;
            out.nx[i] = -dx / len;
            out.ny[i] = -dy / len;
            out.nz[i] = 1 / len;
        }
    // Contact shadows: a texel lower than the mean height around it lies in the lee of a
    // higher part (a wing root beside the fuselage, a panel beside a tower).
    std::vector<float> heights(out.points.size());
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = out.points[i].height;
    int radius = std::max(1, static_cast<int>(0.008f / sx));
    std::vector<float> around = blurred(blurred(heights, w, h, radius, true), w, h, radius, false);
    out.occlusion.resize(heights.size());
    for (size_t i = 0; i < heights.size(); ++i)
        out.occlusion[i] = clamp01(1 - std::max(0.0f, around[i] - heights[i]) * 45);
    return out;
}

} // namespace

imageclass drawhull(const hullmodel& model, int width, int height) {
    surface s = sample(model, width, height);
    imageclass out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            const surfacepoint& p = s.points[i];
            if (p.coverage <= 0)
                continue;
            // Ambient light from all round the sky: faces turned towards the viewer are lit most,
            // steep flanks fall off, so the hull keeps its form before any light map is added.
            float ambient = 0.42f + 0.2f * s.nz[i] * s.nz[i] + 0.05f * s.ny[i];
            colour lit = p.albedo * (ambient * s.occlusion[i]);
            colour c = mix(lit, p.albedo, p.glow);
            out.at(x, y) = withalpha(c, p.coverage);
        }
    out.bleedcolour();
    return out;
}

imageclass drawlightmap(const hullmodel& model, int width, int height) {
    surface s = sample(model, width, height);
    imageclass out(2 * width, 2 * height, {0, 0, 0, 1});
    // The sun stands at the top of the screen, 35 degrees above the plane. In the hull's own
    // frame it comes from the nose when the ship points up, from the right flank when it points
    // left, from the tail when it points down and from the left flank when it points right.
    const vec2 towards[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const int quarterx[4] = {0, 1, 0, 1}, quartery[4] = {0, 0, 1, 1};
    const float elevation = 35 * pi / 180;
    const colour sun = rgb(1.0f, 0.94f, 0.84f);
    for (int q = 0; q < 4; ++q) {
        float lx = towards[q].x * std::cos(elevation), ly = towards[q].y * std::cos(elevation),
              lz = std::sin(elevation);
        // Blinn half-vector with the viewer straight above.
        float hx = lx, hy = ly, hz = lz + 1;
        float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
        hx /= hl;
        hy /= hl;
        hz /= hl;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                size_t i = static_cast<size_t>(y) * width + x;
                const surfacepoint& p = s.points[i];
                if (p.coverage <= 0)
                    continue;
                float diffuse = std::max(0.0f, s.nx[i] * lx + s.ny[i] * ly + s.nz[i] * lz);
                float facing = std::max(0.0f, s.nx[i] * hx + s.ny[i] * hy + s.nz[i] * hz);
                float shine = p.specular * std::pow(facing, 40.0f) * 1.6f;
                float open = std::sqrt(s.occlusion[i]);
                colour c = (p.albedo * (diffuse * 1.1f * open) + rgb(shine, shine, shine) * open) * sun;
                c = c * ((1 - p.glow) * p.coverage);
                out.at(quarterx[q] * width + x, quartery[q] * height + y) = withalpha(c, 1);
            }
    }
    return out;
}

} // namespace art
