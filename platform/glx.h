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
// plus keys, size, paint and destroy as any window of window.h. 0 on failure.
windowhandle createfullscreenwindow(const char* title, windowproc procedure);

// Hides the mouse pointer while it is over the window, or shows it again.
void showcursor(windowhandle window, bool shown);

// One rendering context and the drawable it is current on. Not copyable; deleting it releases the
// context (and makes no context current if it was).
class glcontextclass {
  public:
    // On a window of this program (any window of window.h whose visual GLX can draw on).
    explicit glcontextclass(windowhandle window);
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

  private:
    void create(unsigned long visualid);

    void* context = nullptr;     // GLXContext
    unsigned long drawable = 0;  // the X window drawn on
    unsigned long ownwindow = 0; // the hidden window made by this object, if any
    unsigned long colormap = 0;  // the hidden window's colour map
};

// The address of a GL function by name. Non-null is no proof that the driver has it: test the
// extension string first.
void* glprocaddress(const char* name);
