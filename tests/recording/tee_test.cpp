// SPDX-License-Identifier: GPL-3.0-or-later
// What a game gets through the recording tee is written so that the recorded source hands the game
// the very same things, in the same passes and steps: presses with their sends' draws, the log-on,
// the keys of each step, the console's sends, the music's messages and the frames.
#include "client/shell/recording/passloop.h"
#include "client/shell/recording/recordingtee.h"
#include "client/shell/recording/replaysource.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One pass as the machine would give it.
struct scriptedstep {
    std::vector<int> keys;
    std::vector<int> sends;            // the draws of each console line sent in the step
    std::vector<std::string> messages; // the music's, shown during the step
};
struct scriptedpass {
    std::vector<std::pair<int, int>> presses; // key and, for F11, its send's draws
    bool loggedon = true;
    unsigned elapsed = 0; // ms the clock moves before the pass
    bool frame = false;
    std::vector<scriptedstep> steps; // what the steps the timing cuts from elapsed do, in order
};

// A machine that plays a script: its presses arrive among the window's messages, its clock moves.
class scriptedmachineclass final : public passsourceclass {
  public:
    explicit scriptedmachineclass(std::vector<scriptedpass> script) : script(std::move(script)) {}
    void connect(passgameclass& g) override { game = &g; }
    void announce(uint32_t) override {}
    void windowmessage(uint32_t, uint32_t, uint32_t) override {
        for (auto [key, draws] : script[pass].presses) {
            pressdraws = draws;
            game->keypress(key);
        }
    }
    bool beginpass() override { return true; }
    bool loggedon() override { return script[pass].loggedon; }
    bool drawsframe() override { return script[pass].frame; }
    clocksourceclass& clock() override { return scripted; }
    void poll(unsigned, unsigned char down[256]) override {
        step = &script[pass].steps[stepindex++];
        std::fill(down, down + 256, 0);
        for (int key : step->keys)
            down[key] = 1;
    }
    int send(std::string_view) override {
        if (pressdraws >= 0)
            return std::exchange(pressdraws, -1);
        return step->sends[sendindex++];
    }
    messagesinkclass& musicmessages(messagesinkclass& list) override { return list; }
    // The next pass: its window messages, and the clock moved.
    void next(bool first) {
        if (!first)
            ++pass;
        stepindex = sendindex = 0;
        scripted.milliseconds += script[pass].elapsed;
    }

    std::vector<scriptedpass> script;
    std::size_t pass = 0;
    scriptedclockclass scripted;

  private:
    passgameclass* game = nullptr;
    const scriptedstep* step = nullptr;
    std::size_t stepindex = 0, sendindex = 0;
    int pressdraws = -1;
};

// The game's side: what it got, as text, pass by pass.
class loggameclass final : public passgameclass,
                           public passscreenclass,
                           public simulationclass,
                           public messagesinkclass {
  public:
    explicit loggameclass(passsourceclass& source) : source(source), timing(source.clock(), *this) {
        source.connect(*this);
        music = &source.musicmessages(*this);
    }
    void keypress(int key) override {
        log << "press " << key;
        if (key == 0x7A)
            log << " draws " << source.send("hello");
        log << '\n';
    }
    bool ready() override { return true; }
    void drawlogonscreen() override { log << "logon\n"; }
    void drawloadingscreen() override {}
    void show() override {}
    void drawframe() override { log << "frame\n"; }
    void simulationstep(unsigned ms) override {
        unsigned char down[256];
        source.poll(ms, down);
        log << "step " << ms;
        for (int k = 0; k < 256; ++k)
            if (down[k])
                log << ' ' << k;
        log << '\n';
        if (stepsends) {
            for (std::size_t n = 0; n < stepsends->front().sends.size(); ++n)
                log << "send draws " << source.send("line") << '\n';
            for (const std::string& m : stepsends->front().messages)
                music->addmessage(4000, m.c_str(), 0.5);
            stepsends->pop_front();
        } else {
            // The replay's sends draw what was recorded, whatever the game asks.
            for (int n = 0; n < replaysends; ++n)
                log << "send draws " << source.send("line") << '\n';
        }
    }
    void addmessage(int duration, const char* text, double xoffset) override {
        log << "message " << duration << ' ' << text << ' ' << xoffset << '\n';
    }
    void update(unsigned) override {}

    passsourceclass& source;
    frametimingclass timing;
    passloopclass loop{source, timing, *this};
    messagesinkclass* music = nullptr;
    std::ostringstream log;
    std::deque<scriptedstep>* stepsends = nullptr;
    int replaysends = 0;
};

} // namespace

TEST(RecordingTee, WhatTheGameGotIsWhatTheRecordedGameGivesIt) {
    const std::vector<scriptedpass> script = {
        {{{0x7B, -1}}, false, 0, false, {}},
        {{{0x7A, 3}}, true, 0, true, {{{}, {}, {}}}},
        {{}, true, 250, false, {{{0x28, 0x10}, {2}, {"next song"}}, {{0x28}, {}, {}}}},
        {{{0x7A, 0}}, true, 16, true, {{{}, {1}, {}}}},
    };
    std::ostringstream file;
    std::string played;
    {
        recorderclass recorder(file);
        recorder.settings("screen 1x1 sound impacts 0");
        scriptedmachineclass machine(script);
        recordingteeclass tee(machine, recorder);
        loggameclass game(tee);
        game.music->addmessage(4000, "first song", -0.25);
        std::deque<scriptedstep> steps;
        for (const scriptedpass& p : script)
            steps.insert(steps.end(), p.steps.begin(), p.steps.end());
        game.stepsends = &steps;
        for (std::size_t n = 0; n < script.size(); ++n) {
            machine.next(n == 0);
            tee.windowmessage(0, 0, 0);
            game.loop.runpass();
        }
        played = game.log.str();
    }
    EXPECT_EQ(played, "message 4000 first song -0.25\n"
                      "press 123\nlogon\n"
                      "press 122 draws 3\nstep 1\nframe\n"
                      "step 200 16 40\nsend draws 2\nmessage 4000 next song 0.5\nstep 50 40\n"
                      "press 122 draws 0\nstep 16\nsend draws 1\nframe\n");
    std::istringstream in(file.str());
    recordingclass recording;
    std::string error;
    ASSERT_TRUE(readrecording(in, recording, error)) << error << '\n' << file.str();
    replaysourceclass replay(std::move(recording));
    loggameclass game(replay);
    game.replaysends = 1;
    while (game.loop.runpass()) {
    }
    // The recorded messages reach the game's list before the steps they came in; the game asks for
    // one send a step, and only the recorded ones draw.
    EXPECT_EQ(game.log.str(),
              "message 4000 first song -0.25\n"
              "press 123\nlogon\n"
              "press 122 draws 3\nstep 1\nsend draws 0\nframe\n"
              "message 4000 next song 0.5\nstep 200 16 40\nsend draws 2\nstep 50 40\nsend draws 0\n"
              "press 122 draws 0\nstep 16\nsend draws 1\nframe\n")
        << file.str();
}
