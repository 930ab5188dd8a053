// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys a step's poll sees. While the game's window has the keyboard focus they come from its
// presses and releases: every key pressed since the last poll is held for at least that poll, even
// when it was let go before it, so a tap far shorter than a step is still one key event; a key
// stays held while the window has had no release of it and the keyboard still holds it (a release
// lost with the focus is no held key). While another window has the focus, the keys held at the
// moment of the poll, as the whole display's keyboard shows them, and the window's taps should it
// still get key events (the focus following the pointer): a press the keyboard's state showed first
// is that press, not another.
//
// The window's presses and releases are taken in order, at most one new press a poll (a poll raises
// its events in key-code order, so two presses in one poll would lose their order); a key released
// after that press stays held for the poll, so Shift let go just after a letter still shifts it. A
// key pressed again that the last poll saw down is seen up for one poll first: two taps are two
// presses, and a tap is never a held key.
#include <cstdint>
#include <deque>
#include <vector>

#include "common/keyevent.h"

class keytapsclass {
  public:
    // held: 1 for each key down at this moment on the display's keyboard; events: the window's
    // presses and releases since the last call, oldest first (those a poll cannot show yet wait for
    // the next); focused: the window has the keyboard focus. down: what the step sees, 1 for each
    // key it takes as held.
    void poll(const unsigned char held[256], const std::vector<keyevent>& events, bool focused,
              unsigned char down[256]);
    // Forgets the presses not yet seen (keys typed while the game took no keys).
    void clear() { pending.clear(); }

    // Presses and releases waiting for a later poll, at most keptevents.
    static constexpr std::size_t keptevents = 256;

  private:
    std::deque<keyevent> pending;
    unsigned char shown[256] = {};   // what the last poll saw
    unsigned char pressed[256] = {}; // down as the window's events tell
    bool matched[256] = {};          // the key's present run of polls seen down has had its press
    bool wasfocused = false;
};
