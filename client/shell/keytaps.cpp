// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/keytaps.h"

void keytapsclass::poll(const unsigned char held[256], const std::vector<keyevent>& events, bool focused,
                        unsigned char down[256]) {
    for (const keyevent& e : events) {
        if (e.key <= 0 || e.key > 254)
            continue;
        if (pending.size() == keptevents)
            pending.pop_front();
        pending.push_back(e);
    }
    // Keys already held when the focus came have had their presses.
    if (focused && !wasfocused)
        for (int k = 0; k < 256; ++k)
            if (held[k])
                pressed[k] = matched[k] = true;
    wasfocused = focused;
    bool pressshown = false;         // this poll shows a press of the window's
    unsigned char latched[256] = {}; // held for this poll by the window's events
    unsigned char gap[256] = {};     // seen up for this poll so its next press is a press of its own
    while (!pending.empty()) {
        const keyevent e = pending.front();
        const int k = e.key;
        if (!e.press) {
            pressed[k] = 0;
            // It was down when this poll's press was made.
            if (pressshown)
                latched[k] = 1;
            pending.pop_front();
            continue;
        }
        if (pressed[k]) {
            // The window repeats a held key as presses without releases.
            pending.pop_front();
            continue;
        }
        if (shown[k] && !matched[k]) {
            // The keyboard's state showed the key down before its press reached the window.
            pressed[k] = 1;
            matched[k] = true;
            pending.pop_front();
            continue;
        }
        if (pressshown)
            break;
        if (shown[k]) {
            gap[k] = 1;
            break;
        }
        pressed[k] = 1;
        latched[k] = 1;
        matched[k] = true;
        pressshown = true;
        pending.pop_front();
    }
    // A press still waiting comes in its turn, not earlier through the keyboard's state.
    unsigned char waiting[256] = {};
    for (const keyevent& e : pending)
        if (e.press)
            waiting[e.key] = 1;
    for (int k = 0; k < 256; ++k) {
        const bool stillheld = held[k] && !gap[k] && (pressed[k] || (!focused && !waiting[k]));
        down[k] = latched[k] || stillheld ? 1 : 0;
        if (!held[k] && !latched[k])
            pressed[k] = 0;
        // A run the state alone began waits for its press; one that ends has none.
        if (!down[k] || (!shown[k] && !latched[k] && !pressed[k]))
            matched[k] = false;
        shown[k] = down[k];
    }
}
