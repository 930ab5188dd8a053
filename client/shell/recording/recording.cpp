// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/recording/recording.h"

#include "client/shell/frametiming.h"

#include "common/random.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>

namespace {

// Turns a played game into lines of text and those lines back into passes. On the way out,
// recorderclass writes a line per event and holds a send's draws until the step line they belong
// before. On the way in, readrecording offers each line after the first to parserecordingline and
// gives what that leaves alone to parsescenarioline. Presses, sends and messages come ahead of the
// line that owns them, so they wait in locals until a pass or step line takes them.
constexpr std::string_view header = "# corvane recording ";

// The words are views into line, so they last only as long as its text does; the message line also
// relies on this to find where its text begins.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            ++at;
        if (at > start)
            out.push_back(line.substr(start, at - start));
    }
    return out;
}

// The range is inclusive and the whole word must be used up: "0x7A" gives 122, while "12a" fails
// because the parse stops at the a. An empty or overflowing word comes back as a fault. On false,
// value may already have been overwritten.
bool number(std::string_view word, int low, int high, int& value) {
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    return fault == std::errc() && end == word.data() + word.size() && value >= low && value <= high;
}

// The steps the frame timing makes of a pass's elapsed time.
std::vector<unsigned> timingsteps(unsigned elapsed) {
    std::vector<unsigned> steps;
    cutintosteps(elapsed, [&steps](unsigned ms) { steps.push_back(ms); });
    return steps;
}

// The recording's own comment lines among the steps.
enum class recordingline { other, press, pass, send, message, frame, malformed };
// Only the member that goes with the returned kind is meaningful: press for a press, running for a
// pass, draws for a send, message for a message.
struct recordingitem {
    recordedpress press;
    bool running = false;
    int draws = 0;
    recordedmessage message;
};

// One line; on malformed, error says what is wrong (without the line number).
recordingline parserecordingline(std::string_view line, recordingitem& item, std::string& error) {
    std::vector<std::string_view> w = words(line);
    // The # must stand as a word of its own: "#key 123" counts as other, and the step parser then
    // skips it as a comment.
    if (w.size() < 2 || w[0] != "#")
        return recordingline::other;
    if (w[1] == "key") {
        item.press = recordedpress{};
        if (w.size() != 3 && !(w.size() == 5 && w[3] == "send")) {
            error = "a key line is \"# key KEY\" or \"# key KEY send DRAWS\"";
            return recordingline::malformed;
        }
        if (!number(w[2], 1, 254, item.press.key)) {
            error = "the key \"" + std::string(w[2]) + "\" is not a virtual-key code from 1 to 254";
            return recordingline::malformed;
        }
        // With three words senddraws keeps its -1, no send; a recorded 0 is a send that drew
        // nothing.
        if (w.size() == 5 && !number(w[4], 0, 1000000, item.press.senddraws)) {
            error = "the send's draws \"" + std::string(w[4]) + "\" are not a count";
            return recordingline::malformed;
        }
        return recordingline::press;
    }
    if (w[1] == "pass") {
        if (w.size() != 3 || (w[2] != "logon" && w[2] != "run")) {
            error = "a pass line is \"# pass logon\" or \"# pass run\"";
            return recordingline::malformed;
        }
        item.running = w[2] == "run";
        return recordingline::pass;
    }
    if (w[1] == "send") {
        if (w.size() != 3 || !number(w[2], 0, 1000000, item.draws)) {
            error = "a send line is \"# send DRAWS\"";
            return recordingline::malformed;
        }
        return recordingline::send;
    }
    if (w[1] == "message") {
        // "# message DURATION XOFFSET TEXT": the text is the rest of the line after one space.
        char* end = nullptr;
        if (w.size() < 4 || !number(w[2], -1000000000, 1000000000, item.message.duration)) {
            error = "a message line is \"# message DURATION XOFFSET TEXT\"";
            return recordingline::malformed;
        }
        const std::string offset(w[3]);
        item.message.xoffset = std::strtod(offset.c_str(), &end);
        if (end != offset.c_str() + offset.size()) {
            error = "the message's x offset \"" + offset + "\" is not a number";
            return recordingline::malformed;
        }
        // w[3] points into line, so the difference is its column. In "# message 4000 -0.25 T" the
        // offset starts at 15 and is 5 long, so the text starts at 21; further spaces belong to
        // the text.
        const std::size_t at = std::size_t(w[3].data() - line.data()) + w[3].size() + 1;
        // Without a text, at can lie past the end, where substr would throw.
        item.message.text = at < line.size() ? std::string(line.substr(at)) : "";
        while (!item.message.text.empty() && item.message.text.back() == '\r')
            item.message.text.pop_back();
        return recordingline::message;
    }
    if (w[1] == "frame") {
        if (w.size() != 2) {
            error = "a frame line is \"# frame\" alone";
            return recordingline::malformed;
        }
        return recordingline::frame;
    }
    return recordingline::other;
}

