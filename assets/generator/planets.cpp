// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/planets.h"

#include "assets/generator/noise.h"

#include <vector>

namespace art {

namespace {

vec3 scale(vec3 p, float k) {
    return {p.x * k, p.y * k, p.z * k};
}
float fbm(vec3 p, int octaves, uint32_t seed, float gain = 0.5f) {
    return fbm3(p.x, p.y, p.z, octaves, seed, gain);
}
float dot3(vec3 a, vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Relief shading for a height field laid out like the picture: light falls from the upper left
// of the map, and slopes are measured on the sphere (a degree of longitude shrinks towards the
// poles).
void shaderelief(imageclass& image, const std::vector<float>& height, float strength) {
    int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        float lat = (0.5f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h)) * pi;
        // The floor of 0.05 keeps the division below from blowing up in the rows next to the
        // poles.
        float across = std::max(0.05f, std::cos(lat));
        for (int x = 0; x < w; ++x) {
            auto at = [&](int i, int j) {
                // Columns wrap round, since the left and right edges meet on the sphere; rows stop
                // at the poles.
                return height[static_cast<size_t>(std::clamp(j, 0, h - 1)) * w + ((i % w) + w) % w];
            };
            float dx = (at(x + 1, y) - at(x - 1, y)) / across;
            float dy = at(x, y + 1) - at(x, y - 1);
            // Differences between neighbouring texels shrink as the picture grows, so the width
            // factor keeps the relief equally strong at any size, with 1024 as the reference.
            float k = std::clamp(1 + strength * (dy - dx) * static_cast<float>(w) / 1024.0f, 0.6f, 1.4f);
            colour& c = image.at(x, y);
            c = withalpha(c * k, c.a);
        }
    }
}

// Calls shade once per texel, row by row, with the sphere point at the texel's centre. The indices
// are passed too, so that a caller can fill its own arrays alongside the picture.
template <typename F> imageclass paintsphere(int width, int height, F shade) {
    imageclass out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            float t = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            out.at(x, y) = shade(spherepoint(s, t), x, y);
        }
    return out;
}

} // namespace

