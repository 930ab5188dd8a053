// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/glcontext.h"

#include <GL/gl.h>

#include <cstdlib>
#include <string>

void glcontextfixture::SetUp() {
    context = std::make_unique<glcontextclass>(width, height);
    const char* display = std::getenv("DISPLAY");
    CORVANE_REQUIRE(context->valid(), std::string("a GL context on ") + (display ? display : "no display"));
    ASSERT_TRUE(context->makecurrent());
    glViewport(0, 0, width, height);
}

std::vector<uint8_t> readbackbuffer(int width, int height) {
    glFinish();
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

std::array<int, 3> glcontextfixture::pixel(const std::vector<uint8_t>& rgb, int x, int y) {
    const size_t at = (size_t(height - 1 - y) * width + size_t(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}
