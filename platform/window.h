// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows and messages on the desktop's display: a window with a procedure, message names that
// every program on the display agrees on, posting two 32-bit values to any program's window, the
// announcement broadcast, the window-alive test, the quit message and the pump.
//
// One thread owns the display connection and every window; procedures run only inside a pump (or
// inside a message box's loop, which pumps too), never from another thread or a signal.
#include <cstdint>
#include <functional>
#include <vector>

// A window of any program on the display, 29 bits; 0 is no window.
using windowhandle = uint32_t;

// Posting to this handle reaches every top-level window of the display, this program's too.
inline constexpr windowhandle broadcastwindow = 0xFFFFFFFFu;

// Messages the layer itself delivers to a procedure (values as the game's own tables know them).
inline constexpr uint32_t wmcreate = 0x0001;    // from createwindow, before it returns
inline constexpr uint32_t wmdestroy = 0x0002;   // from destroywindow, or the window was destroyed
inline constexpr uint32_t wmsize = 0x0005;      // lparam: width | height << 16, pixels
inline constexpr uint32_t wmactivate = 0x0006;  // wparam 1 when the window got the keyboard focus, 0 lost
inline constexpr uint32_t wmpaint = 0x000F;     // the window must be drawn again
inline constexpr uint32_t wmclose = 0x0010;     // the window manager asked to close; destroyed after it
inline constexpr uint32_t wmkeydown = 0x0100;   // wparam: virtual-key code; lparam: X key code << 16
inline constexpr uint32_t wmkeyup = 0x0101;     // as wmkeydown
inline constexpr uint32_t wmchar = 0x0102;      // wparam: the character (13 Return, 27 Escape, 8 BS)
inline constexpr uint32_t wmmousemove = 0x0200; // lparam for mouse messages: x | y << 16
inline constexpr uint32_t wmlbuttondown = 0x0201;
inline constexpr uint32_t wmlbuttonup = 0x0202;
inline constexpr uint32_t wmlbuttondblclk = 0x0203;
inline constexpr uint32_t wmrbuttondown = 0x0204;
inline constexpr uint32_t wmrbuttonup = 0x0205;
inline constexpr uint32_t wmrbuttondblclk = 0x0206;
inline constexpr uint32_t wmmbuttondown = 0x0207;
inline constexpr uint32_t wmmbuttonup = 0x0208;
inline constexpr uint32_t wmmbuttondblclk = 0x0209;
// wparam: a window of another program watched with watchwindows, which the X server has destroyed.
inline constexpr uint32_t wmwatchedwindowgone = 0x0400;
// Ids from registermessage are at or above this; they never clash with the messages above.
inline constexpr uint32_t firstregisteredmessage = 0xC000;

// A window's procedure: the window, the message id, and the message's two 32-bit values.
using windowproc =
    std::function<void(windowhandle window, uint32_t message, uint32_t wparam, uint32_t lparam)>;

// Connects to the display named by DISPLAY. Safe to call again; true while connected. Every call
// below connects on first use, so calling this is only needed to learn early that there is no
// display. An X error never ends the program: the layer reports it as a failed call.
bool connectdisplay();
// Closes the connection (windows of this program go with it). Later calls connect again.
void disconnectdisplay();
// The display's name as "host:number" without the screen, e.g. ":1"; "" with no DISPLAY.
const char* displayname();
// Size of the display's screen in pixels.
int screenwidth();
int screenheight();

// The id of a message name on this display: the same name gives the same id in every program
// connected to it, for as long as the X server runs. 0 when there is no display or the name is empty.
uint32_t registermessage(const char* name);

// Creates a window of this program at (x, y) with the given size in pixels, titled (WM_NAME and
// _NET_WM_NAME); shown only when visible. The procedure gets wmcreate before this returns.
// Returns 0 on failure (no display).
windowhandle createwindow(const char* title, int x, int y, int width, int height, bool visible,
                          windowproc procedure);
// Destroys a window of this program; its procedure gets wmdestroy first. Unknown handles are ignored.
void destroywindow(windowhandle window);
void showwindow(windowhandle window, bool visible);
void setwindowtitle(windowhandle window, const char* title);
// Gives the window the keyboard focus (it must be shown); false when the X server refused.
bool focuswindow(windowhandle window);

