// SPDX-License-Identifier: GPL-3.0-or-later
// A game played with its frames drawn reaches the very world that the same game reaches with the
// screenless frame after every step, as the scenario runner plays it.
#include "client/render/display.h"
#include "client/shell/game.h"
#include "client/sim/particlestream.h"
#include "client/sim/shealddisplay.h"
#include "common/random.h"
#include "common/virtualkeys.h"
#include "tests/render-support/glfixture.h"
#include "tools/corvane-sim/scenario.h"

#include <sstream>

namespace {

// What the frames write beyond the runner's state: who is on screen, the cameras kept, the
// exhaust and the ripples.
std::string framewrites(gameclass& game) {
    std::ostringstream out;
    out.precision(17);
    auto ship = [&](shipclass& s) {
        out << s.onscreen << ' ' << s.lastviewx << ' ' << s.lastviewy << ' ' << s.exhaust->particles.size();
        for (const particleclass& p : s.exhaust->particles)
            out << ' ' << p.movement.x << ' ' << p.life << ' ' << p.colournow[0];
        for (const auto& r : s.shielddisplay->slots)
            if (r)
                out << " r" << r->duration << ' ' << r->fade << ' ' << r->age;
        out << '\n';
    };
    ship(*game.world.player);
    for (const auto& s : game.world.others)
        ship(*s);
    return out.str();
}

// The keys held in pass i: ships spawned early, thrust and turns, shots, targets, zooming in and out.
void keysfor(int i, scriptedkeyboardclass& keyboard) {
    keyboard.releaseall();
    if (i < 40 && i % 8 == 0)
        keyboard.press('E');
    if ((i % 50 > 20 && i % 50 < 35) || (i > 150 && i < 300))
        keyboard.press(vkup);
    if (i % 70 > 60)
        keyboard.press(vkleft);
    if (i % 9 == 3)
        keyboard.press('W');
    if (i % 60 == 30)
        keyboard.press('R');
    if (i > 100 && i < 200) {
        keyboard.press(vkshift);
        keyboard.press('Z');
    }
    if (i > 340 && i < 400)
        keyboard.press('Z');
}

struct consoleecho final : frameoverlayclass {
    explicit consoleecho(consoleclass& console) : console(console) {}
    void drawconsoleline() override { console.drawline(); }
    consoleclass& console;
};

using ReplayedFrames = glfixture;

TEST_F(ReplayedFrames, DrawnAndScreenlessFramesLeaveTheSameWorld) {
    std::filesystem::current_path(CORVANE_BINARY_DIR "/game");
    constexpr int passes = 480;
    auto play = [&](bool drawn) {
        randomsource.reseed(1);
        silentsoundeventsclass sound;
        scriptedkeyboardclass keyboard;
        nolinksendclass link;
        gameclass game(sound, keyboard, link);
        consoleecho echo(game.console);
        displayclass display(game.world, *bank, echo);
        std::vector<std::string> states;
        for (int i = 0; i < passes; ++i) {
            keysfor(i, keyboard);
            game.simulationstep(16);
            // One ship is thrown far off, so frames see it leave the view and its exhaust trail it.
            if (i == 200 && !game.world.others.empty())
                game.world.others[0].movement->x += 30;
            if (drawn) {
                glClear(GL_COLOR_BUFFER_BIT);
                display.drawscene();
            } else {
                game.screenlessframe();
            }
            states.push_back(worldstatejson(game, unsigned(i), 16) + "\n" + framewrites(game));
        }
        return states;
    };
    const std::vector<std::string> screenless = play(false);
    const std::vector<std::string> drawn = play(true);
    ASSERT_EQ(drawn.size(), screenless.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        ASSERT_EQ(drawn[i], screenless[i]) << "pass " << i;
    EXPECT_TRUE(failures.paths.empty());
    // The script did reach the parts that write: shield ripples and ships off the screen.
    bool ripples = false, offscreen = false;
    for (const std::string& s : screenless) {
        ripples = ripples || s.find(" r") != std::string::npos;
        offscreen = offscreen || s.find("\n0 ") != std::string::npos;
    }
    EXPECT_TRUE(ripples);
    EXPECT_TRUE(offscreen);
}

} // namespace
