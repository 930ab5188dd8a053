// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/recording/replaysource.h"

#include <algorithm>
#include <cstring>

// Plays a recording back pass by pass. beginpass shows the pass's messages, replays its presses
// and moves the clock by all its steps at once; the polls that follow hand out those steps one by
// one, and send repeats the random draws recorded for the press or step at hand. current does no
// bounds check, so nothing may ask for the pass once beginpass has returned false.
bool replaysourceclass::beginpass() {
    if (started)
        ++passindex;
    started = true;
    stepindex = 0;
    sends = nullptr;
    if (passindex >= recording.passes.size())
        return false;
    const recordedpass& pass = current();
    show(pass.messages);
    for (const recordedpress& p : pass.presses) {
        press = &p;
        if (game)
            game->keypress(p.key);
    }
    press = nullptr;
    if (pass.running)
        for (const recordedstep& s : pass.steps)
            scripted.milliseconds += s.step.ms;
    return true;
}

void replaysourceclass::show(const std::vector<recordedmessage>& shown) {
    if (list)
        for (const recordedmessage& m : shown)
            list->addmessage(m.duration, m.text.c_str(), m.xoffset);
}

void replaysourceclass::poll(unsigned, unsigned char down[256]) {
    std::memset(down, 0, 256);
    const recordedpass& pass = current();
    // A poll beyond the recorded steps gets no keys.
    if (stepindex >= pass.steps.size())
        return;
    const recordedstep& s = pass.steps[stepindex++];
    for (int key : s.step.keys)
        down[key] = 1;
    sends = &s.senddraws;
    sendstaken = 0;
    show(s.messages);
}

int replaysourceclass::send(std::string_view) {
    int draws = 0;
    if (press)
        draws = std::max(press->senddraws, 0);
    else if (sends && sendstaken < sends->size())
        draws = (*sends)[sendstaken++];
    drawblocknumbers(draws);
    return draws;
}

messagesinkclass& replaysourceclass::musicmessages(messagesinkclass& gamelist) {
    // Recorded messages go to list; the live music gets nomusic, so its own are not shown as well.
    list = &gamelist;
    return nomusic;
}
