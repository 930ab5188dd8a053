// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/posixinternal.h"
#include "platform/trayicon.h"
#include "platform/x11internal.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// One record stands for each window this program handles. Having a record is what ownswindow tests
// and what lets call deliver anything. The size is the last one known, so a ConfigureNotify for a
// mere move sends no wmsize.
struct windowrecord {
    // Shared, so that call can keep the procedure alive after its record is erased.
    std::shared_ptr<windowproc> procedure;
    int width = 0;
    int height = 0;
    bool active = false;
};

// A message to one of this program's own windows. It waits in localqueue and never passes through
// the X server.
struct postedmessage {
    Window window;
    uint32_t message;
    uint32_t wparam;
    uint32_t lparam;
};

// The hook is held by a shared pointer so that it can remove itself, or be removed, while it is
// running.
struct hookrecord {
    int token;
    Window window;
    std::shared_ptr<x11internal::eventhook> hook;
};

Display* connection = nullptr;
// Counts successful connections and is not reset on disconnecting, so a number remembered from an
// earlier connection differs from the current one.
int generation = 0;
std::string connectedname;
std::unordered_map<Window, windowrecord> windows;
// Drained before X events are read, so a message posted here by a procedure runs ahead of the next
// event.
std::deque<postedmessage> localqueue;
std::vector<hookrecord> hooks;
int nexthooktoken = 1;
std::unordered_map<std::string, Atom> atoms;
std::unordered_map<uint32_t, unsigned long> pixels;
// Only the window at the back gets keys, buttons and pointer motion. When the stack is empty, no
// window is blocked.
std::vector<Window> modalstack;
// Stays set until pumpmessages reports it by returning true; quitpending only looks at it.
bool quitposted = false;
int lastexitcode = 0;
// How many of the termination signals counted by posixinternal have already been turned into a
// quit.
int signalsconverted = 0;
// Traps nest. While the depth is above zero, onxerror records errors instead of printing them.
int trapdepth = 0;
int trappederror = 0;
// The serials of the requests that failed while a trap collects them (watchwindows).
std::vector<unsigned long>* trappedserials = nullptr;
bool hadinput = false;      // a key or button press has come
uint32_t userinput = 0;     // tickcount of the last one
uint32_t pumps = 0;         // pumps so far
uint32_t userinputpump = 0; // the pump that took the last one
Time userinputtime = 0;     // the X server's time of it
// Windows of other programs watched for their end, each with the window told of it.
std::unordered_map<Window, Window> watched;

// Errors arrive asynchronously and, left to Xlib, would end the program: a post to a window that
// has just gone is an everyday event here.
int onxerror(Display* display, XErrorEvent* error) {
    if (trapdepth > 0) {
        // The first error is kept, as later ones may only follow from it.
        if (trappederror == 0) {
            trappederror = error->error_code;
        }
        if (trappedserials != nullptr) {
            trappedserials->push_back(error->serial);
        }
        return 0;
    }
    // A quiet post to a window that had gone.
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) {
        return 0;
    }
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fprintf(stderr, "corvane: X error %s (request %d, resource 0x%lx), ignored\n", text, error->request_code,
            error->resourceid);
    return 0;
}

// Xlib does not expect this handler to return, as the connection cannot be used again, so the
// program ends here.
int onxioerror(Display*) {
    fprintf(stderr, "corvane: the connection to the X display was lost\n");
    exit(1);
}

// The wire form of a posted message: one atom of our own as the type, and the message with its two
// values in the first three longs, so no other program's client messages are taken for ours.
Atom postedmessagetype() {
    return x11internal::atom("_CORVANE_POSTED_MESSAGE");
}

// With NoEventMask the server delivers the event to the client that created the window, whatever
// events it selected. Nothing is flushed here: the caller's sync, or a later flush, sends the
// request out.
void sendposted(Window window, uint32_t message, uint32_t wparam, uint32_t lparam) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = postedmessagetype();
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(message);
    event.xclient.data.l[1] = long(wparam);
    event.xclient.data.l[2] = long(lparam);
    XSendEvent(connection, window, False, NoEventMask, &event);
}

// Sets both the classic name and the UTF-8 one that newer window managers read. A null title
// becomes an empty one.
void settitle(Window window, const char* title) {
    std::string text = title != nullptr ? title : "";
    XStoreName(connection, window, text.c_str());
    XChangeProperty(connection, window, x11internal::atom("_NET_WM_NAME"), x11internal::atom("UTF8_STRING"),
                    8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    int(text.size()));
}

