// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/space.h"

#include "assets/generator/font.h"
#include "assets/generator/noise.h"
#include "assets/generator/planets.h"

namespace art {

namespace {

colour startint(float temperature) {
    // From hot blue-white through white and yellow to cool orange.
    const colour tints[] = {rgb(0.65f, 0.78f, 1.0f), rgb(1, 1, 1), rgb(1.0f, 0.92f, 0.75f),
                            rgb(1.0f, 0.72f, 0.5f)};
    // The index stops at 2 so that temperature 1 mixes the last two tints fully towards the last
    // instead of reading past the array. At 0.5, f is 1.5, halfway from the second tint to the
    // third.
    float f = clamp01(temperature) * 3;
    int k = std::min(2, static_cast<int>(f));
    return mix(tints[k], tints[k + 1], f - static_cast<float>(k));
}

// Adds a star: a small Gaussian point, and for bright stars a halo and four spikes. With wrap,
// a star near an edge continues on the opposite edge.
void addstar(imageclass& image, float cx, float cy, float brightness, float sigma, colour tint, bool wrap) {
    int w = image.width(), h = image.height();
    // An ordinary star reaches at most 0.12 + 1.1 + 0.35 = 1.57 and a chosen one has at least 1.6,
    // so this threshold separates them. Changes to the formula in scatterstars must keep that gap.
    bool big = brightness > 1.58f; // only the few stars chosen to be bright
    // Bright stars need a wider square because the halo and spikes fade far more slowly than the
    // Gaussian point.
    int reach = static_cast<int>(std::ceil(big ? sigma * 18 : sigma * 4));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            int x = static_cast<int>(std::floor(cx)) + dx, y = static_cast<int>(std::floor(cy)) + dy;
            if (wrap) {
                // The remainder of a negative number is negative in C++, hence the second step:
                // with w = 512, x = -3 becomes 509.
                x = ((x % w) + w) % w;
                y = ((y % h) + h) % h;
            } else if (x < 0 || y < 0 || x >= w || y >= h) {
                continue;
            }
            // Measured from the position before wrapping; the wrapped x would put the far part of
            // the star a whole picture away and leave it dark.
            float fx = std::floor(cx) + static_cast<float>(dx) + 0.5f - cx,
                  fy = std::floor(cy) + static_cast<float>(dy) + 0.5f - cy;
            float r2 = fx * fx + fy * fy;
            float v = brightness * std::exp(-r2 / (2 * sigma * sigma));
            if (big) {
                v += 0.12f * brightness * std::exp(-std::sqrt(r2) / (sigma * 3));
                float spike =
                    std::exp(-std::fabs(fx) / (sigma * 0.5f)) * std::exp(-std::fabs(fy) / (sigma * 6)) +
                    std::exp(-std::fabs(fy) / (sigma * 0.5f)) * std::exp(-std::fabs(fx) / (sigma * 6));
                v += 0.35f * brightness * spike;
            }
            colour& c = image.at(x, y);
            c = withalpha(c + tint * v, 1);
        }
}

void scatterstars(imageclass& image, uint64_t seed, int count, bool wrap) {
    // One generator feeds every star in a fixed order, so adding or removing a draw changes all
    // the stars after it.
    randomclass rng(seed);
    // The count is meant for a picture of 1024 by 1024. At 512 by 512 the area is a quarter, and
    // 4200 becomes 1050 stars.
    float area = static_cast<float>(image.width()) * static_cast<float>(image.height()) / (1024.0f * 1024.0f);
    int n = static_cast<int>(static_cast<float>(count) * area);
    for (int i = 0; i < n; ++i) {
        float x = rng.uniform() * static_cast<float>(image.width()),
              y = rng.uniform() * static_cast<float>(image.height());
        // Many faint stars, few bright ones.
        float m = rng.uniform();
        float brightness = 0.12f + 1.1f * std::pow(m, 9.0f) + 0.35f * std::pow(m, 2.0f);
        if (i % 400 == 0)
            brightness = 1.6f + rng.uniform();
        float sigma = 0.45f + 0.5f * std::pow(m, 4.0f);
        addstar(image, x, y, brightness, sigma, startint(rng.uniform()), wrap);
    }
}

} // namespace

imageclass drawstarfield(int size) {
    imageclass out(size, size, {0, 0, 0, 1});
    // The picture spans a whole number of noise periods, which makes it tile. The warp has the
    // same period, so the displaced noise repeats too, and the hue halves both its coordinates and
    // its period. An odd period would break that halving.
    const int period = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * period;
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * period;
            float warp = fbm2periodic(u, v, period, period, 3, 81);
            float n = fbm2periodic(u + 0.7f * warp, v - 0.5f * warp, period, period, 6, 82);
            float hue = fbm2periodic(u * 0.5f, v * 0.5f, period / 2, period / 2, 2, 83);
            // Noise at or below zero gives no gas at all, which leaves dark gaps; the power thins
            // the faint parts further.
            float gas = std::pow(smoothstep(0.0f, 0.9f, n), 1.8f);
            colour c = mix(rgb(0.05f, 0.06f, 0.16f), rgb(0.16f, 0.05f, 0.18f), smoothstep(-0.4f, 0.4f, hue));
            c = mix(c, rgb(0.04f, 0.13f, 0.16f), smoothstep(0.2f, 0.7f, -hue));
            out.at(x, y) = withalpha(rgb(0.004f, 0.005f, 0.012f) + c * (gas * 1.2f), 1);
        }
    scatterstars(out, 4242, 4200, true);
    return out;
}

