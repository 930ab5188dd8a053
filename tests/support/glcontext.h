// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An off-screen GL context for drawing tests: a hidden window of a fixed size with its context made
// current and the viewport covering it, on the program's private X server (addprivatexvfb). Under
// CI a missing context fails the test; elsewhere it is skipped. The drawing is read back from the
// back buffer before any swap (the front buffer reads as zeros on the software renderer).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/glx.h"
#include "tests/support/xvfb.h"

// Red, green, blue of the current context's back buffer, width x height from the lower left,
// bottom row first.
std::vector<uint8_t> readbackbuffer(int width, int height);

class glcontextfixture : public ::testing::Test {
  protected:
    static constexpr int width = 320, height = 240;

    void SetUp() override;
    void TearDown() override { context.reset(); }

    // Red, green, blue of the drawing, bottom row first.
    std::vector<uint8_t> readback() { return readbackbuffer(width, height); }
    // One pixel of a readback, counted from the top-left like the screen.
    static std::array<int, 3> pixel(const std::vector<uint8_t>& rgb, int x, int y);

    std::unique_ptr<glcontextclass> context;
};

// The bound texture read at its nearest texel and clamped to its own edge texels. An image of plain
// colours then gives every pixel a drawing covers exactly one texel's colour; the game's linear
// filter, mipmaps and clamp to a black border shade the edges of small quads instead.
inline void samplenearest() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The colour, red, green, blue from 0 to 255, that a drawing should show at the point (x, y) of a
// plane in eye coordinates.
using colourat = std::function<std::array<int, 3>(double x, double y)>;

// Every pixel of a drawing read back (bottom row first, width x height, under the game's
// perspective of 45 degrees at 4/3) against the colour expected at the point of the plane at depth
// z under its centre. A pixel whose expectation changes within a fiftieth of a pixel of its centre
// lies on an edge, where the rasteriser may take it either way, and is left out; every other pixel
// must be within tolerance of its colour in each channel. The pixels must be expected in two
// colours at least, so that a drawing of nothing over a blank expectation never passes.
::testing::AssertionResult drawnas(const std::vector<uint8_t>& rgb, int width, int height, double z,
                                   const colourat& expected, int tolerance = 0);
