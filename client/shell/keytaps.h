// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys a step's poll sees: those held at the moment of the poll, and every key the window saw
// pressed since the last poll, held for at least that poll even when it was let go before it, so a
// tap far shorter than a step is still one key event. The window's presses and releases are taken
// in order, at most one new press a poll (a poll raises its events in key-code order, so two
// presses in one poll would lose their order); a key released after that press stays held for the
// poll, so Shift let go just after a letter still shifts it. A second press of a key the last poll
// saw down is seen up for one poll first: two taps are two presses, and a tap is never a held key.
#include <cstdint>
#include <deque>
#include <vector>

#include "common/keyevent.h"

class keytapsclass {
  public:
    // held: 1 for each key down at this moment; events: the window's presses and releases since
    // the last call, oldest first (those a poll cannot show yet wait for the next). down: what the
    // step sees, 1 for each key it takes as held.
    void poll(const unsigned char held[256], const std::vector<keyevent>& events, unsigned char down[256]);
    // Forgets the presses not yet seen (keys typed while the game took no keys).
    void clear() { pending.clear(); }

    // Presses and releases waiting for a later poll, at most keptevents.
    static constexpr std::size_t keptevents = 256;

  private:
    std::deque<keyevent> pending;
    unsigned char shown[256] = {};   // what the last poll saw
    bool matched[256] = {};          // the key's present run of polls seen down has taken its press
    unsigned char pressed[256] = {}; // down as the window's events tell, to pass over auto-repeat
};
