// SPDX-License-Identifier: GPL-3.0-or-later
// A floating-point RGBA picture that the generators paint into before it is written out.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

struct colour {
    float r = 0, g = 0, b = 0, a = 1;
};

inline colour operator+(colour p, colour q) {
    return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a};
}
inline colour operator*(colour p, float k) {
    return {p.r * k, p.g * k, p.b * k, p.a * k};
}
inline colour operator*(colour p, colour q) {
    return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
}
inline colour mix(colour p, colour q, float t) {
    return p * (1 - t) + q * t;
}
inline colour rgb(float r, float g, float b) {
    return {r, g, b, 1};
}
inline colour withalpha(colour p, float a) {
    return {p.r, p.g, p.b, a};
}

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

constexpr float pi = 3.14159265358979f;

// Rows are stored top row first, the way one looks at the picture; the writer turns them round
// for the file. Coordinates (x, y) with y = 0 at the top.
class imageclass {
  public:
    imageclass(int width, int height, colour fill = {0, 0, 0, 0})
        : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}

    int width() const { return w; }
    int height() const { return h; }
    colour& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    const colour& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }

    // Bilinear sample at texel-space coordinates (texel centres at +0.5), clamped at the border.
    colour sample(float x, float y) const;

    // Gives fully transparent texels the colour of their nearest visible neighbours, so linear
    // filtering and mipmaps do not pull a dark fringe into the edge of a non-premultiplied image.
    void bleedcolour(int passes = 16);

    // Halves the size with a 2 x 2 box filter (supersampled pictures are painted large first).
    imageclass halved() const;

  private:
    int w, h;
    std::vector<colour> px;
};

// A picture with 8-bit channels, the form every file takes.
struct bytesimage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // top row first, four bytes per pixel

    static bytesimage from(const imageclass& image);
};

} // namespace art
