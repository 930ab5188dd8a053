// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "client/ui/selector.h"

namespace {

struct Selector : ::testing::Test {
    unsigned char keydown[256] = {};
    interfaceclass selector{keydown};
};

TEST_F(Selector, HeldArrowMovesASliderFromFullToEmptyInASecondAndStaysInRange) {
    selector.setup(0, 1.0, true, 1000, false, false);
    EXPECT_DOUBLE_EQ(selector.value(), 1.0);
    keydown[vkdown] = 1;
    for (int i = 0; i < 5; ++i)
        selector.track(200);
    EXPECT_DOUBLE_EQ(selector.value(), 0.0);
    selector.track(200);
    EXPECT_DOUBLE_EQ(selector.value(), 0.0);
    keydown[vkdown] = 0;
    keydown[vkup] = 1;
    selector.track(250);
    EXPECT_DOUBLE_EQ(selector.value(), 0.25);
    // A step longer than a unit moves one unit at most.
    selector.setup(0, 10.0, false, 100, false, false);
    keydown[vkup] = 0;
    keydown[vkdown] = 1;
    selector.track(200);
    EXPECT_DOUBLE_EQ(selector.vvalue, 1.0);
}

TEST_F(Selector, DownAndUpHeldTogetherCancelAndEnteredFreezesTheSlider) {
    selector.setup(0, 1.0, true, 1000, false, false);
    selector.setvalue(0.5);
    keydown[vkdown] = keydown[vkup] = 1;
    selector.track(100);
    EXPECT_DOUBLE_EQ(selector.value(), 0.5);
    keydown[vkup] = 0;
    selector.presskey(vkreturn);
    selector.track(100);
    EXPECT_DOUBLE_EQ(selector.value(), 0.5);
}

// The entry list: eight rows, stepped on both axes; Right and Left step like Down and Up.
TEST_F(Selector, SteppedListMovesOneRowPerKeyAndClampsAtItsEnds) {
    selector.setup(0, 7.5, false, 200, true, true);
    struct {
        int key;
        int presses;
        int row;
    } cases[] = {{vkdown, 8, 7}, {vkup, 1, 6}, {vkup, 10, 0}, {vkright, 3, 3}, {vkleft, 1, 2}};
    for (auto c : cases) {
        for (int i = 0; i < c.presses; ++i) {
            selector.presskey(c.key);
            selector.track(16);
        }
        EXPECT_EQ(static_cast<int>(selector.value()), c.row) << "key " << c.key << " x" << c.presses;
    }
    // Held arrows do not move a stepped list.
    keydown[vkdown] = 1;
    selector.track(200);
    EXPECT_EQ(static_cast<int>(selector.value()), 2);
}

TEST_F(Selector, ReturnAndBackspaceAreLatchedOnceTakeBackForgetsAndSetupClears) {
    selector.setup(0, 1.0, true, 1000, true, true);
    selector.presskey(vkbackspace);
    EXPECT_TRUE(selector.takeback());
    EXPECT_FALSE(selector.takeback());
    selector.presskey(vkreturn);
    EXPECT_TRUE(selector.entered);
    selector.presskey(vkbackspace); // ignored once the choice is made
    EXPECT_FALSE(selector.takeback());
    selector.setup(0, 1.0, true, 1000, true, true);
    EXPECT_FALSE(selector.entered);
    // Inverted and stepped: Down moves the choice to the lower row.
    selector.presskey(vkdown);
    selector.track(1);
    EXPECT_DOUBLE_EQ(selector.value(), 0.0);
}

} // namespace