// The first line: the version must be this build's; settings gets the rest.
bool readrecordingheader(std::string_view line, std::string& settings, std::string& error) {
    if (!line.starts_with(header)) {
        error = "not a recording of the game (the first line is not \"# corvane recording\")";
        return false;
    }
    std::string_view rest = line.substr(header.size());
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' '))
        rest.remove_suffix(1);
    std::size_t space = rest.find(' ');
    int version = 0;
    if (!number(rest.substr(0, space), 0, 1000000, version) || version != recordingversion) {
        error = "a recording of another version (this game plays version " +
                std::to_string(recordingversion) + ")";
        return false;
    }
    // npos + 1 wraps to 0, which would return the version as the settings, so that case is told
    // apart.
    settings = space == std::string_view::npos ? "" : std::string(rest.substr(space + 1));
    return true;
}

} // namespace

std::string recordingsettings(int screenwidth, int screenheight, std::string_view sound) {
    return "screen " + std::to_string(screenwidth) + "x" + std::to_string(screenheight) + " sound " +
           std::string(sound);
}

// Clears recording first; on failure it keeps the passes read up to the bad line. A pass is
// checked only when the next pass line or the end of the file closes it, since its steps are
// complete only then.
bool readrecording(std::istream& in, recordingclass& recording, std::string& error) {
    recording = recordingclass{};
    std::string line;
    unsigned number = 0;
    // Reads number when called, so closepass can point the error at the pass line instead of the
    // current one.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    ++number;
    if (!std::getline(in, line))
        return fail(in.bad() ? "the file could not be read" : "an empty file, not a recording of the game");
    if (!readrecordingheader(line, recording.settings, error))
        return fail(std::string(error));
    recordedpass pending; // the key lines before the next pass line
    std::vector<int> sends;
    std::vector<recordedmessage> messages; // before the next step or pass
    bool inpass = false, running = false, firstrun = true;
    auto closepass = [&]() -> bool {
        if (!inpass)
            return true;
        recordedpass& p = recording.passes.back();
        if (!sends.empty())
            return fail("a send line that no step follows");
        // Messages after a pass's last step belong to the next pass.
        if (!p.running)
            return true;
        std::vector<unsigned> got;
        unsigned elapsed = 0;
        for (const recordedstep& s : p.steps) {
            got.push_back(s.step.ms);
            elapsed += s.step.ms;
        }
        // A replay moves its clock by the pass's total and lets the timing cut it again, so the
        // recorded steps must be what that cut yields: steps of 16 and 4 must equal
        // timingsteps(20), in order. Log-on passes return above, so firstrun lasts until the first
        // running pass closes.
        std::vector<unsigned> expected = firstrun ? std::vector<unsigned>{1} : timingsteps(elapsed);
        if (got != expected) {
            number = p.line;
            return fail(firstrun ? "the first pass after log-on must hold one step of 1 ms"
                                 : "the steps of this pass are not the ones the frame timing makes of its " +
                                       std::to_string(elapsed) + " ms");
        }
        firstrun = false;
        return true;
    };
    while (std::getline(in, line)) {
        ++number;
        recordingitem item;
        std::string what;
        switch (parserecordingline(line, item, what)) {
        case recordingline::malformed:
            return fail(what);
        case recordingline::press:
            pending.presses.push_back(item.press);
            continue;
        case recordingline::pass:
            if (!closepass())
                return false;
            if (running && !item.running)
                return fail("a log-on pass after the game has started");
            running = item.running;
            pending.running = item.running;
            // Messages since the last step go to the new pass; clear gives the moved-from vector a
            // known empty state.
            pending.messages = std::move(messages);
            messages.clear();
            pending.line = number;
            recording.passes.push_back(std::move(pending));
            pending = recordedpass{};
            inpass = true;
            continue;
        case recordingline::send:
            sends.push_back(item.draws);
            continue;
        case recordingline::message:
            messages.push_back(std::move(item.message));
            continue;
        case recordingline::frame:
            if (!inpass || !running)
                return fail("a frame outside a pass after log-on");
            if (recording.passes.back().frame)
                return fail("a second frame in one pass");
            recording.passes.back().frame = true;
            continue;
        case recordingline::other:
            break;
        }
        recordedstep s;
        std::string stepfault;
        scenarioline kind = parsescenarioline(line, s.step, stepfault);
        if (kind == scenarioline::skipped)
            continue;
        if (kind == scenarioline::malformed)
            return fail(stepfault);
        if (!inpass || !running)
            return fail("a step outside a pass after log-on");
        if (recording.passes.back().frame)
            return fail("a step after the pass's frame");
        s.senddraws = std::move(sends);
        sends.clear();
        s.messages = std::move(messages);
        messages.clear();
        s.line = number;
        recording.passes.back().steps.push_back(std::move(s));
    }
    // A read that failed is no end of the file: what follows would be lost without a word.
    if (in.bad()) {
        ++number;
        return fail("the file could not be read from here on");
    }
    if (!pending.presses.empty())
        return fail("key lines that no pass follows");
    return closepass();
}

