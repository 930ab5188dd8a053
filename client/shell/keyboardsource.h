// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the key poll reads the keyboard: the whole state at the moment of the call. The X server's
// keyboard backs it in the client; scriptedkeyboardclass is its twin for replays and tests.
#include <cstring>

class keyboardsourceclass {
  public:
    virtual ~keyboardsourceclass() = default;
    // The keys the step of ms milliseconds that polls now sees. down: one byte per virtual key, 1
    // while the key is held, else 0.
    virtual void poll(unsigned ms, unsigned char down[256]) = 0;
};

// A keyboard whose held keys are the ones it is told.
class scriptedkeyboardclass final : public keyboardsourceclass {
  public:
    void poll(unsigned, unsigned char down[256]) override { std::memcpy(down, held, sizeof held); }
    void releaseall() { std::memset(held, 0, sizeof held); }
    // Virtual keys 0 to 255; keys outside are ignored.
    void press(int key) {
        if (key >= 0 && key < 256)
            held[key] = 1;
    }
    void release(int key) {
        if (key >= 0 && key < 256)
            held[key] = 0;
    }

    unsigned char held[256] = {};
};
