// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/app/platformsources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/shell/input.h"
#include "common/virtualkeys.h"
#include "client/sim/calc.h"
#include "tests/support/xvfb.h"

namespace {

::testing::Environment* const xserver = addprivatexvfb();

// Sends real key events to the X display by running xdotool in a shell. The result is true when
// the command exits with zero; one that hangs is ended after 10 seconds and counts as failed.
bool xdotool(const std::string& arguments) {
    return std::system(("timeout 10 xdotool " + arguments).c_str()) == 0;
}

struct recordingtarget final : keytargetclass {
    void presskey(int key) override { keys += static_cast<char>(key); }
    std::string keys;
};

TEST(PlatformSources, KeysHeldOnTheDisplaySteerTheShipAndRaiseEvents) {
    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass menu;
    calcclass world(sound, messages, menu);
    platformkeyboardclass keyboard;
    inputclass input(keyboard, world);
    recordingtarget console;
    input.console = &console;

    ASSERT_TRUE(xdotool("keydown Down keydown shift keydown r"));
    input.pollkeys(200);
    input.continuouscontrols(200);
    // Released before the checks, so a failing one leaves no key held on the display. The values
    // below still stand, since keydown changes at the next poll.
    ASSERT_TRUE(xdotool("keyup r keyup shift keyup Down"));
    EXPECT_EQ(input.keydown[vkdown], 1);
    EXPECT_EQ(input.keydown[vkshift], 1);
    EXPECT_EQ(input.keydown[int{'R'}], 1);
    EXPECT_TRUE(input.shiftdown);
    // Codes 16, 40 and 82 in ascending order, although Down was pressed first; '(' is the
    // character with code 40.
    EXPECT_EQ(console.keys, std::string("\x10(R", 3)) << "Shift, Down and 'R', in key order";
    // Thrust grows by 100 a second, so 200 ms give 20.
    EXPECT_DOUBLE_EQ(world.playership()->controller->trust, 20);

    input.pollkeys(10);
    EXPECT_EQ(input.keydown[vkdown], 0);
    EXPECT_EQ(input.keytimer[vkdown], 0u);
}

TEST(PlatformSources, TheClockCountsMillisecondsOnTheFineCounter) {
    struct nosimulation final : simulationclass {
        void simulationstep(unsigned ms) override { total += ms; }
        unsigned total = 0;
    } simulation;
    platformclockclass clock;
    frametimingclass timing(clock, simulation);
    EXPECT_TRUE(timing.hasperformancecounter);
    uint32_t start = timing.readclock();
    sleepms(30);
    // The unsigned difference stays right even if the clock wraps during the sleep.
    uint32_t passed = timing.readclock() - start;
    EXPECT_GE(passed, 30u);
    EXPECT_LT(passed, 5000u) << "milliseconds, not a finer unit";
    timing.periodicstep();
    sleepms(5);
    timing.periodicstep();
    // The first pass runs a fixed step of 1 ms and the second adds the 5 or more slept. There is
    // no upper limit because a sleep may overrun.
    EXPECT_GE(simulation.total, 1u + 5u);
}

} // namespace
