// SPDX-License-Identifier: GPL-3.0-or-later
// The message list and the console's typing line, drawn over both views.
#include "tests/ui-draw/drawfixture.h"

#include "common/virtualkeys.h"

namespace {

// Plays a world until messages are showing, then reads text and brightness back from the drawn
// picture. The tests queue lines through game->messages, let time or key presses pass, and call
// drawframe once for the picture they check. Positions are on the head-up plane, and the lowest
// line's y depends on the view: -0.495 over the space view, -0.7 on the docked screen.
class MessageDrawing : public drawfixture {
  protected:
    // The brightest glyph pixel on message line n (0 the lowest) above the lowest line's y.
    int linebrightness(const pictureclass& p, double lowest, int n) {
        // The box reaches 0.015 either way of the line's y while lines lie 0.04 apart, so the
        // boxes of two lines do not overlap.
        auto a = project(-1.0, lowest + 0.04 * n - 0.015), b = project(-0.5, lowest + 0.04 * n + 0.015);
        return p.brightest(a[0], a[1], b[0], b[1]);
    }
};

TEST_F(MessageDrawing, FiveMessagesStackUpwardsNewestLowestAndFadeWithAge) {
    // Five messages 800 ms apart, each of four seconds: ages 0 to 3200 ms.
    for (int i = 0; i < 5; ++i) {
        const std::string text = "Message " + std::to_string(i + 1);
        game->messages.addmessage(4000, text.c_str(), 0);
        if (i < 4)
            for (int k = 0; k < 4; ++k)
                pass({}, 200);
    }
    pictureclass p = drawframe();
    expectreference(p, "messages");
    EXPECT_EQ(readtext(p, -0.99, -0.495, 9), "Message 5");
    // One above the largest channel value, 255, so that even a fully bright lowest line passes the
    // first comparison.
    int previous = 256;
    for (int n = 0; n < 5; ++n) {
        const int brightness = linebrightness(p, -0.495, n);
        EXPECT_LT(brightness, previous) << "line " << n << " is no fainter than the one below";
        previous = brightness;
    }
    EXPECT_GT(linebrightness(p, -0.495, 0), 240);
    EXPECT_LT(linebrightness(p, -0.495, 4), 70) << "the oldest, at a fifth of its life left, is faint";
}

TEST_F(MessageDrawing, OnTheDockedScreenTheLowestLineSitsLower) {
    player().movement->x = 3;
    tap({'L'});
    ASSERT_EQ(world().viewmode, 1);
    game->messages.addmessage(4000, "Docked Message", 0);
    pictureclass p = drawframe();
    EXPECT_EQ(readtext(p, -0.99, -0.7, 14), "Docked Message");
    EXPECT_EQ(readtext(p, -0.99, -0.495, 14), "");
}

TEST_F(MessageDrawing, TheOpenConsoleShowsTheTypedLineAtTheBottom) {
    game->messages.addmessage(4000, "Older", 0);
    tap({vktab});
    pass({vkshift, 'H'});
    pass({});
    tap({'I', ' ', '4', '2'});
    ASSERT_EQ(world().inputmode, 2);
    pictureclass p = drawframe();
    expectreference(p, "console");
    EXPECT_EQ(readtext(p, -0.99, -0.495, 12), "[:>Hi 42");
    EXPECT_EQ(readtext(p, -0.99, -0.495 + 0.04, 6), "Older");
}

} // namespace
