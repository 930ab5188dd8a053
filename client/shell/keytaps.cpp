// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/keytaps.h"

void keytapsclass::poll(const unsigned char held[256], const std::vector<keyevent>& events,
                        unsigned char down[256]) {
    for (const keyevent& e : events) {
        if (e.key <= 0 || e.key > 254)
            continue;
        if (pending.size() == keptevents)
            pending.pop_front();
        pending.push_back(e);
    }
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
            // The last poll saw the key down before its press reached the window.
            matched[k] = true;
            pressed[k] = 1;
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
    for (int k = 0; k < 256; ++k) {
        down[k] = latched[k] || (held[k] && !gap[k]) ? 1 : 0;
        // A run that the state alone began waits for its press; one that ends has none.
        if (!down[k] || (!shown[k] && !latched[k]))
            matched[k] = false;
        // Up at this moment: a release the window never got (the focus had gone) is no held key.
        if (!down[k] && !held[k])
            pressed[k] = 0;
        shown[k] = down[k];
    }
}