// Delivers a message straight to the window's procedure. A window without a record is passed over,
// which is how messages still queued for a destroyed window come to nothing.
void call(Window window, uint32_t message, uint32_t wparam, uint32_t lparam) {
    auto found = windows.find(window);
    if (found == windows.end()) {
        return;
    }
    // The procedure may destroy its own window (and so the record) while it runs.
    std::shared_ptr<windowproc> procedure = found->second.procedure;
    if (procedure && *procedure) {
        (*procedure)(windowhandle(window), message, wparam, lparam);
    }
}

bool inputblocked(Window window) {
    return !modalstack.empty() && modalstack.back() != window;
}

// Packs x into the low half and y into the high half, each as 16 bits. For x = -5 and y = 10 the
// result is 0x000AFFFB, so a reader must take each half as a signed 16-bit number to get -5 back.
// wmsize carries width and height the same way.
uint32_t pointlparam(int x, int y) {
    return (uint32_t(uint16_t(x))) | (uint32_t(uint16_t(y)) << 16);
}

// Buttons 1 to 3 index the tables as left, middle and right. Higher numbers, which X uses for the
// wheel among others, are dropped, and the check also keeps the index inside the tables.
void translatebutton(Window window, const XButtonEvent& button, bool press) {
    static const uint32_t downs[] = {0, wmlbuttondown, wmmbuttondown, wmrbuttondown};
    static const uint32_t ups[] = {0, wmlbuttonup, wmmbuttonup, wmrbuttonup};
    if (button.button < 1 || button.button > 3) {
        return;
    }
    call(window, press ? downs[button.button] : ups[button.button], 0, pointlparam(button.x, button.y));
}

// Notes the key's state first, so it is up to date when the procedure runs, then sends the key
// message, then one wmchar for each byte typed. The keycode goes into bits 16 to 23 of lparam:
// keycode 38 gives 0x00260000.
void translatekey(Window window, XKeyEvent& key, bool press) {
    // The typed characters come from the layout, as the key's code does.
    char text[16];
    // The text is not zero-terminated; only the returned length tells how much of it is valid.
    int length = XLookupString(&key, text, sizeof text, nullptr, nullptr);
    int virtualkey = virtualkeyofkey(key.keycode, key.state);
    uint32_t lparam = uint32_t(key.keycode & 0xFF) << 16;
    x11internal::notekeyevent(virtualkey, press);
    if (virtualkey != 0) {
        call(window, press ? wmkeydown : wmkeyup, uint32_t(virtualkey), lparam);
    }
    if (press) {
        for (int i = 0; i < length; ++i) {
            call(window, wmchar, uint32_t(static_cast<unsigned char>(text[i])), lparam);
        }
    }
}

// Turns an X event that no hook consumed into messages for the window's procedure. The procedure
// may destroy its window, which makes found invalid, so each case changes the record before its
// call and does not touch found after it.
void translate(XEvent& event) {
    Window window = event.xany.window;
    auto found = windows.find(window);
    if (found == windows.end()) {
        return;
    }
    switch (event.type) {
    case ClientMessage:
        if (event.xclient.format != 32) {
            break;
        }
        if (event.xclient.message_type == postedmessagetype()) {
            // Any program on the display can send this; the layer's own messages (create, destroy,
            // keys, ...) come only from the display's events, so only registered ids pass.
            uint32_t message = uint32_t(event.xclient.data.l[0]);
            if (message >= firstregisteredmessage) {
                call(window, message, uint32_t(event.xclient.data.l[1]), uint32_t(event.xclient.data.l[2]));
            }
        } else if (event.xclient.message_type == x11internal::atom("WM_PROTOCOLS") &&
                   Atom(event.xclient.data.l[0]) == x11internal::atom("WM_DELETE_WINDOW")) {
            // The procedure is told but cannot refuse, as the window is destroyed afterwards in
            // any case. If the procedure has already destroyed it, destroywindow finds no record
            // and does nothing.
            call(window, wmclose, 0, 0);
            destroywindow(windowhandle(window));
        }
        break;
    case KeyPress:
    case KeyRelease:
        if (!inputblocked(window)) {
            translatekey(window, event.xkey, event.type == KeyPress);
        }
        break;
    case ButtonPress:
    case ButtonRelease:
        if (!inputblocked(window)) {
            translatebutton(window, event.xbutton, event.type == ButtonPress);
        }
        break;
    case MotionNotify:
        if (!inputblocked(window)) {
            call(window, wmmousemove, 0, pointlparam(event.xmotion.x, event.xmotion.y));
        }
        break;
    case FocusIn:
    case FocusOut: {
        // Focus events from keyboard grabs, from the pointer's position or from moves between a
        // window and its children do not change which window is active, so they send no
        // wmactivate.
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
            event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior) {
            break;
        }
        bool active = event.type == FocusIn;
        if (found->second.active != active) {
            found->second.active = active;
            call(window, wmactivate, active ? 1 : 0, 0);
        }
        break;
    }
    case Expose:
        // The count is the number of Expose events still to follow, so a group of uncovered areas
        // leads to a single wmpaint, at its last event.
        if (event.xexpose.count == 0) {
            call(window, wmpaint, 0, 0);
        }
        break;
    case ConfigureNotify:
        if (event.xconfigure.window == window && (event.xconfigure.width != found->second.width ||
                                                  event.xconfigure.height != found->second.height)) {
            found->second.width = event.xconfigure.width;
            found->second.height = event.xconfigure.height;
            call(window, wmsize, 0, pointlparam(event.xconfigure.width, event.xconfigure.height));
        }
        break;
    case DestroyNotify:
        // Reached with a record only when the window was destroyed by something other than
        // destroywindow, which erases the record first. So wmdestroy is not sent a second time.
        if (event.xdestroywindow.window == window) {
            call(window, wmdestroy, 0, 0);
            windows.erase(window);
        }
        break;
    default:
        break;
    }
}

