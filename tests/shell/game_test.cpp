// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/random.h"
#include "common/virtualkeys.h"

namespace {

// Builds a whole gameclass on a sound, a keyboard and a link that the test controls, and drives it
// one pass at a time. The keys of a pass are set on the keyboard, stepandframe runs the simulation
// and the frame, and the effects are read from the shot count, the sent lines and the game's
// message list.
struct firecount final : silentsoundeventsclass {
    void playfire(shipclass&) override { shots += 1; }
    int shots = 0;
};

struct sentlines final : linksendclass {
    void sendtext(const char* text, std::size_t length) override { sent.emplace_back(text, length); }
    std::vector<std::string> sent;
};

// The game with collaborators that remember what reached them.
struct recordedgame {
    // Runs after the members are built, so the draws made during play start from seed 1 whatever
    // earlier tests drew.
    recordedgame() { randomsource.reseed(1); }
    void pass(std::vector<int> keys, unsigned ms = 16) {
        // The list is the full set of held keys: a pass with an empty one lets go of everything,
        // which a key needs before it can count as pressed anew.
        keyboard.releaseall();
        for (int key : keys)
            keyboard.press(key);
        game.stepandframe(ms);
    }
    firecount sound;
    scriptedkeyboardclass keyboard;
    sentlines link;
    // Declared last because it is built on the three members above.
    gameclass game{sound, keyboard, link};
};

} // namespace

TEST(GameAssembly, PlaysThroughTheCollaboratorsItIsGiven) {
    recordedgame g;
    g.pass({'W'});
    EXPECT_EQ(g.sound.shots, 1) << "the fire key reaches the given sound";

    // Tab opens the console, Shift+H and I type, Return sends the line through the given link.
    for (std::vector<int> keys : {std::vector<int>{vktab}, {}, {vkshift, 'H'}, {}, {'I'}, {}, {vkreturn}, {}})
        g.pass(keys);
    ASSERT_EQ(g.link.sent.size(), 1u);
    EXPECT_EQ(g.link.sent[0], "Hi");
}

TEST(GameAssembly, AFrameEchoesTheConsoleLineOnlyInTheSpaceView) {
    recordedgame g;
    g.pass({vktab});
    g.pass({vkshift, 'Q'});
    ASSERT_EQ(g.game.world.inputmode, 2);
    ASSERT_FALSE(g.game.messages.list().empty());
    EXPECT_EQ(std::string(g.game.messages.list().front()->text), "[:>Q");

    // A step alone adds no echo: the frame does.
    g.game.messages.update(1000);
    g.game.simulationstep(16);
    EXPECT_TRUE(g.game.messages.list().empty());
    g.game.screenlessframe();
    EXPECT_EQ(g.game.messages.list().size(), 1u);

    g.game.messages.update(1000);
    // The input mode is still 2, so the view alone is what holds the echo back.
    g.game.world.viewmode = 1;
    g.game.screenlessframe();
    EXPECT_TRUE(g.game.messages.list().empty()) << "the docked screen shows no typing line";
}
