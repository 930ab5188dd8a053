// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/corvane-sim/scenario.h"

#include "client/shell/recording/passloop.h"
#include "client/shell/recording/replaysource.h"
#include "common/commandline.h"
#include "common/random.h"
#include "common/virtualkeys.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

constexpr const char* usage = "corvane-sim [--summary] [--frames] [FILE]";
constexpr const char* helptext =
    R"(Usage: corvane-sim [--summary] [--frames] [FILE]

Plays Corvane without a screen, running the game's own simulation: the keyboard
poll, the held-key controls and the world step, with the sound silent and no
server. The scenario is read from FILE, or from standard input when FILE is
missing or "-".

Each line is one simulation step:
    MS [KEY ...]
MS is the step length in whole milliseconds, 1 to 200. Each KEY is a virtual-key
code held during that step, in decimal or 0x hex (0 to 254): for instance 0x28
Down (more thrust), 0x26 Up, 0x25 Left, 0x27 Right, 87 'W' (fire), 69 'E' (spawn
a ship), 76 'L' (land), 9 Tab (console), 13 Return. A key held on consecutive
lines stays held; a new press needs a line without it in between. Blank lines
and lines starting with # are skipped.

After every step one JSON object is written on one line (JSON Lines): step, ms,
credits, inputmode, viewmode, cameraz, player, ships, projectiles, target,
messages (newest first), docked (the id of the ship docked to, or null),
dockmenu and console. Every number reads back as the same double; an infinite
or undefined value is written as null.

Options:
    --summary   write only the state after the last step (nothing without a step)
    --frames    FILE is a game recorded by CorvaneClient --record, played as
                CorvaneClient --play plays it: the same reader refuses what the
                client refuses, naming the line, and the same passes run its steps,
                its F11 presses and console lines (which draw the link's random block
                numbers) and its frames (which make the frame's writes to the world),
                so the run reaches the world the client reached. The recording's
                screen size changes nothing here; its sound's impact samples do.
    --help      show this text
    --version   show the version

Exit codes: 0 done; 1 the scenario (FILE or standard input) cannot be read;
2 a malformed line (the message names its line number; a line longer than
65536 bytes is one) or a bad command line.

Example, 1 s of full thrust from rest, then 10 s of coasting, last state only:
    (for i in 1 2 3 4 5; do echo "200 0x28"; done; for i in $(seq 50); do echo 200; done) |
        corvane-sim --summary
)";

// The impact samples of the sound a recording names: the screen changes nothing the runner
// computes, the impact samples' random draws do. -1 for a sound the runner cannot play.
int recordedimpacts(const std::string& settings) {
    const std::size_t at = settings.find(" sound impacts ");
    if (at == std::string::npos)
        return -1;
    const std::string count = settings.substr(at + 15);
    if (count.empty() || count.size() >= 6 || count.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(count);
}

// A recorded game played as the client replays it, through the same passes over the same source,
// with the silent sound and nothing drawn: a frame makes only its writes to the world.
class recordedgameclass final : public passgameclass, public passscreenclass, public simulationclass {
  public:
    recordedgameclass(recordingclass recording, int impacts, std::ostream& out, bool summary)
        : source(std::move(recording)), game(sound, source, link), timing(source.clock(), *this), out(out),
          summary(summary) {
        sound.impacts = impacts;
        source.connect(*this);
        source.musicmessages(game.messages);
    }

    void play() {
        while (loop.runpass()) {
        }
        if (summary && steps > 0)
            out << worldstatejson(game, steps, lastms) << '\n';
        out.flush();
    }

  private:
    void keypress(int key) override {
        if (key == vkf11)
            source.send("hello");
    }
    bool ready() override { return true; }
    void drawlogonscreen() override {}
    void drawloadingscreen() override {}
    void show() override {}
    void drawframe() override { game.screenlessframe(); }
    void simulationstep(unsigned ms) override {
        game.simulationstep(ms);
        lastms = ms;
        if (!summary)
            out << worldstatejson(game, ++steps, ms) << '\n';
        else
            ++steps;
    }

    impactdrawsclass sound;
    replaysourceclass source;
    sourcelinkclass link{source};
    gameclass game;
    frametimingclass timing;
    passloopclass loop{source, timing, *this};
    std::ostream& out;
    bool summary;
    unsigned steps = 0;
    unsigned lastms = 0;
};

// The next line of the input into line, counting it: -1 with a line, 0 at the end, or the exit code
// once a failed read (1) or a line too long (2) is reported.
int nextline(scenarioinputclass& in, std::string& line, unsigned& linenumber, std::ostream& err) {
    const scenarioinputclass::result got = in.next(line);
    if (got == scenarioinputclass::result::end)
        return 0;
    if (got == scenarioinputclass::result::failed) {
        err << "corvane-sim: cannot read " << in.name() << " after line " << linenumber << ": " << in.reason()
            << '\n';
        return 1;
    }
    ++linenumber;
    if (got == scenarioinputclass::result::toolong) {
        err << "corvane-sim: line " << linenumber << ": longer than " << scenarioinputclass::maxlinebytes
            << " bytes, far more than the 255 keys a step can hold\n";
        return 2;
    }
    return -1;
}

// Reads a game recorded by the client with the client's own reader and plays it. Returns the exit
// code.
int runrecording(scenarioinputclass& in, std::ostream& out, std::ostream& err, bool summary) {
    std::string text, line;
    unsigned linenumber = 0;
    while (const int code = nextline(in, line, linenumber, err)) {
        if (code > 0)
            return code;
        text += line;
        text += '\n';
    }
    std::istringstream recorded(text);
    recordingclass recording;
    std::string error;
    if (!readrecording(recorded, recording, error)) {
        err << "corvane-sim: " << error << '\n';
        return 2;
    }
    const int impacts = recordedimpacts(recording.settings);
    if (impacts < 0) {
        err << "corvane-sim: line 1: the game was recorded with " << recording.settings
            << ", a sound this runner cannot play as the game did\n";
        return 2;
    }
    recordedgameclass(std::move(recording), impacts, out, summary).play();
    return 0;
}

} // namespace