// Takes each X event through its stages in order: noting user input, keyboard changes, watched
// windows, the window's hooks, and last translate. A stage that consumes the event ends the walk.
void dispatchevent(XEvent& event) {
    // Input events come only from windows whose input this program selected: its own.
    if ((event.type == KeyPress || event.type == ButtonPress) && !event.xany.send_event) {
        // Noted before the hooks and the modal check, so a press that one of them swallows still
        // counts as user input. Events sent by other clients do not count.
        userinput = tickcount();
        userinputpump = pumps;
        hadinput = true;
        userinputtime = event.type == KeyPress ? event.xkey.time : event.xbutton.time;
    }
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        x11internal::keyboardmappingchanged();
        return;
    }
    if (x11internal::keyboardevent(event)) {
        return;
    }
    // The X server reports a destruction itself; one sent by another program is a forgery that
    // would end a box's loop or make the tray icon start again while its window lives.
    if (event.type == DestroyNotify && event.xany.send_event) {
        return;
    }
    // The two ids are equal when the window reports its own end, and differ when the report comes
    // through its parent.
    if (event.type == DestroyNotify && event.xdestroywindow.event == event.xdestroywindow.window) {
        auto found = watched.find(event.xdestroywindow.window);
        if (found != watched.end()) {
            // The target is copied and the entry erased before the call, because the procedure may
            // call watchwindows and so change the map.
            Window notify = found->second;
            watched.erase(found);
            call(notify, wmwatchedwindowgone, uint32_t(event.xdestroywindow.window), 0);
        }
    }
    Window window = event.xany.window;
    // Tokens are collected rather than iterators, since a running hook may add or remove hooks and
    // so move the vector's elements. The newest hook is asked first, and hooks added meanwhile do
    // not see this event.
    std::vector<int> candidates;
    for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) {
        if (hook->window == window) {
            candidates.push_back(hook->token);
        }
    }
    // A hook may remove others (a box closing, an icon removed): only those still there are asked.
    for (int token : candidates) {
        auto found = std::find_if(hooks.begin(), hooks.end(),
                                  [token](const hookrecord& h) { return h.token == token; });
        if (found == hooks.end()) {
            continue;
        }
        // This copy keeps the hook's function alive if it removes itself while running.
        std::shared_ptr<x11internal::eventhook> hook = found->hook;
        if ((*hook)(event)) {
            return;
        }
    }
    translate(event);
}

// Turns termination signals into an ordinary quit with exit code 0. Only a rise in the count
// matters: if it goes from 1 to 3 between two checks, one quit is posted.
void converttermination() {
    int signals = posixinternal::terminationsignals();
    if (signals > signalsconverted) {
        signalsconverted = signals;
        postquitmessage(0);
    }
}

} // namespace

