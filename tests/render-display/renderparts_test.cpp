// SPDX-License-Identifier: GPL-3.0-or-later
// A frame sent to the renderer in parts: every part is drawn, frame after frame, and the fences
// that pace the parts are made and freed without a GL error.
#include "client/render/renderparts.h"
#include "tests/render-support/glfixture.h"

#include <cstring>

namespace {

using RenderParts = glfixture;

TEST_F(RenderParts, EveryPartOfEveryFrameIsDrawnAndNoFenceIsMisused) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(std::strstr(extensions, "GL_ARB_sync"), nullptr) << "Mesa's contexts have fences";
    renderpartsclass parts;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glLoadIdentity();
    glTranslatef(0, 0, -3);
    // Each part adds 4 to the red of a square over the middle of the view; 0 to 5 parts a frame
    // cover the cases of no fence yet, one, and fences that must wait and be freed.
    for (int frame = 0; frame < 6; ++frame) {
        parts.beginframe();
        glClear(GL_COLOR_BUFFER_BIT);
        for (int part = 0; part < frame; ++part) {
            glColor4f(4 / 255.f, 0, 0, 1);
            glRectf(-0.5f, -0.5f, 0.5f, 0.5f);
            parts.endpart();
        }
        glFinish();
        EXPECT_EQ(pixel(readback(), width / 2, height / 2)[0], 4 * frame) << "frame " << frame;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame;
    }
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
}

} // namespace