imageclass drawlogon(int size) {
    float n = static_cast<float>(size);
    imageclass out(size, size, {0, 0, 0, 1});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            float neb = std::pow(smoothstep(0.0f, 1.0f, fbm3(u * 3, v * 3, 0.5f, 6, 91)), 1.5f);
            float glowside = smoothstep(0.2f, 1.0f, u) * (1 - smoothstep(0.1f, 0.75f, v));
            colour c = mix(rgb(0.10f, 0.05f, 0.22f), rgb(0.05f, 0.16f, 0.3f), u);
            out.at(x, y) = withalpha(rgb(0.006f, 0.006f, 0.014f) + c * (neb * (0.35f + 1.1f * glowside)), 1);
        }
    scatterstars(out, 777, 2600, false);

    // The planet: an orthographic view of the ocean world, lit from behind its upper right rim.
    const float cx = 0.42f * n, cy = 2.05f * n, radius = 1.36f * n;
    const vec3 sun = {0.38f, 0.5f, -0.78f};
    float sl = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = (static_cast<float>(x) + 0.5f - cx) / radius,
                  py = (cy - static_cast<float>(y) - 0.5f) / radius;
            float r2 = px * px + py * py;
            float r = std::sqrt(r2);
            colour& c = out.at(x, y);
            if (r2 < 1) {
                float pz = std::sqrt(1 - r2);
                float light = std::max(0.0f, (px * sun.x + py * sun.y + pz * sun.z) / sl);
                // Turn the globe so the view looks at a coastline near the top of the rim.
                vec3 q = {px, pz * 0.8f - py * 0.6f, pz * 0.6f + py * 0.8f};
                float e = oceanelevation(q);
                colour ground = oceanworld(q, e, e < oceansea ? 0 : 1);
                float cloud = clouds(q);
                ground = mix(ground, rgb(1, 1, 1), cloud * 0.8f);
                float rim = std::pow(1 - pz, 2.5f);
                colour lit =
                    ground * (0.02f + 1.3f * light) + rgb(0.3f, 0.55f, 1.0f) * (rim * (0.08f + 2.5f * light));
                float edge = clamp01((1 - r) * radius);
                c = withalpha(mix(c, lit, edge), 1);
            } else {
                // The atmosphere's glow beyond the rim, strongest towards the sun.
                float toward = std::max(0.0f, (px * sun.x + py * sun.y) / (r * sl));
                float halo = std::exp(-(r - 1) * radius / (0.018f * n)) * (0.15f + 0.85f * toward * toward);
                c = withalpha(c + rgb(0.35f, 0.6f, 1.0f) * halo, 1);
            }
        }
    // The sun itself, just rising over the rim, with a long horizontal flare.
    float sx = 0.72f * n, sy = cy - std::sqrt(radius * radius - (sx - cx) * (sx - cx)) - 0.008f * n;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) - sx, dy = static_cast<float>(y) - sy;
            float d = std::sqrt(dx * dx + dy * dy) / n;
            float v = std::exp(-d / 0.012f) * 1.5f + std::exp(-d / 0.06f) * 0.35f;
            v += std::exp(-std::fabs(dy) / (0.003f * n)) * std::exp(-std::fabs(dx) / (0.25f * n)) * 0.6f;
            colour& c = out.at(x, y);
            c = withalpha(c + rgb(1.0f, 0.9f, 0.75f) * v, 1);
        }

    // The title, with a soft blue glow behind silver letters.
    std::vector<float> title =
        textcoverage("CORVANE", "DejaVu Sans:bold", 0.13f * n, size, size, 0.5f * n, 0.29f * n);
    std::vector<float> haze(title.size());
    int blur = static_cast<int>(0.012f * n);
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<float>& from = pass == 0 ? title : haze;
        std::vector<float> to(title.size());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float sum = 0;
                int count = 0;
                for (int k = -blur; k <= blur; ++k) {
                    int xx = pass == 0 ? x + k : x, yy = pass == 0 ? y : y + k;
                    if (xx < 0 || yy < 0 || xx >= size || yy >= size)
                        continue;
                    sum += from[static_cast<size_t>(yy) * size + xx];
                    ++count;
                }
                to[static_cast<size_t>(y) * size + x] = sum / static_cast<float>(count);
            }
        haze = to;
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            size_t i = static_cast<size_t>(y) * size + x;
            colour& c = out.at(x, y);
            float sheen = 0.75f + 0.25f * (1 - static_cast<float>(y) / n / 0.3f);
            colour letter = mix(rgb(0.75f, 0.82f, 0.92f), rgb(1, 1, 1), clamp01(sheen));
            c = withalpha(c + rgb(0.2f, 0.45f, 1.0f) * (haze[i] * 0.9f), 1);
            c = withalpha(mix(c, letter, title[i]), 1);
        }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            colour& c = out.at(x, y);
            c = {std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), 1};
        }
    return out;
}

} // namespace art
