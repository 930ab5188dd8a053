// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's own deterministic randomness: a seeded sequence and lattice noise. Nothing
// here draws from the game's random source, so the pictures are the same on every build and run.
#pragma once

#include <cstdint>

namespace art {

// SplitMix64: a small, well-mixed sequence from a fixed seed.
class randomclass {
  public:
    explicit randomclass(uint64_t seed) : state(seed) {}
    uint64_t next();
    float uniform() { return static_cast<float>(next() >> 40) / 16777216.0f; } // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

  private:
    uint64_t state;
};

// Gradient noise, about -1 to 1. The seed picks an independent field.
float noise3(float x, float y, float z, uint32_t seed);

// Gradient noise in the plane that repeats every px cells along x and py cells along y, for
// pictures that tile.
float noise2periodic(float x, float y, int px, int py, uint32_t seed);

// Sums of octaves (each twice the frequency and `gain` times the amplitude), about -1 to 1.
float fbm3(float x, float y, float z, int octaves, uint32_t seed, float gain = 0.5f);
float fbm2periodic(float x, float y, int px, int py, int octaves, uint32_t seed, float gain = 0.5f);

// Distance to the nearest of the jittered points of a periodic cell grid (cells of size 1,
// period px by py), and that point's own random value in [0, 1).
struct cellhit {
    float distance;
    float second; // distance to the second-nearest point
    float value;
};
cellhit cells2periodic(float x, float y, int px, int py, uint32_t seed);

// 32-bit integer hash, for one-off random values at lattice points.
uint32_t hash32(uint32_t x);
float hashunit(int x, int y, int z, uint32_t seed); // [0, 1)

} // namespace art