void impactdrawsclass::playhit(shipclass&, double shieldpsi) {
    // Both ends are excluded: a psi of exactly 5 or 25 draws nothing. With no impact samples
    // random is not called at all, so the source stays where it was.
    if (shieldpsi < 25 && shieldpsi > 5 && impacts > 0)
        random(impacts);
}

void scenarioworldclass::step(const scenariostep& s) {
    keyboard.releaseall();
    for (int key : s.keys)
        keyboard.press(key);
    game.stepandframe(s.ms);
    stepcount += 1;
}

int runscenario(scenarioinputclass& in, std::ostream& out, std::ostream& err, bool summary, bool frames) {
    if (frames)
        return runrecording(in, out, err, summary);
    scenarioworldclass run;
    std::string line;
    std::string error;
    scenariostep step;
    unsigned lastms = 0;
    // The summary's state is written once, when the run ends, so a long run spends nothing on the
    // states it does not show.
    auto writesummary = [&] {
        if (summary && run.stepcount > 0)
            out << worldstatejson(run.game, run.stepcount, lastms) << '\n';
        out.flush();
    };
    unsigned linenumber = 0;
    while (const int code = nextline(in, line, linenumber, err)) {
        if (code > 0) {
            writesummary();
            return code;
        }
        switch (parsescenarioline(line, step, error)) {
        case scenarioline::skipped:
            continue;
        case scenarioline::malformed:
            writesummary();
            err << "corvane-sim: line " << linenumber << ": " << error << '\n';
            return 2;
        case scenarioline::step:
            break;
        }
        run.step(step);
        lastms = step.ms;
        if (!summary)
            out << worldstatejson(run.game, run.stepcount, step.ms) << '\n';
    }
    writesummary();
    return 0;
}

int corvanesim(int argc, char** argv, scenarioinputclass& in, std::ostream& out, std::ostream& err) {
    bool summary = false, frames = false;
    const char* file = nullptr;
    for (int k = 1; k < argc; ++k) {
        std::string_view arg = argv[k];
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            printversion(out, "corvane-sim");
            if (arg != "--version")
                out << helptext;
            return 0;
        }
        if (arg == "--summary") {
            summary = true;
        } else if (arg == "--frames") {
            frames = true;
        } else if (arg != "-" && arg.starts_with("-")) {
            return usageerror(err, "corvane-sim", "unknown option " + quoted(arg), usage);
        } else if (file) {
            return usageerror(err, "corvane-sim", "more than one scenario file given", usage);
        } else {
            file = argv[k];
        }
    }
    if (!file || std::string_view(file) == "-")
        return runscenario(in, out, err, summary, frames);
    const int descriptor = open(file, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        err << "corvane-sim: cannot read " << file << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    scenarioinputclass stream(descriptor, file);
    const int code = runscenario(stream, out, err, summary, frames);
    close(descriptor);
    return code;
}
