// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trayicon.h"

#include "platform/x11internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Puts icons into the system tray of an X11 desktop and passes clicks on them to the window that
// added them. Adding an icon builds an object that listens on the root window, makes its own small
// window and asks the owner of the tray selection, the host, to take it in. After that it runs on
// events: the host reparents, maps and sizes the window, which leads to a repaint, and the loss of
// the host leads back to waiting or to another dock request. The functions at the end find an icon
// by the pair of owner window and id.
constexpr uint32_t doubleclickms = 500;
constexpr long systemtrayrequestdock = 0;
constexpr long xembedmapped = 1;

class trayiconclass {
  public:
    explicit trayiconclass(const trayicondata& data);
    ~trayiconclass();
    bool matches(windowhandle window, uint32_t id) const { return data.window == window && data.id == id; }
    // True only once the host has both taken the window in and mapped it. An icon the server has
    // given back to the root counts as undocked even while it is still mapped.
    bool docked() const { return iconwindow != None && parent != x11internal::root() && mapped; }
    Window window() const { return iconwindow; }

  private:
    void makewindow();
    void dock(Window manager);
    void watchmanager(Window manager);
    void draw();
    void mouse(const XButtonEvent& button, bool press);
    bool oniconevent(XEvent& event);
    bool onrootevent(XEvent& event);
    bool onmanagerevent(XEvent& event);
    Atom selection() const;

    Display* display;
    // The connection the window and hooks belong to; the destructor compares it with the current
    // one.
    int generation;
    trayicondata data;
    Window iconwindow = None;
    Window parent = None;
    Window manager = None;
    bool mapped = false;
    // The size last reported by ConfigureNotify. It outlives the window: a replacement made after
    // a DestroyNotify starts at the size the old one had.
    int width = 16;
    int height = 16;
    int iconhook = 0;
    int roothook = 0;
    int managerhook = 0;
    Time lastpress = 0;
    unsigned lastbutton = 0;
    bool lastwasdouble = false;
    // Keeps a DestroyNotify that arrives during destruction from making and docking a new window.
    bool removing = false;
};

// Never destroyed: an icon still there when the program ends goes with its connection, and its
// removal must not run after the event routing it uses has been destroyed.
std::vector<std::unique_ptr<trayiconclass>>& icons = *new std::vector<std::unique_ptr<trayiconclass>>;

trayiconclass::trayiconclass(const trayicondata& icon)
    : display(x11internal::display()), generation(x11internal::connectiongeneration()), data(icon) {
    // The MANAGER notice of a new host comes to the root; keep what else this program listens to there.
    XWindowAttributes rootattributes;
    Window rootwindow = x11internal::root();
    XGetWindowAttributes(display, rootwindow, &rootattributes);
    XSelectInput(display, rootwindow, rootattributes.your_event_mask | StructureNotifyMask);
    // Hooked before the selection owner is asked for below, so a host that starts between the two
    // steps is still noticed through its MANAGER notice.
    roothook = x11internal::addeventhook(rootwindow, [this](XEvent& event) { return onrootevent(event); });
    makewindow();
    dock(XGetSelectionOwner(display, selection()));
}

trayiconclass::~trayiconclass() {
    removing = true;
    // After a reconnect the window and hook numbers belong to a connection that is gone and could
    // name something else on the new one, so nothing is released through them.
    if (generation != x11internal::connectiongeneration()) {
        return;
    }
    // The hooks hold this object's address, so they go before the window and before the object
    // itself.
    x11internal::removeeventhook(roothook);
    x11internal::removeeventhook(iconhook);
    x11internal::removeeventhook(managerhook);
    if (iconwindow != None) {
        // The window may have been destroyed by someone else already; the trap catches the error
        // this gives.
        x11internal::beginerrortrap();
        XDestroyWindow(display, iconwindow);
        x11internal::enderrortrap();
    }
}

// The tray's selection is one per screen: screen 0 gives "_NET_SYSTEM_TRAY_S0".
Atom trayiconclass::selection() const {
    std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(x11internal::screen());
    return x11internal::atom(name.c_str());
}

