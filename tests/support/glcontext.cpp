// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/glcontext.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <string>

// Gives a drawing test its GL context, reads the back buffer into bytes and judges them against
// expected colours. The bytes hold three channels per pixel without padding, bottom row first, and
// both pixel and drawnas index them on that footing.
void glcontextfixture::SetUp() {
    context = std::make_unique<glcontextclass>(width, height);
    const char* display = std::getenv("DISPLAY");
    // The macro returns from SetUp when the context is not valid, so makecurrent is never tried on
    // it.
    CORVANE_REQUIRE(context->valid(), std::string("a GL context on ") + (display ? display : "no display"));
    ASSERT_TRUE(context->makecurrent());
    glViewport(0, 0, width, height);
}

std::vector<uint8_t> readbackbuffer(int width, int height) {
    glFinish();
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    glReadBuffer(GL_BACK);
    // The default alignment of 4 pads rows: a width of 5 would take 16 bytes a row instead of 15
    // and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

std::array<int, 3> glcontextfixture::pixel(const std::vector<uint8_t>& rgb, int x, int y) {
    // Turns the row over: y = 0 at a height of 240 reads row 239, the last one stored.
    const size_t at = (size_t(height - 1 - y) * width + size_t(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

::testing::AssertionResult drawnas(const std::vector<uint8_t>& rgb, int width, int height, double z,
                                   const colourat& expected, int tolerance) {
    // Half of 45 degrees is pi/8, and z is negative before the eye: z = -10 gives a half height of
    // about 4.14 and a half width of about 5.52.
    const double halfh = -z * std::tan(M_PI / 8), halfw = halfh * 1.33333333333333;
    const double pixelw = 2 * halfw / width, pixelh = 2 * halfh / height, edge = 0.02;
    int checked = 0, wrong = 0;
    std::vector<std::array<int, 3>> shades; // up to two of the colours expected
    std::string first;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const double x = (px + 0.5) * pixelw - halfw, y = (py + 0.5) * pixelh - halfh;
            const std::array<int, 3> want = expected(x, y);
            if (expected(x - edge * pixelw, y) != want || expected(x + edge * pixelw, y) != want ||
                expected(x, y - edge * pixelh) != want || expected(x, y + edge * pixelh) != want)
                continue;
            ++checked;
            // Filled from checked pixels only, so a second colour that shows up just on skipped
            // edges does not count.
            if (shades.size() < 2 && (shades.empty() || shades[0] != want))
                shades.push_back(want);
            const uint8_t* got = &rgb[(std::size_t(py) * width + px) * 3];
            bool same = true;
            for (int c = 0; c < 3; ++c)
                same = same && std::abs(got[c] - want[c]) <= tolerance;
            if (same)
                continue;
            // Every mismatch is counted, but only the first four are described, to keep the
            // message short.
            if (++wrong <= 4)
                first += "\n  pixel (" + std::to_string(px) + ", " + std::to_string(py) +
                         ") from the bottom left, at (" + std::to_string(x) + ", " + std::to_string(y) +
                         "): got (" + std::to_string(got[0]) + ", " + std::to_string(got[1]) + ", " +
                         std::to_string(got[2]) + "), want (" + std::to_string(want[0]) + ", " +
                         std::to_string(want[1]) + ", " + std::to_string(want[2]) + ")";
        }
    // Comes before the mismatch count, so a one-colour expectation fails even when all pixels
    // agree with it.
    if (shades.size() < 2)
        return ::testing::AssertionFailure() << "every pixel is expected in one colour: nothing is drawn";
    if (wrong > 0)
        return ::testing::AssertionFailure() << wrong << " of " << checked << " pixels differ:" << first;
    return ::testing::AssertionSuccess() << checked << " pixels as expected";
}
