// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard selector shared by the dock menu's entry list and every page: it turns arrow key
// events and held arrow keys into a list position or a slider value. There is one per dock menu;
// every list and page re-initialises it with setup, so a highlight starts on the first row and a
// slider at 1.0.
#include "common/virtualkeys.h"

class interfaceclass {
  public:
    // keydown: the 256 held-key flags of the last keyboard poll, read by track; it must outlive
    // the selector.
    explicit interfaceclass(const unsigned char* keydown);

    void setup(double hmax, double vmax, bool inverted, double msperunit, bool hstepped, bool vstepped);
    // Continuous movement from the held arrow keys over ms milliseconds, then the clamp.
    void track(unsigned ms);
    // One key event. Stepped moves are not clamped here; the next track clamps them.
    void presskey(int key);
    // The slider reading, 0 to vmax once clamped; Up raises it when inverted.
    double value() const;
    void setvalue(double x);
    // Returns whether Backspace was pressed and forgets it.
    bool takeback();
    void clearentered() { entered = false; }

    double hvalue = 0;
    double hmax = 0;   // hvalue stays within 0 to hmax
    double vvalue = 0; // grows downwards on screen
    double vmax = 0;   // vvalue stays within 0 to vmax
    bool entered = false;
    bool backpressed = false;
    bool inverted = false;
    double msperunit = 100; // ms of held arrow key per unit of continuous movement
    bool vstepped = false;  // Up and Down step vvalue by 1 per key event
    bool hstepped = false;  // Left and Right step vvalue by 1 per key event, like Up and Down

  private:
    bool held(int key) const { return keydown[key] != 0; }

    const unsigned char* keydown;
};
