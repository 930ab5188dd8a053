// SPDX-License-Identifier: GPL-3.0-or-later
// The server's application object on a real display: the first periodic step hands 1 ms to the
// world pass, later ones the time that really passed.
#include "server/serverapp.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/xvfb.h"

TEST(ServerApp, TheFirstStepIsOneMillisecondAndLaterOnesTheTimeBetween) {
    privatexvfbclass x("640x480x24");
    CORVANE_REQUIRE(x.running(), "a private X server (Xvfb)");
    ASSERT_TRUE(connectdisplay());
    corvaneserver::glwin32wrapperclass server;
    EXPECT_NE(server.serverwindow, 0u);
    EXPECT_TRUE(iswindow(server.serverwindow));
    server.periodicstep();
    EXPECT_EQ(server.elapsed, 1u);
    sleepms(120);
    server.periodicstep();
    EXPECT_GE(server.elapsed, 120u);
    EXPECT_LT(server.elapsed, 1000u);
}