namespace x11internal {

// Connects on first use. After a failed attempt the result is null, and the next call tries again.
Display* display() {
    if (connection == nullptr) {
        connectdisplay();
    }
    return connection;
}

// Returns 0 while there is no connection and, unlike display, does not open one.
int connectiongeneration() {
    return connection != nullptr ? generation : 0;
}

int screen() {
    return display() != nullptr ? DefaultScreen(connection) : 0;
}

Window root() {
    return display() != nullptr ? RootWindow(connection, DefaultScreen(connection)) : None;
}

// Creates the atom if the server does not have it yet. The cache saves a round trip per use and is
// valid for one connection only, so disconnectdisplay clears it.
Atom atom(const char* name) {
    if (display() == nullptr) {
        return None;
    }
    auto found = atoms.find(name);
    if (found != atoms.end()) {
        return found->second;
    }
    Atom value = XInternAtom(connection, name, False);
    atoms.emplace(name, value);
    return value;
}

unsigned long pixelof(uint32_t rgb) {
    if (display() == nullptr) {
        return 0;
    }
    auto found = pixels.find(rgb);
    if (found != pixels.end()) {
        return found->second;
    }
    XColor colour{};
    // Multiplying by 0x101 spreads 8 bits over X's 16-bit range: 0xFF becomes 0xFFFF and 0x80
    // becomes 0x8080.
    colour.red = uint16_t(((rgb >> 16) & 0xFF) * 0x101);
    colour.green = uint16_t(((rgb >> 8) & 0xFF) * 0x101);
    colour.blue = uint16_t((rgb & 0xFF) * 0x101);
    colour.flags = DoRed | DoGreen | DoBlue;
    // If no colour cell can be had, a colour with any channel of 0x80 or more becomes white and
    // any other black: 0x900000 gives white, 0x7F7F7F gives black. The fallback is cached like a
    // real result.
    unsigned long pixel =
        XAllocColor(connection, DefaultColormap(connection, DefaultScreen(connection)), &colour)
            ? colour.pixel
        : (rgb & 0x808080) != 0 ? WhitePixel(connection, DefaultScreen(connection))
                                : BlackPixel(connection, DefaultScreen(connection));
    pixels.emplace(rgb, pixel);
    return pixel;
}

void beginerrortrap() {
    if (trapdepth == 0 && connection != nullptr &&
        LastKnownRequestProcessed(connection) != NextRequest(connection) - 1) {
        // Errors of earlier requests still on their way (drawing into a box destroyed from
        // outside) must not be taken for this call's: a live window would read as gone. With
        // every request answered already there are none, and the round trip is saved.
        XSync(connection, False);
    }
    // Only the outermost trap clears the recorded error, so a nested one does not lose what its
    // caller has caught so far.
    if (trapdepth++ == 0) {
        trappederror = 0;
    }
}

// Closes the trap opened by beginerrortrap and returns the recorded X error code, or 0. The sync
// must come before the depth is lowered: it makes the errors of the trapped requests arrive while
// onxerror still collects them.
int enderrortrap() {
    if (connection != nullptr) {
        XSync(connection, False);
    }
    int error = trappederror;
    // An inner trap leaves the error in place for the outer one to return as well.
    if (--trapdepth > 0) {
        return error;
    }
    trappederror = 0;
    return error;
}

// Tokens count upwards, and disconnectdisplay does not reset the counter, so a token kept from an
// earlier connection does not match a newer hook.
int addeventhook(Window window, eventhook hook) {
    int token = nexthooktoken++;
    hooks.push_back({token, window, std::make_shared<eventhook>(std::move(hook))});
    return token;
}

void removeeventhook(int token) {
    hooks.erase(
        std::remove_if(hooks.begin(), hooks.end(), [token](const hookrecord& h) { return h.token == token; }),
        hooks.end());
}

// Gives a window made elsewhere a record and a procedure, replacing any record it had. The size
// starts at 0 by 0, so the first ConfigureNotify brings a wmsize.
void adoptwindow(Window window, windowproc procedure) {
    windowrecord record;
    record.procedure = std::make_shared<windowproc>(std::move(procedure));
    windows[window] = std::move(record);
}

// Drops the record without sending wmdestroy and without touching the window on the display.
void forgetwindow(Window window) {
    windows.erase(window);
}

bool ownswindow(Window window) {
    return windows.count(window) != 0;
}

void callprocedure(Window window, uint32_t message, uint32_t wparam, uint32_t lparam) {
    call(window, message, wparam, lparam);
}

void setmodalinput(Window inputwindow) {
    modalstack.push_back(inputwindow);
}

// Removes the topmost entry for this window, which need not be at the back, so modal windows may
// end in any order. From A, B, A, ending A leaves A, B.
void endmodalinput(Window inputwindow) {
    auto found = std::find(modalstack.rbegin(), modalstack.rend(), inputwindow);
    if (found != modalstack.rend()) {
        // A reverse iterator's base points one element past the one it names, so stepping on once
        // before taking the base gives the right element to erase.
        modalstack.erase(std::next(found).base());
    }
}

// Handles one message or event per turn until both queues are empty. Each turn starts again with
// the signals and the local queue, so whatever a procedure posts to its own windows is delivered
// in this same call. Without a converted signal, a posted quit does not cut the loop short.
void dispatchpending() {
    for (;;) {
        converttermination();
        posixinternal::drainwake();
        // A signal's quit is not kept waiting behind a flood of queued messages.
        if (quitposted && signalsconverted > 0) {
            return;
        }
        if (!localqueue.empty()) {
            // Copied and popped before the call, because the procedure may post more messages or
            // pump them itself.
            postedmessage posted = localqueue.front();
            localqueue.pop_front();
            call(posted.window, posted.message, posted.wparam, posted.lparam);
            continue;
        }
        if (connection != nullptr && XPending(connection) > 0) {
            XEvent event;
            XNextEvent(connection, &event);
            dispatchevent(event);
            continue;
        }
        return;
    }
}

bool waitforinput(uint32_t timeoutms) {
    converttermination();
    // Work already at hand must be looked for before sleeping: events that Xlib has read into its
    // own queue no longer make the socket readable, so poll would miss them.
    if (!localqueue.empty() || quitposted || (connection != nullptr && XPending(connection) > 0)) {
        return true;
    }
    pollfd watched[2];
    int count = 0;
    if (connection != nullptr) {
        watched[count++] = {ConnectionNumber(connection), POLLIN, 0};
    }
    if (posixinternal::wakedescriptor() >= 0) {
        watched[count++] = {posixinternal::wakedescriptor(), POLLIN, 0};
    }
    if (count == 0) {
        sleepms(timeoutms);
        return false;
    }
    // The timeout is capped because poll takes an int and reads a negative one as no limit:
    // 0xFFFFFFFF would turn into -1 and wait for ever.
    int ready = poll(watched, nfds_t(count), int(std::min<uint32_t>(timeoutms, 0x7FFFFFFF)));
    // A signal can interrupt poll, which then returns -1. Converting it here makes the function
    // return true through quitposted.
    converttermination();
    return ready > 0 || quitposted;
}

bool quitpending() {
    converttermination();
    return quitposted;
}

// Sets the properties a window manager reads from a top-level window. The connection must already
// be open, as it is used directly.
void setprogramproperties(Window window) {
    XClassHint classhint{const_cast<char*>("corvane"), const_cast<char*>("Corvane")};
    XSetClassHint(connection, window, &classhint);
    // A window manager asks such a window to close (wmclose); one without it is killed outright,
    // with its connection, and its program ends without its stop order.
    Atom deletewindow = atom("WM_DELETE_WINDOW");
    XSetWMProtocols(connection, window, &deletewindow, 1);
    // A process id means something only together with the machine it runs on.
    char host[256] = {};
    // One byte less than the buffer is offered, so a cut-off name still ends in the zero the array
    // was filled with.
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{};
        char* hosts[] = {host};
        if (XStringListToTextProperty(hosts, 1, &machine) != 0) {
            XSetWMClientMachine(connection, window, &machine);
            XFree(machine.value);
        }
    }
    // Held in a long because Xlib reads format-32 properties as longs, even where a long has 64
    // bits.
    const long pid = long(getpid());
    XChangeProperty(connection, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // The emblem in each of its sizes: width, height, then the pixels as ARGB, row by row. Xlib
    // takes format-32 data as longs.
    const iconresource* icon = loadicon("MAINICON");
    // Pictures of 16 x 16 and 32 x 32 give 2 + 256 + 2 + 1024 = 1284 entries.
    std::vector<long> pictures;
    for (int i = 0; icon != nullptr && i < icon->count; ++i) {
        const iconimage& image = icon->images[i];
        pictures.push_back(image.width);
        pictures.push_back(image.height);
        for (int p = 0; p < image.width * image.height; ++p) {
            const int index = image.index(p);
            // Index 0 becomes fully transparent. Other colours get full opacity in the top byte:
            // 0x336699 becomes 0xFF336699.
            pictures.push_back(index == 0 ? 0 : long(0xFF000000u | image.palette[index]));
        }
    }
    if (!pictures.empty()) {
        XChangeProperty(connection, window, atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pictures.data()), int(pictures.size()));
    }
}