// Must be the first call, since readrecording takes the header from the first line only.
void recorderclass::settings(const std::string& text) {
    out << header << recordingversion << ' ' << text << std::endl;
}

// press(122, 1) writes "# key 122 send 1"; a negative senddraws writes the key alone, which reads
// back as -1.
void recorderclass::press(int key, int senddraws) {
    out << "# key " << key;
    if (senddraws >= 0)
        out << " send " << senddraws;
    out << std::endl;
}

void recorderclass::pass(bool running) {
    out << (running ? "# pass run" : "# pass logon") << std::endl;
}

void recorderclass::step(unsigned ms, const unsigned char held[256]) {
    // Sends go before their step because the reader gives waiting sends to the next step line.
    // They need no flush of their own: the std::endl after the step covers them.
    for (int draws : pendingsends)
        out << "# send " << draws << '\n';
    pendingsends.clear();
    out << ms;
    char hex[8];
    // Stops at 254, the highest key parsescenarioline accepts; key 40 is written as " 0x28".
    for (int key = 0; key < 255; ++key) {
        if (held[key]) {
            std::snprintf(hex, sizeof hex, " 0x%02X", key);
            out << hex;
        }
    }
    out << std::endl;
}

void recorderclass::message(int duration, const char* text, double xoffset) {
    char offset[32];
    // Seventeen significant digits bring any finite double back exactly when read; -0.25 is
    // written as -0.25.
    std::snprintf(offset, sizeof offset, "%.17g", xoffset);
    std::string shown = text ? text : "";
    // A line break inside the text would start a new line of the recording, so it becomes '?'.
    for (char& c : shown)
        if (c == '\n' || c == '\r')
            c = '?';
    out << "# message " << duration << ' ' << offset << ' ' << shown << std::endl;
}

void recorderclass::frame() {
    out << "# frame" << std::endl;
}

// The values are dropped: what counts is how far the shared source moves on. Zero or less draws
// nothing.
void drawblocknumbers(int n) {
    for (; n > 0; --n)
        random(65536);
}
