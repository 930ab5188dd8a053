#include "platform/glx.h"

#include "platform/x11internal.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {

// A double-buffered true-colour config with a depth buffer, on the given visual (0: any, preferring
// the screen's own depth so that the window needs no unusual colour map).
GLXFBConfig chooseconfig(Display* display, unsigned long visualid) {
    const int attributes[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_X_VISUAL_TYPE,
                              GLX_TRUE_COLOR,
                              GLX_DOUBLEBUFFER,
                              True,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              8,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, x11internal::screen(), attributes, &count);
    if (!configs)
        return nullptr;
    GLXFBConfig chosen = nullptr;
    const int screendepth = DefaultDepth(display, x11internal::screen());
    for (int i = 0; i < count && !chosen; ++i) {
        XVisualInfo* info = glXGetVisualFromFBConfig(display, configs[i]);
        if (!info)
            continue;
        bool fits = visualid ? info->visualid == visualid : info->depth == screendepth;
        XFree(info);
        if (fits)
            chosen = configs[i];
    }
    if (!chosen && !visualid && count > 0)
        chosen = configs[0];
    XFree(configs);
    return chosen;
}

// An unmapped window with the chosen config's visual; the colour map goes with it.
Window createvisualwindow(Display* display, GLXFBConfig config, int width, int height, bool overrideredirect,
                          long eventmask, Colormap& colormap) {
    XVisualInfo* info = glXGetVisualFromFBConfig(display, config);
    if (!info)
        return 0;
    XSetWindowAttributes attributes{};
    colormap = XCreateColormap(display, x11internal::root(), info->visual, AllocNone);
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    attributes.background_pixel = BlackPixel(display, x11internal::screen());
    attributes.override_redirect = overrideredirect;
    attributes.event_mask = eventmask;
    Window window = XCreateWindow(display, x11internal::root(), 0, 0, unsigned(width), unsigned(height), 0,
                                  info->depth, InputOutput, info->visual,
                                  CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect | CWEventMask,
                                  &attributes);
    XFree(info);
    return window;
}

void settitle(Display* display, Window window, const char* title) {
    XStoreName(display, window, title);
    XChangeProperty(display, window, x11internal::atom("_NET_WM_NAME"), x11internal::atom("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title), int(strlen(title)));
}

Cursor blankcursor(Display* display) {
    static Cursor cursor = 0;
    if (!cursor) {
        static const char nobits[1] = {0};
        Pixmap pixmap = XCreateBitmapFromData(display, x11internal::root(), nobits, 1, 1);
        XColor black{};
        cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
        XFreePixmap(display, pixmap);
    }
    return cursor;
}

} // namespace

bool windowmanagerrunning() {
    Display* display = x11internal::display();
    if (!display)
        return false;
    char name[32];
    snprintf(name, sizeof name, "WM_S%d", x11internal::screen());
    return XGetSelectionOwner(display, x11internal::atom(name)) != None;
}

windowhandle createfullscreenwindow(const char* title, windowproc procedure) {
    Display* display = x11internal::display();
    if (!display)
        return 0;
    GLXFBConfig config = chooseconfig(display, 0);
    if (!config)
        return 0;
    const bool managed = windowmanagerrunning();
    Colormap colormap = 0;
    const long eventmask =
        KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask | ExposureMask;
    x11internal::beginerrortrap();
    Window window =
        createvisualwindow(display, config, screenwidth(), screenheight(), !managed, eventmask, colormap);
    if (x11internal::enderrortrap() != Success || !window)
        return 0;
    settitle(display, window, title);
    if (managed) {
        Atom fullscreen = x11internal::atom("_NET_WM_STATE_FULLSCREEN");
        XChangeProperty(display, window, x11internal::atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullscreen), 1);
    }
    x11internal::adoptwindow(window, std::move(procedure));
    x11internal::callprocedure(window, wmcreate, 0, 0);
    XMapRaised(display, window);
    // A window manager hands the focus to a new full-screen window itself; without one the window
    // takes it, or no key would reach it.
    if (!managed) {
        x11internal::beginerrortrap();
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        x11internal::enderrortrap();
    }
    XFlush(display);
    return windowhandle(window);
}

void showcursor(windowhandle window, bool shown) {
    Display* display = x11internal::display();
    if (!display || !window)
        return;
    x11internal::beginerrortrap();
    if (shown)
        XUndefineCursor(display, window);
    else
        XDefineCursor(display, window, blankcursor(display));
    x11internal::enderrortrap();
}

glcontextclass::glcontextclass(windowhandle window) {
    Display* display = x11internal::display();
    if (!display || !window)
        return;
    XWindowAttributes attributes;
    x11internal::beginerrortrap();
    Status got = XGetWindowAttributes(display, window, &attributes);
    if (x11internal::enderrortrap() != Success || !got)
        return;
    drawable = window;
    create(attributes.visual->visualid);
}

glcontextclass::glcontextclass(int width, int height) {
    Display* display = x11internal::display();
    if (!display || width <= 0 || height <= 0)
        return;
    GLXFBConfig config = chooseconfig(display, 0);
    if (!config)
        return;
    Colormap map = 0;
    x11internal::beginerrortrap();
    Window window = createvisualwindow(display, config, width, height, true, 0, map);
    if (x11internal::enderrortrap() != Success || !window)
        return;
    ownwindow = drawable = window;
    colormap = map;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    create(attributes.visual->visualid);
}

void glcontextclass::create(unsigned long visualid) {
    Display* display = x11internal::display();
    GLXFBConfig config = chooseconfig(display, visualid);
    if (!config)
        return;
    x11internal::beginerrortrap();
    GLXContext made = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    if (x11internal::enderrortrap() != Success || !made)
        return;
    context = made;
    if (!makecurrent()) {
        glXDestroyContext(display, made);
        context = nullptr;
    }
}

glcontextclass::~glcontextclass() {
    Display* display = x11internal::display();
    if (!display)
        return;
    if (context) {
        if (glXGetCurrentContext() == static_cast<GLXContext>(context))
            glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, static_cast<GLXContext>(context));
    }
    if (ownwindow) {
        x11internal::beginerrortrap();
        XDestroyWindow(display, ownwindow);
        XFreeColormap(display, colormap);
        x11internal::enderrortrap();
    }
}

bool glcontextclass::makecurrent() {
    Display* display = x11internal::display();
    if (!display || !context)
        return false;
    x11internal::beginerrortrap();
    Bool made = glXMakeCurrent(display, drawable, static_cast<GLXContext>(context));
    return x11internal::enderrortrap() == Success && made;
}

void glcontextclass::swapbuffers() {
    Display* display = x11internal::display();
    if (display && context)
        glXSwapBuffers(display, drawable);
}

void* glprocaddress(const char* name) {
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
