// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scenario runner: plays the game without a screen. Each input line is one simulation step,
// "MS [KEY ...]": the step length in whole milliseconds (1 to 200) and the virtual keys held during
// it, decimal or 0x hex. After every step the world's state is written as one JSON object on one
// line.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "client/shell/game.h"
#include "client/shell/keyboardsource.h"
#include "client/shell/recording/recording.h"
#include "client/shell/recording/stepline.h"
#include "client/shell/recording/worldstate.h"
#include "client/sim/worldhooks.h"
#include "client/ui/console.h"
#include "tools/corvane-sim/scenarioinput.h"

// The silent sound, drawing from the random source as the game's sound does: a hull hit picks one of
// its impact samples at random, when it has any (none unless a recorded game says so).
class impactdrawsclass final : public silentsoundeventsclass {
  public:
    void playhit(shipclass& ship, double shieldpsi) override;
    int impacts = 0;
};

// The game as the client runs it, with the silent sound, no server and a scripted keyboard.
class scenarioworldclass {
  public:
    scenarioworldclass() : game(sound, keyboard, link) {}
    scenarioworldclass(const scenarioworldclass&) = delete;
    scenarioworldclass& operator=(const scenarioworldclass&) = delete;

    // One simulation step with exactly these keys held, and the frame after it.
    void step(const scenariostep& s);

    impactdrawsclass sound;
    scriptedkeyboardclass keyboard;
    nolinksendclass link;
    gameclass game;
    unsigned stepcount = 0;
};

// Runs the scenario from in, writing the states to out and complaints to err. summary: only the
// last state. Returns 0, 1 when the input cannot be read (a read error is never taken for its
// end), or 2 for a malformed line, a line too long among them.
// frames: the input is a game recorded by the client, read by the client's reader and played through
// the client's passes, so its frames, F11 presses and console sends act as they did there.
int runscenario(scenarioinputclass& in, std::ostream& out, std::ostream& err, bool summary,
                bool frames = false);

// The program: options, then the scenario from the named file or from standardinput. Returns the
// exit code: 0 done, 1 the input cannot be read, 2 a malformed line or a bad command line.
int corvanesim(int argc, char** argv, scenarioinputclass& standardinput, std::ostream& out,
               std::ostream& err);
