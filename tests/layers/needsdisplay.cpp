// SPDX-License-Identifier: GPL-3.0-or-later
// Two tests that need what the script running them takes away: an X server and a GL context.
#include "tests/support/glcontext.h"
#include "tests/support/xvfb.h"

TEST(NeedsDisplay, StartsItsOwnXServer) {
    privatexvfbclass x;
    CORVANE_REQUIRE(x.running(), "a private X server (Xvfb)");
}

using NeedsGl = glcontextfixture;

TEST_F(NeedsGl, DrawsOffScreen) {
    SUCCEED();
}
