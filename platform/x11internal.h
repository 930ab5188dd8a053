// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the platform layer's own .cpp files only (never included by game code): the display
// connection and the event routing that the layer's windows, message boxes, tray icon, GLX window
// and keyboard share. Everything here runs on the thread that owns the display.
#include "platform/window.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>

namespace x11internal {

// The open connection, connecting on first use; null with no display.
Display* display();
// Counts the connections made: a number kept from an earlier one means its resources are gone.
// 0 while not connected.
int connectiongeneration();
int screen();
Window root();
// XInternAtom of a name, cached.
Atom atom(const char* name);

// The pixel value of a colour 0xRRGGBB in the default colormap (cached).
unsigned long pixelof(uint32_t rgb);

// Runs a few X calls with errors caught instead of reported: begin, make the calls, then end, which
// syncs and returns the first error code caught (0 = Success). Traps nest.
void beginerrortrap();
int enderrortrap();

// A hook sees every event whose xany.window is the given window (also a foreign window, or the
// root, whose events were selected) before the layer's standard handling; it returns true when it
// has consumed the event. Hooks of one window run newest first. The token removes it again.
using eventhook = std::function<bool(XEvent& event)>;
int addeventhook(Window window, eventhook hook);
void removeeventhook(int token);

// Makes an X window created elsewhere in platform/ a window of the layer: its events are translated
// into messages for the procedure (keys, mouse, focus as wmactivate, size, paint, destroy), posts to
// it are queued locally, and destroywindow works on it. The caller selects the input it wants.
void adoptwindow(Window window, windowproc procedure);
// Forgets a window without destroying it.
void forgetwindow(Window window);
// True when the window was made or adopted by this program.
bool ownswindow(Window window);
// Calls a window's procedure now (nothing happens for a window not of this program).
void callprocedure(Window window, uint32_t message, uint32_t wparam, uint32_t lparam);

// While greater than 0 (a task-modal box is open), key and mouse input to this program's windows
// other than the input window below is dropped.
void setmodalinput(Window inputwindow); // pushes
void endmodalinput(Window inputwindow); // pops

// The event loop's single step shared by the pump and the message boxes: handles the locally
// queued posts and every event already received or readable now. Returns nothing; quits are seen
// through quitpending.
void dispatchpending();
// Waits up to timeoutms for an event, a local post or a termination signal; true when one is ready.
bool waitforinput(uint32_t timeoutms);
// True while a quit is posted and not yet reported by a pump (the boxes look without taking it).
bool quitpending();

// The keymap changed (a MappingNotify): the key codes' virtual keys are read again when next needed.
void keyboardmappingchanged();
// True for the keyboard extension's notice of a new keymap, which it handles likewise; the layer
// asks for these once it has read the keymap.
bool keyboardevent(XEvent& event);

// Names a top-level window as this program's for the desktop: its class "corvane"/"Corvane" (which
// ties it to the menu entry), its process and machine, and the program's emblem as its icon; and
// asks the window manager to close it with a WM_DELETE_WINDOW message (wmclose) instead of a kill.
void setprogramproperties(Window window);

// True when this program's last key or button press (in any of its windows, boxes or its tray
// icon) came within withinms, or in this pump or the one before. A program the user has just
// worked with may take the keyboard focus for a box it opens, as one in the background may not.
bool justhaduserinput(uint32_t withinms);
// The X server's time of that press (0 before any), for telling a window manager which user action
// a window answers.
unsigned long lastuserinputtime();

// A KeyPress or KeyRelease of one of this program's windows, under its virtual-key code, for
// takekeyevents.
void notekeyevent(int virtualkey, bool press);

} // namespace x11internal
