// SPDX-License-Identifier: GPL-3.0-or-later
// GLX on a private X server: the full-screen window, its activation notices, and drawings read back
// both from the back buffer before the swap and from the window on the screen after it.
#include "platform/glx.h"
#include "tests/support/xvfb.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// Opens real windows and GL contexts on a 1024 by 768 X display and checks them from two sides:
// through the layer's own messages and GL reads, and through outside tools that ask the X server.
// In the fixture tests a window procedure records or acts on messages, some of which arrive while
// the window is still being created and others only when the test pumps. A drawing is read from
// the back buffer before the swap, then from the screen after it. Contexts are released before the
// windows they draw to.
struct message {
    uint32_t id, wparam;
};

class GlxWindow : public ::testing::Test {
  protected:
    // Runs while the fixture's members still exist, which matters because the window procedure
    // writes to messages through this. Pumping last handles what the window's end left queued.
    void TearDown() override {
        if (window)
            destroywindow(window);
        pumpmessages();
    }
    // The procedure already runs during the call, when window is still 0, so it must not rely on
    // that member for the handle.
    windowhandle create() {
        window =
            createfullscreenwindow("Corvane", [this](windowhandle, uint32_t id, uint32_t wparam, uint32_t) {
                messages.push_back({id, wparam});
            });
        return window;
    }
    // Pumps until the procedure has seen wmactivate with this wparam, for two seconds at most.
    bool waitforactivate(uint32_t active) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            pumpmessageswait(20);
            // Looks through everything recorded so far, so an old notice counts as well. A test
            // that waits for a new one has to clear messages first.
            for (const message& m : messages)
                if (m.id == wmactivate && m.wparam == active)
                    return true;
        }
        return false;
    }
    std::string info() { return shelloutput("xwininfo -id " + std::to_string(window)); }

    windowhandle window = 0;
    std::vector<message> messages;
};