// True while the window exists on the display, whichever program made it. Window ids are reused
// by the X server: a handle of a window that has gone may later name another program's window.
bool iswindow(windowhandle window);

// Posts a message to a window of any program (or to broadcastwindow): the call never waits for the
// receiver and never runs its procedure now. A post to this program's own windows is queued here and
// handled by the next pump, in posting order. False when the window does not exist (it had gone,
// or was never a window): that is no error of the sender and never ends it.
bool postmessage(windowhandle window, uint32_t message, uint32_t wparam, uint32_t lparam);
// Posts to every top-level window of the display; false only with no display.
bool broadcastmessage(uint32_t message, uint32_t wparam, uint32_t lparam);
// Posts as postmessage does but never waits to learn whether the window exists, so a batch of
// posts costs no round trip; a post to a window that has gone is lost quietly.
void postmessagequietly(windowhandle window, uint32_t message, uint32_t wparam, uint32_t lparam);

// Watches windows of other programs for their end, asking the display about the whole list in one
// round trip: for each window, in order, whether it exists now and is watched. The root and
// handles that cannot be windows are never watched. Once a watched window is
// destroyed (the X server's own notice; one sent by another program is ignored), the procedure of
// notify gets wmwatchedwindowgone with that window, once; a window is then no longer watched.
std::vector<bool> watchwindows(const std::vector<windowhandle>& windows, windowhandle notify);
// True when the next message this program will handle (posted here, or come from the display and
// not yet handled) is message with wparam for window; found without waiting.
bool nextmessageis(windowhandle window, uint32_t message, uint32_t wparam);

// Asks the pump to stop: the next pump reports the quit, once, after handling what is queued.
void postquitmessage(int exitcode);
// The exit code of the last quit posted; 0 before any.
int quitexitcode();

// Handles every message queued for this program's windows (posted here, arrived from the display,
// and those that arrive while handling them) before it returns; waits for nothing. Returns true when
// a quit was posted (by postquitmessage, or by an ending signal after installterminationhandlers).
bool pumpmessages();
// Gives back to the system the memory that a flood of messages made the pump take (the display's
// records of handled events, and the heap's free pages once there are many); for a program that
// pumps rarely and may be flooded meanwhile, after a pump.
void returnfloodmemory();
// Waits up to timeoutms for a message (or a quit) to arrive, then pumps as above.
bool pumpmessageswait(uint32_t timeoutms);
// Keeps pumping as messages arrive for durationms in all, or until a quit: true on a quit.
bool pumpmessagesfor(uint32_t durationms);

// Turns SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU, SIGXFSZ and SIGPWR
// into a quit request that
// the pump (and an open message box) sees, so the program ends in order and its shared blocks are
// released; the pump then stops handling what is still queued, so the quit takes effect at once
// however much a flood has queued. A second signal while the first is still pending releases the
// shared blocks at once and ends the program with the signal. SIGPIPE is ignored: a write to a
// reader that has gone fails instead. An allocation that fails where nothing checks it (the
// std::bad_alloc nothing caught) ends the program with exit code 1 after "<program>: out of
// memory" on standard error and, when it can still be shown, a box saying so; its shared blocks
// are released. Any other exception nothing caught still aborts, its blocks released. The C
// library's allocator is held to two arenas (limitallocatorarenas); under a limit on the address
// space Mesa's software renderer is asked for two threads (LP_NUM_THREADS, unless set); and
// fontconfig reads its configuration now, not at the first box. Called before any thread starts.
void installterminationhandlers();
// Holds the C library's allocator to two arenas. Every thread that allocates would otherwise get
// one of its own, up to eight per core, each reserving 64 MiB of address space and keeping the
// memory it once used: the GL driver's threads then reserve the address space a limit leaves, and
// a frame's freed work stays resident in as many arenas. Called before any thread starts.
void limitallocatorarenas();
// True once one of those signals has arrived after installterminationhandlers.
bool terminationrequested();