// A press taken in pump 7 counts through pump 8 however long that takes; from pump 9 on only the
// time decides. The unsigned subtraction stays right when tickcount wraps round, and hadinput
// keeps the initial zeros from passing for a press.
bool justhaduserinput(uint32_t withinms) {
    // What a press makes this program do may come through a message it posts itself, which the
    // next pump reads: the server's a second after it.
    return hadinput && (pumps - userinputpump <= 1 || tickcount() - userinput < withinms);
}

// This is the X server's clock, not tickcount, so it must not be compared with times taken from
// the latter.
unsigned long lastuserinputtime() {
    return userinputtime;
}

} // namespace x11internal

// Does nothing when already connected. The error handlers are set right after opening, so that
// later requests on the connection are covered by them.
bool connectdisplay() {
    if (connection != nullptr) {
        return true;
    }
    connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        return false;
    }
    ++generation;
    XSetErrorHandler(onxerror);
    XSetIOErrorHandler(onxioerror);
    // A held key then repeats as further presses without releases between them, as the game's key
    // messages expect.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(connection, True, &detectable);
    std::string name = DisplayString(connection);
    // Strips the screen number: ":0.1" becomes ":0". The dot is searched for only after the last
    // colon, so dots in a host name stay: "a.b:1.0" becomes "a.b:1".
    size_t colon = name.rfind(':');
    size_t dot = colon == std::string::npos ? std::string::npos : name.find('.', colon);
    connectedname = dot == std::string::npos ? name : name.substr(0, dot);
    return true;
}

