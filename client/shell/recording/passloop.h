// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One pass of the client's main loop over its source, after the window's messages were pumped:
// the log-on screen until the server has answered; then the loading screen once, the previous
// frame shown, the frame timing's steps, and a frame drawn while the window is active. The client
// draws with GL; the scenario runner plays a recorded game through the very same passes with
// nothing drawn, a frame making only its writes to the world.
#include "client/shell/frametiming.h"
#include "client/shell/recording/passsource.h"

// Where a pass draws.
class passscreenclass {
  public:
    virtual ~passscreenclass() = default;
    // False while there is nothing to draw into (the window has no GL context): the pass ends.
    virtual bool ready() = 0;
    // Draws and shows the log-on screen.
    virtual void drawlogonscreen() = 0;
    // Draws the loading screen into the frame the next show puts on the screen.
    virtual void drawloadingscreen() = 0;
    // Puts the frame drawn last on the screen.
    virtual void show() = 0;
    // Draws the next frame (its frame count is the timing's).
    virtual void drawframe() = 0;
};

class passloopclass {
  public:
    // All three outlive the loop.
    passloopclass(passsourceclass& source, frametimingclass& timing, passscreenclass& screen)
        : source(source), timing(timing), screen(screen) {}
    // False when no pass followed (a recording has ended).
    bool runpass();

  private:
    passsourceclass& source;
    frametimingclass& timing;
    passscreenclass& screen;
};
