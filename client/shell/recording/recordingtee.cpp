// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/recording/recordingtee.h"

#include <algorithm>

// Stands between a source and the game, passing everything through and writing down what a replay
// needs. Registering itself as the source's game lets it see each press. A polled step is held
// back until the next call that starts with writestep, so sends and messages made meanwhile are
// written ahead of it.
void recordingteeclass::connect(passgameclass& g) {
    game = &g;
    source.connect(*this);
}

void recordingteeclass::writestep() {
    if (steppending)
        recorder.step(stepms, stepkeys.data());
    steppending = false;
}

void recordingteeclass::keypress(int key) {
    writestep();
    // While this is set, a send made by the game stores its draws in pressdraws; the key line is
    // written afterwards, once they are known.
    inpress = true;
    pressdraws = -1;
    if (game)
        game->keypress(key);
    inpress = false;
    recorder.press(key, pressdraws);
}

void recordingteeclass::windowmessage(uint32_t message, uint32_t wparam, uint32_t lparam) {
    writestep();
    source.windowmessage(message, wparam, lparam);
}

bool recordingteeclass::beginpass() {
    writestep();
    return source.beginpass();
}

bool recordingteeclass::loggedon() {
    writestep();
    const bool running = source.loggedon();
    recorder.pass(running);
    return running;
}

bool recordingteeclass::drawsframe() {
    writestep();
    const bool frame = source.drawsframe();
    if (frame)
        recorder.frame();
    return frame;
}

void recordingteeclass::poll(unsigned ms, unsigned char down[256]) {
    writestep();
    source.poll(ms, down);
    std::copy(down, down + 256, stepkeys.begin());
    stepms = ms;
    steppending = true;
}

int recordingteeclass::send(std::string_view text) {
    // No writestep here: the running step must still be pending when its draws are queued, or they
    // would land on the next step.
    const int draws = source.send(text);
    if (inpress)
        pressdraws = draws;
    else
        recorder.send(draws);
    return draws;
}

messagesinkclass& recordingteeclass::musicmessages(messagesinkclass& list) {
    music.target = &source.musicmessages(list);
    return music;
}

void recordingteeclass::musicteeclass::addmessage(int duration, const char* text, double xoffset) {
    recorder.message(duration, text, xoffset);
    target->addmessage(duration, text, xoffset);
}
