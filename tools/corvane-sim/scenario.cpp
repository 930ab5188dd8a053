// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/corvane-sim/scenario.h"

#include "common/commandline.h"
#include "common/random.h"
#include "tools/corvane-sim/recording.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace {

bool isblank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool isdigit(char c) {
    return c >= '0' && c <= '9';
}

int hexdigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A whole number in decimal, or in hex after 0x where allowed, no greater than limit; none for
// anything else.
std::optional<unsigned> parsenumber(std::string_view word, unsigned limit, bool allowhex) {
    bool hex = allowhex && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    if (hex)
        word.remove_prefix(2);
    if (word.empty())
        return std::nullopt;
    unsigned value = 0;
    for (char c : word) {
        int digit = hex ? hexdigit(c) : (isdigit(c) ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

std::string quoted(std::string_view word) {
    constexpr std::size_t shown = 40;
    std::string text = "\"";
    for (char c : word.substr(0, shown))
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (word.size() > shown)
        text += "...";
    return text + "\"";
}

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
    --frames    FILE is a game recorded by CorvaneClient --record: its frames
                (lines "# frame") make the frame's writes to the world, its F11
                presses and console lines draw the link's random block numbers, and
                a step is followed by no frame of its own, so the run reaches the
                world the client reached. Other recordings' lines are comments.
    --help      show this text
    --version   show the version

Exit codes: 0 done; 1 the scenario (FILE or standard input) cannot be read;
2 a malformed line (the message names its line number; a line longer than
65536 bytes is one) or a bad command line.

Example, 1 s of full thrust from rest, then 10 s of coasting, last state only:
    (for i in 1 2 3 4 5; do echo "200 0x28"; done; for i in $(seq 50); do echo 200; done) |
        corvane-sim --summary
)";

// A line of a recorded game read with --frames: -1 when it is a step or comment for the scenario
// reader, -2 when it was the recording's own and has acted, 2 when it is bad (reported).
int recordedline(scenarioworldclass& run, const std::string& line, unsigned linenumber, std::ostream& err) {
    std::string error;
    if (linenumber == 1) {
        std::string settings;
        if (!readrecordingheader(line, settings, error)) {
            err << "corvane-sim: line 1: " << error << '\n';
            return 2;
        }
        // The screen changes nothing the runner computes; the sound's impact samples do.
        const std::size_t at = settings.find(" sound impacts ");
        int impacts = -1;
        if (at != std::string::npos) {
            const std::string count = settings.substr(at + 15);
            impacts = count.find_first_not_of("0123456789") == std::string::npos && !count.empty() &&
                              count.size() < 6
                          ? std::stoi(count)
                          : -1;
        }
        if (impacts < 0) {
            err << "corvane-sim: line 1: the game was recorded with " << settings
                << ", a sound this runner cannot play as the game did\n";
            return 2;
        }
        run.sound.impacts = impacts;
        return -2;
    }
    recordingitem item;
    switch (parserecordingline(line, item, error)) {
    case recordingline::malformed:
        err << "corvane-sim: line " << linenumber << ": " << error << '\n';
        return 2;
    case recordingline::press:
        drawblocknumbers(item.press.senddraws);
        return -2;
    case recordingline::send:
        run.link.queued.push_back(item.draws);
        return -2;
    case recordingline::message:
        run.game.messages.addmessage(item.message.duration, item.message.text.c_str(), item.message.xoffset);
        return -2;
    case recordingline::frame:
        run.game.screenlessframe();
        return -2;
    case recordingline::pass:
        return -2;
    case recordingline::other:
        break;
    }
    return -1;
}

} // namespace

scenarioline parsescenarioline(std::string_view line, scenariostep& step, std::string& error) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isblank(line[at]))
            ++at;
        std::size_t start = at;
        while (at < line.size() && !isblank(line[at]))
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    if (words.empty() || words[0][0] == '#')
        return scenarioline::skipped;

    std::optional<unsigned> ms = parsenumber(words[0], 200, false);
    if (!ms || *ms == 0) {
        error =
            "the step length " + quoted(words[0]) + " is not a whole number of milliseconds from 1 to 200";
        return scenarioline::malformed;
    }
    step.ms = *ms;
    step.keys.clear();
    for (std::size_t k = 1; k < words.size(); ++k) {
        std::optional<unsigned> key = parsenumber(words[k], 254, true);
        if (!key) {
            error = "the key " + quoted(words[k]) +
                    " is not a virtual-key code from 0 to 254 (decimal or 0x hex)";
            return scenarioline::malformed;
        }
        step.keys.push_back(static_cast<int>(*key));
    }
    return scenarioline::step;
}

void drawblocknumbers(int n) {
    for (; n > 0; --n)
        random(65536);
}

void impactdrawsclass::playhit(shipclass&, double shieldpsi) {
    if (shieldpsi < 25 && shieldpsi > 5 && impacts > 0)
        random(impacts);
}

void recordedsendsclass::sendtext(const char*, std::size_t) {
    if (taken < queued.size())
        drawblocknumbers(queued[taken++]);
}

void scenarioworldclass::step(const scenariostep& s, bool withframe) {
    keyboard.releaseall();
    for (int key : s.keys)
        keyboard.press(key);
    if (withframe)
        game.stepandframe(s.ms);
    else
        game.simulationstep(s.ms);
    stepcount += 1;
}

int runscenario(scenarioinputclass& in, std::ostream& out, std::ostream& err, bool summary, bool frames) {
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
    for (;;) {
        const scenarioinputclass::result got = in.next(line);
        if (got == scenarioinputclass::result::end)
            break;
        if (got == scenarioinputclass::result::failed) {
            writesummary();
            err << "corvane-sim: cannot read " << in.name() << " after line " << linenumber << ": "
                << in.reason() << '\n';
            return 1;
        }
        ++linenumber;
        if (got == scenarioinputclass::result::toolong) {
            writesummary();
            err << "corvane-sim: line " << linenumber << ": longer than " << scenarioinputclass::maxlinebytes
                << " bytes, far more than the 255 keys a step can hold\n";
            return 2;
        }
        if (frames) {
            const int code = recordedline(run, line, linenumber, err);
            if (code == 2)
                writesummary();
            if (code >= 0)
                return code;
            if (code == -2)
                continue;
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
        run.step(step, !frames);
        run.link.clear();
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
