// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard controls. Every simulation step polls the whole keyboard: a key raises one event
// when first seen down and another for about every further 250 ms it stays down; then the held
// keys steer the player's ship (thrust, turning, system throttles, zoom). Which handler takes an
// event depends on the world's inputmode: 0 flying, 1 the dock menu, 2 console typing. The
// console sees every event last, in every mode.
#include <cstdint>

#include "client/shell/keyboardsource.h"
#include "common/keyreceivers.h"

class calcclass;

class inputclass {
  public:
    // The keyboard and the world outlive the input. The receivers start as the do-nothing ones;
    // the dock menu, the console, the display, the music and the voice plug in by replacing them.
    inputclass(keyboardsourceclass& keyboard, calcclass& world);

    // First in every simulation step, with the step length: reads the keyboard and raises the
    // key events.
    void pollkeys(unsigned ms);
    // Second in every simulation step: the held-key controls.
    void continuouscontrols(unsigned ms);
    // One key event: the flight keys while flying, then the command keys.
    void keypressed(int key);
    // The throttle presets; only while flying.
    void flightkeys(int key);
    // The actions of the mode, then the console.
    void commandkeys(int key);

    // The held-key flags of the last poll, for the dock menu's selector and the console's Shift.
    const unsigned char* keys() const { return keydown; }

    unsigned char keydown[256] =
        {};                      // 1 while the key is held, as seen by the last poll; 255 is never written
    uint32_t keytimer[255] = {}; // ms the key has been held since its last event; 0 while up
    bool shiftdown = false, ctrldown = false;
    bool altdown = false; // kept for completeness; no control reads it
    // Cycle positions of the all-systems and the power throttle presets: the first press sets
    // nothing, then the presses cycle 0, 100 and 150 percent.
    int allsystemspreset = 0;
    int powerpreset = 0;

    keytargetclass* dockmenu;
    keytargetclass* console;
    keytargetclass* display;
    musickeysclass* music;
    voicekeysclass* voice;

  private:
    keyboardsourceclass& keyboard;
    calcclass& world;
};

// A preset press: with the counter at 1, 2 or 3 the setting in percent of the throttle's maximum
// (0, 100, 150); -1 with the counter at 0, which sets nothing. Advances the counter.
int cyclepreset(int& counter);
