// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An off-screen GL context for drawing tests: a hidden window of a fixed size with its context made
// current and the viewport covering it, on the program's private X server (addprivatexvfb). Under
// CI a missing context fails the test; elsewhere it is skipped. The drawing is read back from the
// back buffer before any swap (the front buffer reads as zeros on the software renderer).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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