// Returns a unit vector with the poles on z: t = 0 is the south pole, t = 1 the north. s = 0 and s
// = 1 give the same point, so noise sampled there leaves no seam in the map.
vec3 spherepoint(float s, float t) {
    float lon = s * 2 * pi, lat = (t - 0.5f) * pi;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// The point is first displaced by three independent noise fields, which bends the outlines of the
// land. The ridge term peaks where its noise crosses zero, and it fades in only from e = 0.05 to
// 0.4, so low ground and sea floor stay free of it.
float oceanelevation(vec3 p) {
    vec3 warp = {fbm(scale(p, 1.3f), 4, 5), fbm(scale(p, 1.3f), 4, 6), fbm(scale(p, 1.3f), 4, 7)};
    vec3 q = {p.x + 0.35f * warp.x, p.y + 0.35f * warp.y, p.z + 0.35f * warp.z};
    float e = fbm(scale(q, 1.8f), 7, 1);
    float ridge = 1 - std::fabs(fbm(scale(q, 4.0f), 5, 2));
    return e + 0.25f * ridge * ridge * smoothstep(0.05f, 0.4f, e);
}

// land is the share of the texel covered by land, 0 to 1. height may be null; otherwise it
// receives the relief, which is 0 on open water.
colour oceanworld(vec3 p, float e, float land, float* height) {
    float moist = fbm(scale(p, 2.5f), 4, 3);
    float lat = std::fabs(p.z);
    // The sea and the land each as they are at their side of the coast, mixed by the land's share.
    float depth = clamp01((oceansea - std::min(e, oceansea)) / 0.6f);
    colour water = mix(rgb(0.10f, 0.36f, 0.52f), rgb(0.02f, 0.07f, 0.22f), std::pow(depth, 0.5f));
    float above = std::max(e, oceansea) - oceansea;
    float up = clamp01(above / 0.7f);
    colour low = mix(rgb(0.76f, 0.68f, 0.46f), rgb(0.20f, 0.42f, 0.16f), smoothstep(-0.3f, 0.2f, moist));
    low = mix(low, rgb(0.12f, 0.30f, 0.12f), smoothstep(0.2f, 0.6f, moist) * 0.7f);
    // lat is the sine of the latitude, so this sandy belt is centred near 25 degrees in both
    // hemispheres, its border shifted by the moisture.
    low = mix(rgb(0.82f, 0.72f, 0.50f), low, smoothstep(0.04f, 0.16f, std::fabs(lat - 0.42f) + 0.1f * moist));
    colour high = mix(rgb(0.40f, 0.33f, 0.24f), rgb(0.48f, 0.44f, 0.40f), up);
    colour ground = mix(low, high, smoothstep(0.2f, 0.6f, up));
    ground = mix(rgb(0.54f, 0.52f, 0.44f), ground, smoothstep(0.0f, 0.03f, above)); // beaches and shallows
    // Latitude lowers the snow line: snow starts at up = 0.86 on the equator, but at 0.62 where
    // lat is 0.8.
    ground = mix(ground, rgb(0.95f, 0.96f, 0.98f), smoothstep(0.86f, 0.97f, up + 0.3f * lat));
    colour c = mix(water, ground, land);
    float ice = smoothstep(0.90f, 0.93f, lat + 0.04f * fbm(scale(p, 6), 3, 4));
    c = mix(c, rgb(0.92f, 0.95f, 0.99f), ice);
    if (height)
        *height = std::max(up * land, ice * 0.2f);
    return c;
}

float clouds(vec3 p) {
    vec3 warp = {fbm(scale(p, 2), 3, 31), fbm(scale(p, 2), 3, 32), fbm(scale(p, 2), 3, 33)};
    // The larger factor on z squeezes the pattern from north to south, so the clouds stretch along
    // the latitudes.
    vec3 q = {p.x + 0.5f * warp.x, p.y + 0.5f * warp.y, p.z * 1.6f + 0.3f * warp.z};
    float d = fbm(scale(q, 3.2f), 6, 34, 0.55f);
    float lat = std::fabs(p.z);
    // Cloud belts at the equator and in the middle latitudes, dry bands between them.
    float belts = 0.15f * std::cos(lat * 11.0f);
    // The belts term peaks at lat 0 and about 0.57, and is lowest near 0.29, or roughly 17
    // degrees.
    float density = smoothstep(0.02f, 0.65f, d + belts);
    return lerp(density, 0.25f, smoothstep(0.82f, 0.995f, lat));
}

imageclass drawoceanworld(int width, int height) {
    std::vector<float> elevation(static_cast<size_t>(width) * height);
    // This pass only fills elevation; its picture is dropped. It must finish first, because the
    // coast below reads the heights of neighbouring texels.
    paintsphere(width, height, [&](vec3 p, int x, int y) {
        elevation[static_cast<size_t>(y) * width + x] = oceanelevation(p);
        return colour{};
    });
    auto at = [&](int x, int y) {
        return elevation[static_cast<size_t>(std::clamp(y, 0, height - 1)) * width +
                         ((x % width) + width) % width];
    };
    std::vector<float> relief(static_cast<size_t>(width) * height);
    imageclass out = paintsphere(width, height, [&](vec3 p, int x, int y) {
        // The land's share of the texel: its distance from the coast in texels, the height above
        // the sea over the height's slope, taken from 0.5 texels out to sea to 0.5 inland. A coast
        // drawn so is an edge at its true place between texels, not a step along them.
        float e = at(x, y);
        float dx = (at(x + 1, y) - at(x - 1, y)) / 2, dy = (at(x, y + 1) - at(x, y - 1)) / 2;
        // The lower limit prevents a division by zero on flat ground. With e 0.01 above the sea
        // and a slope of 0.04, the coast is 0.25 texels away and land becomes 0.75.
        float slope = std::max(std::sqrt(dx * dx + dy * dy), 1e-6f);
        float land = clamp01(0.5f + (e - oceansea) / slope);
        return oceanworld(p, e, land, &relief[static_cast<size_t>(y) * width + x]);
    });
    shaderelief(out, relief, 3.0f);
    return out;
}

paletteimage drawgasgiant(int width, int height) {
    paletteimage out;
    out.width = width;
    out.height = height;
    // The colour map is one ramp, from the rust of the storm through the brown belts to the
    // cream zones; the picture holds positions on that ramp.
    const colour stops[] = {rgb(0.50f, 0.18f, 0.09f), rgb(0.66f, 0.38f, 0.20f), rgb(0.80f, 0.62f, 0.42f),
                            rgb(0.90f, 0.82f, 0.66f), rgb(0.97f, 0.95f, 0.88f)};
    for (int i = 0; i < 256; ++i) {
        float f = static_cast<float>(i) / 255.0f * 4;
        // The limit of 3 matters for i = 255, where f is 4: the last pair of stops is then mixed
        // at 1 instead of reading past the array.
        int k = std::min(3, static_cast<int>(f));
        colour c = mix(stops[k], stops[k + 1], f - static_cast<float>(k));
        out.palette[3 * i] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255));
        out.palette[3 * i + 1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255));
        out.palette[3 * i + 2] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255));
    }
    out.index.resize(static_cast<size_t>(width) * height);
    const vec3 storm = spherepoint(0.3f, 0.5f - 22.0f / 180.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            float t = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            vec3 p = spherepoint(s, t);
            // Noise shifts the latitude before the bands are computed, so their borders ripple
            // instead of following straight circles.
            float lat =
                p.z + 0.05f * fbm(scale(p, 3), 4, 41) + 0.012f * fbm({p.x * 14, p.y * 14, p.z * 40}, 3, 42);
            float v = 0.55f + 0.25f * std::sin(lat * 13) + 0.15f * std::sin(lat * 29 + 1.3f) +
                      0.08f * std::sin(lat * 61);
            v += 0.06f * fbm({p.x * 6, p.y * 6, p.z * 30}, 4, 43);
            // The storm: an oval vortex, its swirl stirring the bands around it.
            float d = std::sqrt(std::max(0.0f, 2 - 2 * dot3(p, storm)));
            vec3 r = {p.x - storm.x, p.y - storm.y, p.z - storm.z};
            float dz = r.z * 2.2f;
            // Swaps the z part of the distance for one stretched 2.2 times, which flattens the
            // storm. The result is 1 at its edge, 0.16 from the centre along a parallel.
            float oval = std::sqrt(d * d - r.z * r.z + dz * dz) / 0.16f;
            if (oval < 1.6f) {
                float swirl = fbm({p.x * 20 + 3 * oval, p.y * 20, p.z * 20}, 3, 44);
                float inside = 1 - smoothstep(0.6f, 1.05f, oval);
                v = lerp(v, 0.08f + 0.12f * oval + 0.08f * swirl, inside);
                // A bright collar that rises across the edge and is back to zero at 1.5, so the
                // cut-off at 1.6 leaves no visible step.
                v += 0.15f * (1 - smoothstep(0.95f, 1.5f, oval)) * smoothstep(0.8f, 1.05f, oval);
            }
            out.index[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::lround(clamp01(v) * 255));
        }
    return out;
}