// Makes the window unmapped on the root, with all its properties set before any dock request, so
// that the host finds them when it looks. It runs again when the window is destroyed from outside,
// so it also resets parent and mapped.
void trayiconclass::makewindow() {
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = ParentRelative;
    attributes.event_mask =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ExposureMask | StructureNotifyMask;
    iconwindow =
        XCreateWindow(display, x11internal::root(), 0, 0, unsigned(width), unsigned(height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    parent = x11internal::root();
    mapped = false;
    XStoreName(display, iconwindow, data.tip.c_str());
    XChangeProperty(display, iconwindow, x11internal::atom("_NET_WM_NAME"), x11internal::atom("UTF8_STRING"),
                    8, PropModeReplace, reinterpret_cast<const unsigned char*>(data.tip.data()),
                    int(data.tip.size()));
    XClassHint classhint{const_cast<char*>("corvanetrayicon"), const_cast<char*>("Corvane")};
    XSetClassHint(display, iconwindow, &classhint);
    // The host sizes its slot from these hints; without them it gives the icon a single column.
    XSizeHints* size = XAllocSizeHints();
    size->flags = PMinSize | PBaseSize;
    size->min_width = size->base_width = 16;
    size->min_height = size->base_height = 16;
    XSetWMNormalHints(display, iconwindow, size);
    XFree(size);
    // Xlib takes properties of format 32 as an array of long, even where long has 64 bits. The
    // pair is the protocol version and the flags; the mapped flag asks the host to map the window,
    // as nothing here maps it.
    long info[2] = {0, xembedmapped};
    Atom xembedinfo = x11internal::atom("_XEMBED_INFO");
    XChangeProperty(display, iconwindow, xembedinfo, xembedinfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    iconhook = x11internal::addeventhook(iconwindow, [this](XEvent& event) { return oniconevent(event); });
}

// Moves the watch from the old host to the new one, or to none with None. The old hook goes first,
// so at most one host is watched and a late event of the old one no longer gets here.
void trayiconclass::watchmanager(Window newmanager) {
    x11internal::removeeventhook(managerhook);
    managerhook = 0;
    manager = newmanager;
    if (manager == None) {
        return;
    }
    managerhook = x11internal::addeventhook(manager, [this](XEvent& event) { return onmanagerevent(event); });
    XSelectInput(display, manager, StructureNotifyMask);
}

// With no host the icon waits for one: docking happens on the host's MANAGER notice.
void trayiconclass::dock(Window newmanager) {
    x11internal::beginerrortrap();
    watchmanager(newmanager);
    if (manager != None) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = manager;
        event.xclient.message_type = x11internal::atom("_NET_SYSTEM_TRAY_OPCODE");
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = systemtrayrequestdock;
        event.xclient.data.l[2] = long(iconwindow);
        // With an empty event mask the message goes to the client that created the host's window.
        XSendEvent(display, manager, False, NoEventMask, &event);
    }
    // The host may vanish between the selection query and these requests. The icon then forgets
    // it, so a later MANAGER notice from any owner is accepted.
    if (x11internal::enderrortrap() != 0) {
        watchmanager(None);
    }
}

void trayiconclass::draw() {
    if (iconwindow == None || data.icon == nullptr || data.icon->count == 0) {
        return;
    }
    int side = std::max(1, std::min(width, height));
    // Takes the first image at least as wide as the square, or else the last one. With widths 16,
    // 32 and 48 in that order, a side of 24 takes 32 and a side of 64 takes 48.
    const iconimage* image = &data.icon->images[data.icon->count - 1];
    for (int i = 0; i < data.icon->count; ++i) {
        if (data.icon->images[i].width >= side) {
            image = &data.icon->images[i];
            break;
        }
    }
    // Centres the square: a slot of 30 by 24 gives side 24, left 3 and top 0.
    int left = (width - side) / 2;
    int top = (height - side) / 2;
    x11internal::beginerrortrap();
    XClearWindow(display, iconwindow);
    GC gc = XCreateGC(display, iconwindow, 0, nullptr);
    // One run of rectangles per colour: at most sixteen requests for the whole picture.
    std::vector<XRectangle> runs[16];
    for (int y = 0; y < side; ++y) {
        // Scales by taking the nearest source pixel, rounded down: from 32 rows to a side of 24,
        // row 23 reads source row 30.
        int sy = y * image->height / side;
        int x = 0;
        while (x < side) {
            char pixel = image->pixels[sy * image->width + x * image->width / side];
            int end = x + 1;
            // Extends the run while the scaled pixels stay equal, so a row of one colour becomes a
            // single rectangle.
            while (end < side && image->pixels[sy * image->width + end * image->width / side] == pixel) {
                ++end;
            }
            int index = image->index(sy * image->width + x * image->width / side);
            // Index 0 is transparent: nothing is drawn and the cleared background shows through.
            if (index != 0) {
                runs[index].push_back(
                    {short(left + x), short(top + y), static_cast<unsigned short>(end - x), 1});
            }
            x = end;
        }
    }
    for (int index = 1; index < 16; ++index) {
        if (!runs[index].empty()) {
            XSetForeground(display, gc, x11internal::pixelof(image->palette[index]));
            XFillRectangles(display, iconwindow, gc, runs[index].data(), int(runs[index].size()));
        }
    }
    XFreeGC(display, gc);
    x11internal::enderrortrap();
}

void trayiconclass::mouse(const XButtonEvent& button, bool press) {
    static const uint32_t downs[] = {0, wmlbuttondown, wmmbuttondown, wmrbuttondown};
    static const uint32_t ups[] = {0, wmlbuttonup, wmmbuttonup, wmrbuttonup};
    static const uint32_t doubles[] = {0, wmlbuttondblclk, wmmbuttondblclk, wmrbuttondblclk};
    // X numbers the buttons from 1, so entry 0 of the tables is a filler. Higher buttons, such as
    // the wheel's, are dropped and leave the double click state alone.
    if (button.button < 1 || button.button > 3) {
        return;
    }
    uint32_t code = press ? downs[button.button] : ups[button.button];
    if (press) {
        // Presses of one button at 1000, 1300 and 1500 ms give a down, a double and a down again,
        // since a double cannot be the first half of another. The cast keeps the difference right
        // when the server's 32-bit clock wraps: from 0xFFFFFF00 to 0x64 is 356 ms.
        bool second = button.button == lastbutton && !lastwasdouble &&
                      uint32_t(button.time - lastpress) <= doubleclickms;
        if (second) {
            code = doubles[button.button];
        }
        lastwasdouble = second;
        lastpress = button.time;
        lastbutton = button.button;
    }
    postmessage(data.window, data.callbackmessage, data.id, code);
}

bool trayiconclass::oniconevent(XEvent& event) {
    switch (event.type) {
    case Expose:
        // Exposures come in batches, and count tells how many follow; one full repaint at the last
        // is enough.
        if (event.xexpose.count == 0) {
            draw();
        }
        break;
    case ConfigureNotify:
        if (event.xconfigure.width != width || event.xconfigure.height != height) {
            width = event.xconfigure.width;
            height = event.xconfigure.height;
            draw();
        }
        break;
    case ReparentNotify:
        if (event.xreparent.window == iconwindow) {
            parent = event.xreparent.parent;
            x11internal::beginerrortrap();
            // ParentRelative needs a parent of the same depth, which the host's window may not
            // have. Setting it again under the new parent shows this as an error, and a plain
            // colour is used instead.
            XSetWindowBackgroundPixmap(display, iconwindow, ParentRelative);
            if (x11internal::enderrortrap() != 0) {
                XSetWindowBackground(display, iconwindow, x11internal::pixelof(0x404040));
            }
        }
        break;
    case MapNotify:
        mapped = true;
        draw();
        break;
    case UnmapNotify:
        mapped = false;
        break;
    case DestroyNotify:
        // Someone else destroyed the icon's window: make a new one and dock it again.
        if (event.xdestroywindow.window == iconwindow && !removing) {
            x11internal::removeeventhook(iconhook);
            makewindow();
            dock(XGetSelectionOwner(display, selection()));
        }
        break;
    case ButtonPress:
    case ButtonRelease:
        mouse(event.xbutton, event.type == ButtonPress);
        break;
    default:
        break;
    }
    return true;
}

bool trayiconclass::onrootevent(XEvent& event) {
    // Anyone can send MANAGER; the host is the window that really owns the tray's selection.
    if (event.type == ClientMessage && event.xclient.message_type == x11internal::atom("MANAGER") &&
        Atom(event.xclient.data.l[1]) == selection()) {
        Window owner = XGetSelectionOwner(display, selection());
        // The last test keeps a repeated notice from the current host from sending a second dock
        // request.
        if (owner != None && owner == Window(event.xclient.data.l[2]) && owner != manager) {
            dock(owner);
        }
    }
    return false;
}

bool trayiconclass::onmanagerevent(XEvent& event) {
    if (event.type == DestroyNotify && event.xdestroywindow.window == manager) {
        // The host has gone; the X server gives the icon back to the root, and a new host announces
        // itself with MANAGER. A host already there (a quick restart) is docked into at once.
        watchmanager(None);
        Window owner = XGetSelectionOwner(display, selection());
        if (owner != None) {
            dock(owner);
        }
    }
    return false;
}

trayiconclass* find(windowhandle window, uint32_t id) {
    for (auto& icon : icons) {
        if (icon->matches(window, id)) {
            return icon.get();
        }
    }
    return nullptr;
}

} // namespace

bool addtrayicon(const trayicondata& icon) {
    // Each pair of window and id can have one icon, which lets the lookups stop at the first
    // match. The window must be one of this program's, as the clicks are posted to it.
    if (x11internal::display() == nullptr || icon.icon == nullptr || icon.icon->count == 0 ||
        !x11internal::ownswindow(icon.window) || find(icon.window, icon.id) != nullptr) {
        return false;
    }
    // Held by pointer, so the address the hooks captured stays valid when the vector grows.
    // Success means the icon exists, not that a host shows it; trayicondocked tells that.
    icons.push_back(std::make_unique<trayiconclass>(icon));
    XFlush(x11internal::display());
    return true;
}

bool removetrayicon(const trayicondata& icon) {
    for (auto it = icons.begin(); it != icons.end(); ++it) {
        // Only the window and id are compared; the other fields may be left unset.
        if ((*it)->matches(icon.window, icon.id)) {
            icons.erase(it);
            // Xlib buffers requests; the flush makes the icon vanish now instead of at the next
            // event call.
            XFlush(x11internal::display());
            return true;
        }
    }
    return false;
}

bool trayicondocked(windowhandle window, uint32_t id) {
    trayiconclass* icon = find(window, id);
    return icon != nullptr && icon->docked();
}

// The result changes when the icon's window had to be made anew, so it should be asked for afresh;
// 0 means there is no such icon.
windowhandle trayiconwindow(windowhandle window, uint32_t id) {
    trayiconclass* icon = find(window, id);
    return icon != nullptr ? windowhandle(icon->window()) : 0;
}