// Window ids, atoms and pixel values have meaning only within one connection, so all that holds
// them is emptied with it. The windows go without a wmdestroy.
void disconnectdisplay() {
    if (connection == nullptr) {
        return;
    }
    XCloseDisplay(connection);
    connection = nullptr;
    windows.clear();
    hooks.clear();
    atoms.clear();
    pixels.clear();
    modalstack.clear();
    localqueue.clear();
    watched.clear();
}

// Without a connection this gives the DISPLAY variable as it stands, or an empty text. That text
// lives in a static string which the next such call overwrites, so a caller should copy it to keep
// it.
const char* displayname() {
    if (connection != nullptr) {
        return connectedname.c_str();
    }
    static std::string fromenvironment;
    const char* display = getenv("DISPLAY");
    fromenvironment = display != nullptr ? display : "";
    return fromenvironment.c_str();
}

int screenwidth() {
    return x11internal::display() != nullptr ? DisplayWidth(connection, DefaultScreen(connection)) : 0;
}

int screenheight() {
    return x11internal::display() != nullptr ? DisplayHeight(connection, DefaultScreen(connection)) : 0;
}

// Atoms are shared by all clients of an X server, so programs that register the same name there
// get the same number. Atom 400 gives firstregisteredmessage + 400, which is in the range
// translate lets through. 0 means failure.
uint32_t registermessage(const char* name) {
    if (name == nullptr || *name == '\0') {
        return 0;
    }
    Atom value = x11internal::atom(name);
    return value == None ? 0 : firstregisteredmessage + uint32_t(value);
}

