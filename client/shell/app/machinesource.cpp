// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/app/machinesource.h"

#include "common/virtualkeys.h"
#include "platform/keyboard.h"
#include "platform/window.h"

// Supplies a live game with its keys, clock and server link. Window messages set active, trigger
// the F11 and F12 actions or go to the link. Until the link is logged on, loggedon discards key
// events; poll later combines them with the held keys.
machinesourceclass::machinesourceclass(clocksourceclass& clock, keyboardsourceclass& keyboard)
    : messages(registerlinkmessages()), packetboxes(boxes, [] { return false; }),
      link(port, messages, packetboxes), machineclock(clock), keyboard(keyboard) {}

void machinesourceclass::windowmessage(uint32_t message, uint32_t wparam, uint32_t lparam) {
    switch (message) {
    case wmactivate:
        active = wparam != 0;
        return;
    case wmkeydown:
        if ((wparam == vkf11 || wparam == vkf12) && game)
            game->keypress(int(wparam));
        return;
    default:
        link.handlemessage(message, wparam, lparam);
        return;
    }
}

bool machinesourceclass::beginpass() {
    link.keepannouncing(machineclock.tickcount());
    return true;
}

bool machinesourceclass::loggedon() {
    if (link.loggedon())
        return true;
    // Keys typed on the log-on screen do not act once the game runs.
    events.clear();
    // Taking the events empties the queue; poll clears this list before it takes new ones, so
    // these never reach the game.
    takekeyevents(events);
    taps.clear();
    return false;
}

void machinesourceclass::poll(unsigned ms, unsigned char down[256]) {
    unsigned char held[256];
    keyboard.poll(ms, held);
    events.clear();
    takekeyevents(events);
    taps.poll(held, events, active, down);
}

// Returns how many numbers this send drew: a counter going from 40 to 43 gives 3.
int machinesourceclass::send(std::string_view text) {
    const uint64_t before = link.transport.numberdraws;
    link.sendtext(text);
    return int(link.transport.numberdraws - before);
}