// Clears to blue and draws a red square over the middle half of the drawing.
void drawscene() {
    glViewport(0, 0, 1024, 768);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glClearColor(0, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    // With both matrices at identity these corners reach from 256 to 768 across and from 192 to
    // 576 down the 1024 by 768 viewport.
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    glFinish();
}

std::vector<uint8_t> backpixel(int x, int y) {
    std::vector<uint8_t> rgb(3);
    // Has to happen before the swap, after which the back buffer's contents are undefined. GL
    // counts y from the bottom row.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

const std::vector<uint8_t> red = {255, 0, 0}, blue = {0, 0, 255};

TEST_F(GlxWindow, CoversTheScreenAsAnOverrideRedirectPopupWithoutAWindowManager) {
    // With a manager running the window would not be override-redirect, and the checks below would
    // not apply.
    ASSERT_FALSE(windowmanagerrunning());
    ASSERT_NE(create(), 0u);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().id, wmcreate) << "wmcreate before createfullscreenwindow returns";
    EXPECT_TRUE(waitforactivate(1)) << "the window takes the focus";
    std::string text = info();
    for (const char* line : {"Absolute upper-left X:  0\n", "Absolute upper-left Y:  0\n", "Width: 1024\n",
                             "Height: 768\n", "Map State: IsViewable\n", "Override Redirect State: yes\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    EXPECT_EQ(shelloutput("xprop -id " + std::to_string(window) + " WM_NAME"), "WM_NAME(STRING) = \"Corvane\"\n");
}

TEST_F(GlxWindow, ActivationNoticesFollowTheFocus) {
    ASSERT_NE(create(), 0u);
    ASSERT_TRUE(waitforactivate(1));
    otherwindowclass other;
    // Drops the notice from creation; otherwise a later wait could be met by it.
    messages.clear();
    ASSERT_TRUE(other.focus());
    EXPECT_TRUE(waitforactivate(0));
    messages.clear();
    ASSERT_TRUE(focuswindow(window));
    EXPECT_TRUE(waitforactivate(1));
}

TEST_F(GlxWindow, AsksForFullScreenStateWhenAWindowManagerRuns) {
    // A stand-in manager: another connection owning the screen's WM_S0 selection.
    Display* manager = XOpenDisplay(nullptr);
    ASSERT_NE(manager, nullptr);
    Window owner = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(manager, XInternAtom(manager, "WM_S0", False), owner, CurrentTime);
    // Makes the server handle the claim before the layer asks over its own connection.
    XSync(manager, False);
    EXPECT_TRUE(windowmanagerrunning());
    ASSERT_NE(create(), 0u);
    XSync(manager, False);
    EXPECT_EQ(shelloutput("xprop -id " + std::to_string(window) + " _NET_WM_STATE"),
              "_NET_WM_STATE(ATOM) = _NET_WM_STATE_FULLSCREEN\n");
    // Override-redirect would hide the window from the manager, which then could not act on the
    // full-screen request.
    EXPECT_NE(info().find("Override Redirect State: no\n"), std::string::npos);
    // Closing the connection destroys the owner window, and with it goes the claim to the
    // selection.
    XCloseDisplay(manager);
    EXPECT_FALSE(windowmanagerrunning());
}

TEST_F(GlxWindow, DrawingIsReadBackFromTheBackBufferAndFromTheScreen) {
    // As the client does: the context is made while the window procedure handles wmcreate.
    std::unique_ptr<glcontextclass> context;
    window = createfullscreenwindow("Corvane", [&](windowhandle made, uint32_t id, uint32_t, uint32_t) {
        // Uses the handle passed in, since window is not set until the call returns. The lambda
        // holds references to this test's locals but touches them only on wmcreate, so messages
        // pumped in TearDown do not reach a context that is gone.
        if (id == wmcreate) {
            context = std::make_unique<glcontextclass>(made);
            showcursor(made, false);
        }
    });
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(context && context->valid());
    drawscene();
    EXPECT_EQ(backpixel(512, 384), red);
    EXPECT_EQ(backpixel(10, 10), blue);
    EXPECT_EQ(backpixel(1013, 757), blue);
    context->swapbuffers();
    glFinish();
    pumpmessages();
    // The screen's picture of the window, top row first.
    std::string rgb = shelloutput("import -window " + std::to_string(window) + " -depth 8 rgb:-");
    // Three bytes a pixel and no header, 2359296 in all; another size would make the offsets below
    // meaningless.
    ASSERT_EQ(rgb.size(), size_t(1024 * 768 * 3));
    auto at = [&](int x, int y) {
        const char* p = rgb.data() + (size_t(y) * 1024 + size_t(x)) * 3;
        return std::vector<uint8_t>{uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2])};
    };
    EXPECT_EQ(at(512, 384), red);
    // Just inside the square, whose upper left corner is at 256, 192; the next point lies just
    // outside it.
    EXPECT_EQ(at(300, 200), red);
    EXPECT_EQ(at(250, 180), blue);
    EXPECT_EQ(at(5, 5), blue);
    EXPECT_EQ(at(1020, 765), blue);
}

// Each round's context ends before the next is made, so a release that left something behind would
// show in a later round. The pixel read is the last one of the 64 by 32 drawing.
TEST(GlxContext, AHiddenWindowContextDrawsAndCanBeMadeAgainAndAgain) {
    for (int round = 0; round < 3; ++round) {
        glcontextclass context(64, 32);
        ASSERT_TRUE(context.valid());
        glViewport(0, 0, 64, 32);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        EXPECT_EQ(backpixel(63, 31), (std::vector<uint8_t>{0, 255, 0}));
    }
    // Any window of the layer, made with the screen's default visual, takes a context too.
    windowhandle plain =
        createwindow("plain", 0, 0, 32, 32, false, [](windowhandle, uint32_t, uint32_t, uint32_t) {});
    ASSERT_NE(plain, 0u);
    {
        // The inner scope ends the context before its window is destroyed.
        glcontextclass context(plain);
        EXPECT_TRUE(context.valid());
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        EXPECT_EQ(backpixel(0, 0), red);
    }
    destroywindow(plain);
    // A zero width or a zero window handle is reported through valid, so a caller has to check it
    // before drawing.
    EXPECT_FALSE(glcontextclass(0, 10).valid());
    EXPECT_FALSE(glcontextclass(windowhandle(0)).valid());
    EXPECT_NE(glprocaddress("glBindTexture"), nullptr);
}

} // namespace
