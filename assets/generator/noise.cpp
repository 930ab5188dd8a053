// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/noise.h"

#include <cmath>

namespace art {

// Only the additive step is stored; the mixing works on a copy. The n-th value therefore depends
// on the seed and n alone, and an extra draw shifts all later ones.
uint64_t randomclass::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Each step can be undone, so different inputs never share a result. Zero maps to zero.
uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352DU;
    x ^= x >> 15;
    x *= 0x846CA68BU;
    x ^= x >> 16;
    return x;
}

namespace {

// The coordinates are hashed in a chain, not summed, so swapping x and y gives a different value.
// Casting to unsigned makes negative coordinates wrap in a defined way.
uint32_t latticehash(int x, int y, int z, uint32_t seed) {
    uint32_t h = hash32(static_cast<uint32_t>(x) + 0x9E3779B9U * seed);
    h = hash32(h ^ (static_cast<uint32_t>(y) * 0x85EBCA6BU));
    return hash32(h ^ (static_cast<uint32_t>(z) * 0xC2B2AE35U));
}

// The first and second derivatives are zero at t = 0 and t = 1, so neighbouring cells join without
// a visible crease.
float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// One of twelve edge directions of a cube, as in improved Perlin noise.
float grad3(uint32_t h, float x, float y, float z) {
    switch (h % 12) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x + z;
    case 5:
        return -x + z;
    case 6:
        return x - z;
    case 7:
        return -x - z;
    case 8:
        return y + z;
    case 9:
        return -y + z;
    case 10:
        return y - z;
    default:
        return -y - z;
    }
}

float grad2(uint32_t h, float x, float y) {
    float a = static_cast<float>(h & 0xFFFF) / 65536.0f * 6.2831853f;
    return std::cos(a) * x + std::sin(a) * y;
}

// The remainder of a negative number is negative in C++, hence the second step: -1 with period 4
// gives -1, then 3. The period must be positive.
int wrap(int v, int period) {
    return ((v % period) + period) % period;
}

} // namespace

// Keeps the top 24 bits, which a float holds exactly. Converting all 32 could round up to 1.0 and
// break the half-open range.
float hashunit(int x, int y, int z, uint32_t seed) {
    return static_cast<float>(latticehash(x, y, z, seed) >> 8) / 16777216.0f;
}

float noise3(float x, float y, float z, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y)),
        z0 = static_cast<int>(std::floor(z));
    float fx = x - x0, fy = y - y0, fz = z - z0;
    float u = fade(fx), v = fade(fy), w = fade(fz);
    // Dots a corner's gradient with the offset from that corner, so the noise is zero at every
    // lattice point.
    auto g = [&](int i, int j, int k) {
        return grad3(latticehash(x0 + i, y0 + j, z0 + k, seed), fx - i, fy - j, fz - k);
    };
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float x00 = lerp(g(0, 0, 0), g(1, 0, 0), u), x10 = lerp(g(0, 1, 0), g(1, 1, 0), u);
    float x01 = lerp(g(0, 0, 1), g(1, 0, 1), u), x11 = lerp(g(0, 1, 1), g(1, 1, 1), u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

float noise2periodic(float x, float y, int px, int py, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    float u = fade(fx), v = fade(fy);
    // Only the hashed coordinates wrap; the offsets stay unwrapped, so the field continues
    // smoothly across the period.
    auto g = [&](int i, int j) {
        return grad2(latticehash(wrap(x0 + i, px), wrap(y0 + j, py), 0, seed), fx - i, fy - j);
    };
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    return 1.4f * lerp(lerp(g(0, 0), g(1, 0), u), lerp(g(0, 1), g(1, 1), u), v);
}

// Dividing by the summed amplitudes keeps the range independent of the octave count, which must be
// at least 1. The factor 2.03 keeps the octaves' lattice points, where the noise is zero, from
// lining up.
float fbm3(float x, float y, float z, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise3(x, y, z, seed + static_cast<uint32_t>(i) * 101);
        norm += amp;
        amp *= gain;
        x *= 2.03f;
        y *= 2.03f;
        z *= 2.03f;
    }
    return sum / norm * 1.6f;
}

// Here the factor must be exactly 2, with the periods doubled alongside, so that every octave
// repeats over the same stretch of the picture.
float fbm2periodic(float x, float y, int px, int py, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise2periodic(x, y, px, py, seed + static_cast<uint32_t>(i) * 101);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        px *= 2;
        py *= 2;
    }
    return sum / norm * 1.4f;
}

cellhit cells2periodic(float x, float y, int px, int py, uint32_t seed) {
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    cellhit best{1e9f, 1e9f, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = wrap(cx + i, px), gy = wrap(cy + j, py);
            float ox = hashunit(gx, gy, 1, seed), oy = hashunit(gx, gy, 2, seed);
            // The point is chosen by the wrapped cell but placed in the unwrapped one, so
            // distances stay right across the tile's border.
            float dx = cx + i + ox - x, dy = cy + j + oy - y;
            float d = std::sqrt(dx * dx + dy * dy);
            // The former nearest point becomes the second-nearest before it is replaced.
            if (d < best.distance) {
                best.second = best.distance;
                best.distance = d;
                best.value = hashunit(gx, gy, 3, seed);
            } else if (d < best.second) {
                best.second = d;
            }
        }
    return best;
}

} // namespace art