imageclass drawdesertworld(int width, int height) {
    // The fixed seed gives the same craters on every run. Adding or reordering draws in the loop
    // below changes all craters that follow.
    randomclass rng(2718);
    struct crater {
        vec3 centre;
        float radius;
    };
    std::vector<crater> craters;
    for (int i = 0; i < 140; ++i) {
        // The arc cosine offsets the crowding of rows at the poles: a draw of 0.25 gives t = 1/3,
        // or 30 degrees south, and a quarter of the sphere's area lies below that.
        float s = rng.uniform(), t = std::acos(1 - 2 * rng.uniform()) / pi; // even over the sphere
        // Cubing favours small craters: a draw of 0.5 gives a radius of about 0.031, while the
        // largest come close to 0.145.
        float r = 0.015f + 0.13f * std::pow(rng.uniform(), 3.0f);
        craters.push_back({spherepoint(s, t), r});
    }
    std::vector<float> relief(static_cast<size_t>(width) * height);
    imageclass out = paintsphere(width, height, [&](vec3 p, int x, int y) {
        float e = fbm(scale(p, 2.2f), 7, 61);
        float h = 0.5f + 0.3f * e;
        for (const crater& c : craters) {
            // Compares squared distances to skip the root for craters more than two radii away,
            // where the rim's bell curve has faded to practically nothing.
            float dd = 2 - 2 * dot3(p, c.centre);
            if (dd > 4 * c.radius * c.radius)
                continue;
            float d = std::sqrt(std::max(dd, 0.0f)) / c.radius;
            float bowl = d < 1 ? (d * d - 1) * 0.6f : 0;
            float rim = std::exp(-std::pow((d - 1) / 0.18f, 2.0f)) * 0.35f;
            // Craters with a radius under 0.125 are made shallower in proportion, so the smallest,
            // at 0.015, keep only 0.12 of the full depth.
            h += (bowl + rim) * std::min(1.0f, c.radius * 8);
        }
        relief[static_cast<size_t>(y) * width + x] = h * 0.25f;
        float dust = fbm(scale(p, 4), 5, 62);
        colour c =
            mix(rgb(0.42f, 0.17f, 0.09f), rgb(0.78f, 0.45f, 0.26f), smoothstep(-0.4f, 0.5f, e + 0.3f * dust));
        c = mix(c, rgb(0.30f, 0.22f, 0.20f), smoothstep(0.3f, 0.7f, -e) * 0.8f); // dark basalt plains
        c = mix(c, rgb(0.90f, 0.72f, 0.55f), smoothstep(0.25f, 0.6f, dust) * 0.35f);
        float frost = smoothstep(0.93f, 0.96f, std::fabs(p.z) + 0.03f * fbm(scale(p, 8), 3, 63));
        return mix(c, rgb(0.95f, 0.92f, 0.9f), frost);
    });
    // Shading comes last because it reads heights from neighbouring texels, which the painting
    // pass must have filled.
    shaderelief(out, relief, 4.0f);
    return out;
}

// The density becomes the alpha, and thick cloud is slightly greyed. Blue can reach 1.02, which
// bytesimage::from clamps when the picture is converted.
imageclass drawclouds(int width, int height) {
    return paintsphere(width, height, [](vec3 p, int, int) {
        float d = clouds(p);
        float shade = 1 - 0.18f * smoothstep(0.6f, 1.0f, d);
        return colour{shade, shade, shade * 1.02f, clamp01(d)};
    });
}

} // namespace art
