// SPDX-License-Identifier: GPL-3.0-or-later
// The client window's GL context on a private X server: the pixel format GLX gives for the
// client's request, the viewport, the fixed projection, and the lasting drawing state of the
// start-up. (The portrait screen's viewport is shown by the client's pictures, tests/client.)
#include "client/render/texturebank.h"
#include "client/shell/app/glwindow.h"
#include "platform/window.h"
#include "tests/support/xvfb.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Initialised at namespace scope, so the private server is registered before the test body runs.
const auto* const xserver = addprivatexvfb();

class refusetextures final : public texturefailureclass {
  public:
    void unabletoopen(const std::string& path) override { ADD_FAILURE() << "no image may be read: " << path; }
};

// The full-screen window with the client's context, made in its wmcreate as the client does.
class GlWindow : public ::testing::Test {
  protected:
    void open() {
        CORVANE_REQUIRE(connectdisplay(), "Xvfb");
        window = createfullscreenwindow(
            "Corvane Client", [this](windowhandle w, uint32_t message, uint32_t, uint32_t) {
                // Uses the handle passed in, because window is assigned only once
                // createfullscreenwindow returns. The context must be made within that call: made
                // is checked right after it, with no messages pumped between.
                if (message == wmcreate)
                    made = createglwindow(w, screenwidth(), screenheight(), 32, 8, false);
            });
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(made) << "no context for the client's request";
    }
    void TearDown() override {
        // The context goes while its window still exists, and the pump then handles what the
        // destruction left queued. The test also calls destroyglwindow at its end, so this is then
        // a second call.
        destroyglwindow();
        if (window)
            destroywindow(window);
        pumpmessages();
    }
    windowhandle window = 0;
    bool made = false;
};

std::array<GLint, 4> viewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

} // namespace

TEST_F(GlWindow, MeetsThePixelRequestWithTheFixedProjectionAndTheLastingState) {
    open();
    const glpixelformat got = glwindowformat();
    std::printf("GLX gave: colour %d bits (alpha %d), depth %d, stencil %d, %s\n", got.colourbits,
                got.alphabits, got.depthbits, got.stencilbits,
                got.doublebuffer ? "double-buffered" : "single-buffered");
    EXPECT_TRUE(got.doublebuffer);
    EXPECT_GE(got.colourbits, 24);
    EXPECT_GE(got.depthbits, 8);
    EXPECT_EQ(got.stencilbits, 0);
    // x, y, width and height: the viewport covers the whole 1024 x 768 screen whose size open()
    // passed on.
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 1024, 768}));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[3], 0.5f);

    // The projection is gluPerspective(45, 4/3, 0.5, 40) whatever the screen's shape.
    GLdouble projection[16], expected[16];
    // The client's matrix is read before the reference is built on a pushed copy, so the pop
    // leaves the projection as it was. With these arguments entry 5 is 1/tan(22.5°), about 2.414,
    // and entry 0 is that divided by 4/3, about 1.811.
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, 0.5, 40.0);
    glGetDoublev(GL_PROJECTION_MATRIX, expected);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(projection[k], expected[k], 1e-6) << "entry " << k;
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    refusetextures failure;
    texturebankclass bank(failure);
    { displayinitclass init(bank); }
    // The displayinitclass object is already destroyed here, so these checks see only state that
    // outlasts it.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLint function = 0;
    GLfloat reference = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &function);
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    // A fragment passes only with alpha above 0.1: 26/255 (0.102) is drawn, 25/255 (0.098) is
    // dropped.
    EXPECT_EQ(function, GL_GREATER);
    EXPECT_FLOAT_EQ(reference, 0.1f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // The clear alpha was 0.5 after the context was made, so the 0 here comes from the display
    // initialisation.
    EXPECT_FLOAT_EQ(clear[3], 0.0f);
    // GL never hands out 0 as a generated texture name, so a nonzero name shows the object was
    // reserved though its image is still unread.
    EXPECT_NE(bank.texturename(textureset::effect, 7), 0u) << "the texture objects exist";
    EXPECT_FALSE(bank.loaded(textureset::effect, 7)) << "no image is read before it is drawn";

    destroyglwindow();
    EXPECT_FALSE(glwindowready());
}
