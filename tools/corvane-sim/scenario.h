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
#include "client/sim/worldhooks.h"
#include "client/ui/console.h"
#include "tools/corvane-sim/scenarioinput.h"

struct scenariostep {
    unsigned ms = 0;       // 1 to 200
    std::vector<int> keys; // virtual keys 0 to 254, held during the step
};

enum class scenarioline { skipped, step, malformed };

// One input line; on malformed, error says what is wrong (without the line number).
scenarioline parsescenarioline(std::string_view line, scenariostep& step, std::string& error);

// The game as the client runs it, with the silent sound, no link and a scripted keyboard.
class scenarioworldclass {
  public:
    scenarioworldclass() : game(sound, keyboard, link) {}
    scenarioworldclass(const scenarioworldclass&) = delete;
    scenarioworldclass& operator=(const scenarioworldclass&) = delete;

    // One simulation step with exactly these keys held, and the frame after it.
    void step(const scenariostep& s);

    silentsoundeventsclass sound;
    scriptedkeyboardclass keyboard;
    nolinksendclass link;
    gameclass game;
    unsigned stepcount = 0;
};

// The state after a step as one line of JSON, without the line end. Numbers are written so they
// read back as the same double; infinities and NaN are written as null.
std::string worldstatejson(gameclass& game, unsigned step, unsigned ms);

// Runs the scenario from in, writing the states to out and complaints to err. summary: only the
// last state. Returns 0, 1 when the input cannot be read (a read error is never taken for its
// end), or 2 for a malformed line, a line too long among them.
int runscenario(scenarioinputclass& in, std::ostream& out, std::ostream& err, bool summary);

// The program: options, then the scenario from the named file or from standardinput. Returns the
// exit code: 0 done, 1 the input cannot be read, 2 a malformed line or a bad command line.
int corvanesim(int argc, char** argv, scenarioinputclass& standardinput, std::ostream& out,
               std::ostream& err);
