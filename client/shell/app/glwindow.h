// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client window's rendering context and fixed projection, and the drawing state that every
// drawing routine takes for granted on entry and leaves so on exit: texturing on, vertex and
// texture-coordinate arrays on, alpha test GL_GREATER 0.1, blending and depth test off, colour
// white, the model-view matrix current, the 4/3 perspective below.
#include <functional>

#include "client/render/drawstate.h"
#include "platform/glx.h"

class texturebankclass;

// Makes the context on the window, hides the cursor for the program's life, covers the screen with
// the window and sets the viewport, clear colour and projection. The desktop's display mode is never
// changed: asking for the mode change (modechange) fails, as no mode can be set from here. False
// when no context fits the request (colour and depth bits).
bool createglwindow(windowhandle window, int width, int height, int colourbits, int depthbits,
                    bool modechange);
// The same on a hidden window of its own of width x height pixels, for a game that nobody watches
// (a video of a recording): nothing appears on the screen, whatever its size.
bool createhiddenglwindow(int width, int height);
// Shows the cursor again and deletes the context. Safe to call when none exists.
void destroyglwindow();
// True while the context exists and is current.
bool glwindowready();
// What GLX gave for the request; all zero before createglwindow succeeded.
glpixelformat glwindowformat();

// setprojection (client/render/drawstate.h): 45 degrees of view, aspect 4/3 on every screen shape,
// near 0.5, far 40, shared with the drawing tests.
// Clears colour and depth.
void clearscreen();
// Shows the back buffer.
void swapglbuffers();
// Called just before each swap, while the back buffer still holds the picture that the swap shows;
// an empty function for none.
void watchglswaps(std::function<void()> watcher);

// The one-time drawing set-up at the end of start-up: the bank's texture objects (its quad tables
// exist from its construction), and the lasting state listed at the top of this file. Holds
// nothing; made and deleted at once.
class displayinitclass {
  public:
    explicit displayinitclass(texturebankclass& bank);
};
