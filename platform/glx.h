// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OpenGL on the display: the client's full-screen window, a double-buffered RGBA context with a
// depth buffer on a window (or on a hidden window of its own, for drawing nobody sees), and GL
// entry points looked up by name.
//
// Everything here runs on the thread that owns the display, like the windows of window.h.
#include "platform/window.h"

// True while a window manager runs on the display's screen.
bool windowmanagerrunning();

// The client's full-screen popup: covers the whole screen, with a visual that glcontextclass can
// draw on; shown and given the keyboard focus. Without a window manager it is override-redirect at
// (0, 0) with the screen's size; with one it asks for _NET_WM_STATE_FULLSCREEN. The procedure gets
// wmcreate before this returns, and wmactivate when the window gains (1) or loses (0) the focus,
// plus keys, size, paint, close and destroy as any window of window.h. The window gets its title as it is
// mapped, after wmcreate. 0 on failure, and when the procedure destroyed the window in wmcreate.
windowhandle createfullscreenwindow(const char* title, windowproc procedure);

// Hides the mouse pointer while it is over the window, or shows it again.
void showcursor(windowhandle window, bool shown);

// Moves and sizes a window of this program (the window manager may still place a managed one).
void movewindow(windowhandle window, int x, int y, int width, int height);
// The window's rectangle on the screen in pixels; false for a window that has gone.
bool windowrectangle(windowhandle window, int& x, int& y, int& width, int& height);

// The window's picture as the screen shows it now, width x height pixels from its top-left corner,
// as red-green-blue bytes, bottom row first and rows without gaps (what glReadPixels gives with pack
// alignment 1). Parts of the window that are covered or off the screen read as the X server has
// them; false for a window that has gone or a size that does not fit it.
bool readwindowpixels(windowhandle window, int width, int height, unsigned char* rgb);

// A pixel format: what the client asks GLX for, and what a context got.
struct glpixelformat {
    int colourbits = 32; // red + green + blue (+ alpha); 16 asks for 5-6-5, anything above for 8 each
    int alphabits = 0;
    int depthbits = 8;
    int stencilbits = 0;
    bool doublebuffer = true;
};

// One rendering context and the drawable it is current on. Not copyable; deleting it releases the
// context (and makes no context current if it was).
class glcontextclass {
  public:
    // On a window of this program (any window of window.h whose visual GLX can draw on), with the
    // config of the window's visual that meets the request most closely: at least the bits asked
    // for, the fewest depth and stencil bits above that.
    explicit glcontextclass(windowhandle window, const glpixelformat& request = {});
    // On a hidden window of its own of the given size in pixels: drawing is read back with
    // glReadPixels from GL_BACK before swapbuffers.
    glcontextclass(int width, int height);
    ~glcontextclass();
    glcontextclass(const glcontextclass&) = delete;
    glcontextclass& operator=(const glcontextclass&) = delete;

    // False when no context could be made (no display, no fitting visual); the rest then does nothing.
    bool valid() const { return context != nullptr; }
    bool makecurrent();
    // Shows the back buffer; its content is undefined afterwards.
    void swapbuffers();
    // What the context got; all zero when it is not valid.
    const glpixelformat& format() const { return got; }

  private:
    void create(unsigned long visualid, const glpixelformat& request);

    void* context = nullptr;     // GLXContext
    unsigned long drawable = 0;  // the X window drawn on
    unsigned long ownwindow = 0; // the hidden window made by this object, if any
    unsigned long colormap = 0;  // the hidden window's colour map
    glpixelformat got{0, 0, 0, 0, false};
};

// The address of a GL function by name. Non-null is no proof that the driver has it: test the
// extension string first.
void* glprocaddress(const char* name);
