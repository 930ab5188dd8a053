// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/glx.h"

#include "platform/x11internal.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The software renderer reserves tens of MiB of address space for a context (its shader compiler,
// its threads' stacks) and crashes when it does not get them: under a limit on the address space
// (ulimit -v) that leaves less than this, no context is made and the caller reports the failure.
constexpr unsigned long long contextaddressspace = 64ull << 20;

// Bytes of address space the limit leaves this process; the most there is without a limit.
unsigned long long addressspaceleft() {
    rlimit space{};
    // A failed query counts as no limit, and the check in create then passes.
    if (getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY)
        return ~0ull;
    unsigned long long pages = 0;
    // The first number in statm is the whole virtual size in pages, the quantity RLIMIT_AS bounds.
    // If it cannot be read, pages stays 0 and the full limit counts as left.
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const unsigned long long used = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    // The limit can be lowered below what is already in use, and the unsigned difference would
    // then wrap to a huge number. With 4096-byte pages, 50000 pages use 204800000 bytes; a limit
    // of 256 MiB leaves 63635456, about 60 MiB, so create refuses.
    return used < space.rlim_cur ? space.rlim_cur - used : 0;
}

int configattribute(Display* display, GLXFBConfig config, int attribute) {
    // The call's status is dropped, so an attribute it does not fill in reads as 0.
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

// The true-colour config for windows that meets the request most closely, on the given visual (0:
// any, preferring the screen's own depth so that the window needs no unusual colour map). GLX
// sorts deeper depth buffers first; the request asks for the fewest bits that fit, so the choice
// among the matches is made here: the fewest depth, stencil and alpha bits above those asked for.
GLXFBConfig chooseconfig(Display* display, unsigned long visualid, const glpixelformat& request) {
    // Bits for each channel: 32 or 24 give 8, 16 gives 5 (green is raised to 6 below), and 8 or
    // less gives 1, which accepts any true-colour size.
    const int colour = request.colourbits > 16 ? 8 : request.colourbits > 8 ? 5 : 1;
    // Name and value pairs, ended by None. GLX takes the sizes as minimums, so the excess computed
    // below is not negative, while the visual type and double buffering must match exactly.
    const int attributes[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_X_VISUAL_TYPE,
                              GLX_TRUE_COLOR,
                              GLX_DOUBLEBUFFER,
                              request.doublebuffer ? True : False,
                              GLX_RED_SIZE,
                              colour,
                              GLX_GREEN_SIZE,
                              colour == 5 ? 6 : colour,
                              GLX_BLUE_SIZE,
                              colour,
                              GLX_ALPHA_SIZE,
                              request.alphabits,
                              GLX_DEPTH_SIZE,
                              request.depthbits,
                              GLX_STENCIL_SIZE,
                              request.stencilbits,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, x11internal::screen(), attributes, &count);
    if (!configs)
        return nullptr;
    GLXFBConfig chosen = nullptr;
    long best = 0;
    const int screendepth = DefaultDepth(display, x11internal::screen());
    for (int i = 0; i < count; ++i) {
        // A config without an X visual cannot back a window, so it is passed over.
        XVisualInfo* info = glXGetVisualFromFBConfig(display, configs[i]);
        if (!info)
            continue;
        // A given visual is a condition, enforced just below; without one the screen's depth is a
        // mere preference, paid for in the score.
        bool samevisual = visualid ? info->visualid == visualid : info->depth == screendepth;
        XFree(info);
        if (visualid && !samevisual)
            continue;
        // Depth outweighs stencil, and stencil outweighs alpha, as long as the lower two stay
        // under 100 bits of excess. For a request of 8 depth bits and no stencil or alpha, a
        // 24/8/0 config scores 160800 and a 16/0/8 one 80008, so the second wins.
        long excess = (configattribute(display, configs[i], GLX_DEPTH_SIZE) - request.depthbits) * 10000L +
                      (configattribute(display, configs[i], GLX_STENCIL_SIZE) - request.stencilbits) * 100L +
                      (configattribute(display, configs[i], GLX_ALPHA_SIZE) - request.alphabits);
        // Reached only when no visual was given. The penalty equals 100 surplus depth bits, so a
        // config of the screen's depth beats one of another depth whatever their usual buffer
        // sizes.
        if (!samevisual)
            excess += 1000000L;
        // The strict comparison keeps the earlier config on a tie, and so GLX's own order.
        if (!chosen || excess < best) {
            chosen = configs[i];
            best = excess;
        }
    }
    // Only the array is freed; the chosen handle stays usable.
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
    // A window whose visual differs from its parent's cannot inherit the parent's colour map, so
    // it gets one made for this visual.
    colormap = XCreateColormap(display, x11internal::root(), info->visual, AllocNone);
    attributes.colormap = colormap;
    // Set explicitly because the default copies the parent's border pixmap, which is a BadMatch
    // error when the depths differ.
    attributes.border_pixel = 0;
    attributes.background_pixel = BlackPixel(display, x11internal::screen());
    attributes.override_redirect = overrideredirect;
    attributes.event_mask = eventmask;
    // Xlib hands out the window's id before the server has answered, so a non-zero result does not
    // prove success. Callers wrap this function in an error trap and test that as well.
    Window window = XCreateWindow(display, x11internal::root(), 0, 0, unsigned(width), unsigned(height), 0,
                                  info->depth, InputOutput, info->visual,
                                  CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect | CWEventMask,
                                  &attributes);
    XFree(info);
    return window;
}

void settitle(Display* display, Window window, const char* title) {
    XStoreName(display, window, title);
    // WM_NAME carries no promise of UTF-8, so the title is also stored under the property that
    // does. The length leaves out the terminating zero; title must not be null.
    XChangeProperty(display, window, x11internal::atom("_NET_WM_NAME"), x11internal::atom("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title), int(strlen(title)));
}

Cursor blankcursor(Display* display) {
    static Cursor cursor = 0;
    if (!cursor) {
        static const char nobits[1] = {0};
        // The same one-pixel bitmap is shape and mask. A clear mask bit leaves the pixel undrawn,
        // so the colour passed has no effect.
        Pixmap pixmap = XCreateBitmapFromData(display, x11internal::root(), nobits, 1, 1);
        XColor black{};
        cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
        // The server no longer needs the pixmap once the cursor is made.
        XFreePixmap(display, pixmap);
    }
    return cursor;
}

} // namespace

bool windowmanagerrunning() {
    Display* display = x11internal::display();
    if (!display)
        return false;
    // By convention a window manager owns the selection named after its screen, WM_S0 on screen 0.
    // One that does not follow this is not noticed.
    char name[32];
    snprintf(name, sizeof name, "WM_S%d", x11internal::screen());
    return XGetSelectionOwner(display, x11internal::atom(name)) != None;
}

windowhandle createfullscreenwindow(const char* title, windowproc procedure) {
    Display* display = x11internal::display();
    if (!display)
        return 0;
    GLXFBConfig config = chooseconfig(display, 0, glpixelformat{});
    if (!config)
        return 0;
    // Asked once, before the window exists, because override-redirect, the full-screen property
    // and the focus below must all follow the same answer.
    const bool managed = windowmanagerrunning();
    Colormap colormap = 0;
    const long eventmask =
        KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask | ExposureMask;
    x11internal::beginerrortrap();
    Window window =
        createvisualwindow(display, config, screenwidth(), screenheight(), !managed, eventmask, colormap);
    if (x11internal::enderrortrap() != Success || !window)
        return 0;
    if (managed) {
        // Written before the window is mapped, since a window manager reads the initial state from
        // this property at that moment. Format 32 data is passed as an array of longs, which an
        // Atom matches.
        Atom fullscreen = x11internal::atom("_NET_WM_STATE_FULLSCREEN");
        XChangeProperty(display, window, x11internal::atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullscreen), 1);
    }
    x11internal::setprogramproperties(window);
    // The window must be adopted before wmcreate is sent, so that its procedure is in place. The
    // procedure is moved from here and must not be used afterwards.
    x11internal::adoptwindow(window, std::move(procedure));
    x11internal::callprocedure(window, wmcreate, 0, 0);
    // Named as it is mapped, so whoever finds the window by its name finds it on the screen, not
    // while its creation (which may take a while, or show a box) still runs.
    if (!x11internal::ownswindow(window))
        return 0;
    settitle(display, window, title);
    XMapRaised(display, window);
    // A window manager hands the focus to a new full-screen window itself; without one the window
    // takes it, or no key would reach it.
    if (!managed) {
        // X refuses the focus to a window that is not viewable. The trap absorbs such an error,
        // and the window is returned all the same.
        x11internal::beginerrortrap();
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        x11internal::enderrortrap();
    }
    // Xlib buffers requests; without this the mapping could wait until something else flushes
    // them.
    XFlush(display);
    return windowhandle(window);
}

void showcursor(windowhandle window, bool shown) {
    Display* display = x11internal::display();
    if (!display || !window)
        return;
    // The window may have gone already; the trap keeps that from reaching the default X error
    // handler, which ends the program.
    x11internal::beginerrortrap();
    if (shown)
        XUndefineCursor(display, window);
    else
        XDefineCursor(display, window, blankcursor(display));
    x11internal::enderrortrap();
}

void movewindow(windowhandle window, int x, int y, int width, int height) {
    Display* display = x11internal::display();
    // X rejects a zero size, and a negative one would turn into a huge unsigned number.
    if (!display || !window || width <= 0 || height <= 0)
        return;
    x11internal::beginerrortrap();
    XMoveResizeWindow(display, window, x, y, unsigned(width), unsigned(height));
    x11internal::enderrortrap();
}

bool windowrectangle(windowhandle window, int& x, int& y, int& width, int& height) {
    Display* display = x11internal::display();
    if (!display || !window)
        return false;
    XWindowAttributes attributes;
    Window child = 0;
    x11internal::beginerrortrap();
    // The position in these attributes is relative to the parent, which may be a window manager's
    // frame, so the origin is translated to the root. In a frame at (100, 80) with the window at
    // (4, 20) inside it, the result is (104, 100).
    Status got = XGetWindowAttributes(display, window, &attributes);
    if (got)
        XTranslateCoordinates(display, window, x11internal::root(), 0, 0, &x, &y, &child);
    if (x11internal::enderrortrap() != Success || !got)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool readwindowpixels(windowhandle window, int width, int height, unsigned char* rgb) {
    Display* display = x11internal::display();
    if (!display || !window || width <= 0 || height <= 0)
        return false;
    x11internal::beginerrortrap();
    // The server answers BadMatch when the rectangle reaches outside the window or the window is
    // not viewable; the trap turns that into false.
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (x11internal::enderrortrap() != Success || !image)
        return false;
    // Each colour's place in a pixel, from its mask: the shift of its lowest bit and its width.
    auto channel = [](unsigned long mask, int& shift, unsigned long& top) {
        // A 5-6-5 red mask of 0xF800 gives shift 11 and top 31. An empty mask gives top 1, which
        // keeps the division below from dividing by zero.
        shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        top = mask ? mask : 1;
    };
    int shifts[3];
    unsigned long tops[3];
    channel(image->red_mask, shifts[0], tops[0]);
    channel(image->green_mask, shifts[1], tops[1]);
    channel(image->blue_mask, shifts[2], tops[2]);
    // The common layout is read straight from memory, avoiding an XGetPixel call for each pixel.
    // The shifts still apply, so red and blue may come in either order.
    const bool plain = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && tops[0] == 255 &&
                       tops[1] == 255 && tops[2] == 255;
    for (int row = 0; row < height; ++row) {
        // X rows run from the top, the output from the bottom: at width 10 and height 3, row 0
        // goes to byte 60 and row 2 to byte 0. The caller's buffer must hold width * height * 3
        // bytes.
        unsigned char* out = rgb + size_t(height - 1 - row) * size_t(width) * 3;
        // Image rows can be padded, so the step is bytes_per_line, not the width.
        const auto* line =
            reinterpret_cast<const unsigned char*>(image->data) + size_t(row) * size_t(image->bytes_per_line);
        for (int column = 0; column < width; ++column) {
            unsigned long pixel;
            if (plain) {
                const unsigned char* p = line + size_t(column) * 4;
                pixel = static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8 |
                        static_cast<unsigned long>(p[2]) << 16;
            } else {
                pixel = XGetPixel(image, column, row);
            }
            // Scales each channel to 0..255: a 5-bit 31 becomes 255, and 16 becomes 16 * 255 / 31
            // = 131.
            for (int c = 0; c < 3; ++c)
                *out++ = static_cast<unsigned char>(((pixel >> shifts[c]) & tops[c]) * 255 / tops[c]);
        }
    }
    XDestroyImage(image);
    return true;
}

glcontextclass::glcontextclass(windowhandle window, const glpixelformat& request) {
    Display* display = x11internal::display();
    if (!display || !window)
        return;
    XWindowAttributes attributes;
    x11internal::beginerrortrap();
    // A context can only be made current on a window with a compatible visual, so the config is
    // sought by the visual the window already has.
    Status got = XGetWindowAttributes(display, window, &attributes);
    if (x11internal::enderrortrap() != Success || !got)
        return;
    // Must be set before create, whose makecurrent call draws on it.
    drawable = window;
    create(attributes.visual->visualid, request);
}

glcontextclass::glcontextclass(int width, int height) {
    Display* display = x11internal::display();
    if (!display || width <= 0 || height <= 0)
        return;
    // This config only supplies the window's visual; create chooses again among the configs of
    // that visual, with the same default request.
    GLXFBConfig config = chooseconfig(display, 0, glpixelformat{});
    if (!config)
        return;
    Colormap map = 0;
    x11internal::beginerrortrap();
    Window window = createvisualwindow(display, config, width, height, true, 0, map);
    if (x11internal::enderrortrap() != Success || !window)
        return;
    // Recorded before create runs, so the destructor removes the window and colour map even when
    // no context comes of it.
    ownwindow = drawable = window;
    colormap = map;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    create(attributes.visual->visualid, glpixelformat{});
}

void glcontextclass::create(unsigned long visualid, const glpixelformat& request) {
    Display* display = x11internal::display();
    GLXFBConfig config = chooseconfig(display, visualid, request);
    if (!config)
        return;
    // Tested before the driver is asked, as a shortage inside it would crash rather than return an
    // error.
    if (const unsigned long long left = addressspaceleft(); left < contextaddressspace) {
        std::fprintf(
            stderr,
            "glx: no GL context: the limit on the address space leaves %llu MiB, too little for the driver\n",
            left >> 20);
        return;
    }
    // Failure can arrive as an X error as well as a null context, so both are tested.
    x11internal::beginerrortrap();
    GLXContext made = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    if (x11internal::enderrortrap() != Success || !made)
        return;
    // makecurrent reads this member, so it is set first and cleared again on failure, or valid()
    // would report a destroyed context.
    context = made;
    if (!makecurrent()) {
        glXDestroyContext(display, made);
        context = nullptr;
        return;
    }
    // Filled in only once the context works, from the config rather than the request: 8 + 8 + 8
    // with no alpha gives 24 though 32 was asked for.
    got.colourbits =
        configattribute(display, config, GLX_RED_SIZE) + configattribute(display, config, GLX_GREEN_SIZE) +
        configattribute(display, config, GLX_BLUE_SIZE) + configattribute(display, config, GLX_ALPHA_SIZE);
    got.alphabits = configattribute(display, config, GLX_ALPHA_SIZE);
    got.depthbits = configattribute(display, config, GLX_DEPTH_SIZE);
    got.stencilbits = configattribute(display, config, GLX_STENCIL_SIZE);
    got.doublebuffer = configattribute(display, config, GLX_DOUBLEBUFFER) != 0;
}

glcontextclass::~glcontextclass() {
    Display* display = x11internal::display();
    if (!display)
        return;
    if (context) {
        // GLX puts off destroying a context while it is current, so it is released first.
        if (glXGetCurrentContext() == static_cast<GLXContext>(context))
            glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, static_cast<GLXContext>(context));
    }
    // Zero for a context on a caller's window, which is left alone.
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
    // Trapped because the window may have been destroyed since; success needs both a true result
    // and no X error.
    Bool made = glXMakeCurrent(display, drawable, static_cast<GLXContext>(context));
    return x11internal::enderrortrap() == Success && made;
}

void glcontextclass::swapbuffers() {
    Display* display = x11internal::display();
    // The swap goes by drawable, so this context need not be the current one.
    if (display && context)
        glXSwapBuffers(display, drawable);
}

void* glprocaddress(const char* name) {
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