// The record must exist before wmcreate is sent, or call would drop the message. The procedure may
// destroy the window during wmcreate, hence the second look at the record before mapping; the id
// is returned even then.
windowhandle createwindow(const char* title, int x, int y, int width, int height, bool visible,
                          windowproc procedure) {
    if (x11internal::display() == nullptr) {
        return 0;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(connection, DefaultScreen(connection));
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | FocusChangeMask | ExposureMask | StructureNotifyMask;
    // X refuses a width or height of zero, so each is raised to at least 1.
    Window window = XCreateWindow(connection, x11internal::root(), x, y, unsigned(std::max(width, 1)),
                                  unsigned(std::max(height, 1)), 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    if (window == None) {
        return 0;
    }
    settitle(window, title);
    x11internal::setprogramproperties(window);
    x11internal::adoptwindow(window, std::move(procedure));
    // With the size recorded now, the first ConfigureNotify sends wmsize only if the window got
    // another size than was asked for.
    windows[window].width = std::max(width, 1);
    windows[window].height = std::max(height, 1);
    call(window, wmcreate, 0, 0);
    if (visible && windows.count(window) != 0) {
        XMapRaised(connection, window);
    }
    XFlush(connection);
    return windowhandle(window);
}

// The procedure gets wmdestroy while the window still exists and has its record. The record goes
// before the X window does, so the DestroyNotify that follows finds none.
void destroywindow(windowhandle window) {
    if (connection == nullptr || !x11internal::ownswindow(window)) {
        return;
    }
    call(window, wmdestroy, 0, 0);
    windows.erase(window);
    // The window may already have been destroyed from outside, with the news still queued; the
    // trap swallows the error that gives.
    x11internal::beginerrortrap();
    XDestroyWindow(connection, window);
    x11internal::enderrortrap();
}

void showwindow(windowhandle window, bool visible) {
    if (connection == nullptr || !x11internal::ownswindow(window)) {
        return;
    }
    if (visible) {
        XMapRaised(connection, window);
    } else {
        XUnmapWindow(connection, window);
    }
    XFlush(connection);
}

void setwindowtitle(windowhandle window, const char* title) {
    if (connection == nullptr || !x11internal::ownswindow(window)) {
        return;
    }
    settitle(window, title);
    XFlush(connection);
}

// Works for other programs' windows too. The server refuses a window that is gone or not viewable,
// and the trap turns that into false.
bool focuswindow(windowhandle window) {
    if (x11internal::display() == nullptr || window == 0) {
        return false;
    }
    x11internal::beginerrortrap();
    XSetInputFocus(connection, window, RevertToPointerRoot, CurrentTime);
    return x11internal::enderrortrap() == 0;
}

bool iswindow(windowhandle window) {
    // X ids leave the top three bits clear, so a larger value cannot be a window and is turned
    // down without asking the server.
    if (window == 0 || window > 0x1FFFFFFFu || x11internal::display() == nullptr) {
        return false;
    }
    XWindowAttributes attributes;
    x11internal::beginerrortrap();
    Status status = XGetWindowAttributes(connection, window, &attributes);
    int error = x11internal::enderrortrap();
    return status != 0 && error == 0;
}

// A message to an own window is queued, whatever its number. For another program's window the
// trap's round trip shows whether the window exists; true means the server took the message, not
// that anyone handled it.
bool postmessage(windowhandle window, uint32_t message, uint32_t wparam, uint32_t lparam) {
    if (window == broadcastwindow) {
        return broadcastmessage(message, wparam, lparam);
    }
    if (window == 0 || window > 0x1FFFFFFFu || x11internal::display() == nullptr) {
        return false;
    }
    if (x11internal::ownswindow(window)) {
        localqueue.push_back({window, message, wparam, lparam});
        return true;
    }
    x11internal::beginerrortrap();
    sendposted(window, message, wparam, lparam);
    return x11internal::enderrortrap() == 0;
}

// Reaches the direct children of the root window, this program's own through the local queue. True
// means the list of windows could be read, even if some posts failed.
bool broadcastmessage(uint32_t message, uint32_t wparam, uint32_t lparam) {
    if (x11internal::display() == nullptr) {
        return false;
    }
    Window rootwindow = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(connection, x11internal::root(), &rootwindow, &parent, &children, &count) == 0) {
        return false;
    }
    // Windows may go while we walk them; those posts are lost quietly.
    x11internal::beginerrortrap();
    for (unsigned i = 0; i < count; ++i) {
        if (x11internal::ownswindow(children[i])) {
            localqueue.push_back({children[i], message, wparam, lparam});
        } else {
            sendposted(children[i], message, wparam, lparam);
        }
    }
    x11internal::enderrortrap();
    if (children != nullptr) {
        XFree(children);
    }
    return true;
}

// Saves the round trip of postmessage and so cannot tell whether the window exists. If it has
// gone, the error comes later and onxerror drops it. The request may stay in Xlib's buffer until
// the next flush, such as the sync in pumpmessages.
void postmessagequietly(windowhandle window, uint32_t message, uint32_t wparam, uint32_t lparam) {
    if (window == 0 || window > 0x1FFFFFFFu || x11internal::display() == nullptr) {
        return;
    }
    if (x11internal::ownswindow(window)) {
        localqueue.push_back({window, message, wparam, lparam});
        return;
    }
    sendposted(window, message, wparam, lparam);
}

// Tells which windows exist and has notify sent wmwatchedwindowgone when one of them ends. With
// requests 101 and 102 for two foreign windows and a failure of 102, the result is true, false.
// Watching a window again replaces its earlier notify.
std::vector<bool> watchwindows(const std::vector<windowhandle>& list, windowhandle notify) {
    std::vector<bool> live(list.size(), false);
    if (x11internal::display() == nullptr) {
        return live;
    }
    // Each window's request is told from the others by its serial: one sync answers them all.
    std::vector<unsigned long> serials(list.size(), 0);
    std::vector<unsigned long> failed;
    x11internal::beginerrortrap();
    // Set only for the length of this trap, and cleared after the sync in enderrortrap has brought
    // the errors in, because failed is a local variable.
    trappedserials = &failed;
    for (size_t i = 0; i < list.size(); ++i) {
        Window window = list[i];
        if (window == 0 || window > 0x1FFFFFFFu || window == x11internal::root()) {
            continue;
        }
        // This program's own windows report their end already; their input stays as selected.
        if (x11internal::ownswindow(window)) {
            live[i] = true;
            watched[window] = notify;
            continue;
        }
        // The serial must be read directly before the request it stands for; any request in
        // between would take that number. Skipped entries keep 0 and so stay false.
        serials[i] = NextRequest(connection);
        XSelectInput(connection, window, StructureNotifyMask);
    }
    x11internal::enderrortrap();
    trappedserials = nullptr;
    std::sort(failed.begin(), failed.end());
    for (size_t i = 0; i < list.size(); ++i) {
        if (serials[i] != 0 && !std::binary_search(failed.begin(), failed.end(), serials[i])) {
            live[i] = true;
            // A window that ends just after the request is not missed: its DestroyNotify is
            // dispatched only by a later pump, when this entry is in place.
            watched[list[i]] = notify;
        }
    }
    return live;
}

// Looks, without removing anything, at the message dispatchpending would take next, so the local
// queue comes first here too. The lparam is not compared.
bool nextmessageis(windowhandle window, uint32_t message, uint32_t wparam) {
    if (!localqueue.empty()) {
        const postedmessage& next = localqueue.front();
        return next.window == window && next.message == message && next.wparam == wparam;
    }
    // XPeekEvent blocks on an empty queue, so there must be an event before it is called.
    if (x11internal::display() == nullptr || XEventsQueued(connection, QueuedAfterReading) == 0) {
        return false;
    }
    XEvent next;
    XPeekEvent(connection, &next);
    return next.type == ClientMessage && next.xclient.window == window && next.xclient.format == 32 &&
           next.xclient.message_type == postedmessagetype() && uint32_t(next.xclient.data.l[0]) == message &&
           uint32_t(next.xclient.data.l[1]) == wparam;
}

// Only sets the flag and the code; the pump reports it later. If called more than once before
// that, the last code counts.
void postquitmessage(int exitcode) {
    quitposted = true;
    lastexitcode = exitcode;
}

int quitexitcode() {
    return lastexitcode;
}

// Returns true once for a posted quit and clears it, so the caller has to act on that result. The
// sync first brings in the events caused by requests already made.
bool pumpmessages() {
    // Counted before dispatching, so that userinputpump holds the number of the pump now running.
    ++pumps;
    if (x11internal::display() != nullptr) {
        XSync(connection, False);
    }
    x11internal::dispatchpending();
    // Catches a signal that came during the last dispatch, so its quit is reported by this pump.
    converttermination();
    if (quitposted) {
        quitposted = false;
        return true;
    }
    return false;
}

// Pumps even when the wait timed out; true means a quit, not that messages came.
bool pumpmessageswait(uint32_t timeoutms) {
    x11internal::display();
    x11internal::waitforinput(timeoutms);
    return pumpmessages();
}

// Pumps at least once, even for a duration of 0, and stops early on a quit.
bool pumpmessagesfor(uint32_t durationms) {
    x11internal::display();
    uint32_t start = tickcount();
    for (;;) {
        if (pumpmessages()) {
            return true;
        }
        // Unsigned subtraction holds across a wrap of the counter: from 0xFFFFFFF0 to 0x10 is 32
        // ms. With 100 ms asked for and 30 spent, the next wait is at most 70.
        uint32_t spent = tickcount() - start;
        if (spent >= durationms) {
            return false;
        }
        x11internal::waitforinput(durationms - spent);
    }
}
