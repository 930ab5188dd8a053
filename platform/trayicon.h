// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An icon in the desktop's notification area (the freedesktop system tray). The icon docks into
// the tray host when it is added, or as soon as a host appears, and again whenever the host is
// restarted; with no host it simply waits. It is drawn scaled to the size the host gives it, and
// its tooltip text is the icon window's name.
//
// Mouse events on the icon reach the owner window's procedure as the callback message, with wparam
// the icon's id and lparam the mouse message (wmlbuttondown, wmlbuttonup, wmlbuttondblclk,
// wmrbuttondown, ...; a second press of the same button within 500 ms by the X server's clock is a
// double click in place of the press, and the next press starts a new pair).
#include "platform/window.h"

#include <cstdint>
#include <string>

// A 16-colour picture: one palette index per pixel, row by row from the top; index 0 is transparent.
struct iconimage {
    int width = 0;
    int height = 0;
    const uint32_t* palette = nullptr; // 16 colours, 0xRRGGBB
    const char* pixels = nullptr;      // width * height hex digits '0'-'9', 'a'-'f'; '.' is index 0

    // The palette index of pixel p (x + y * width); 0 for '.' and for anything not a hex digit.
    int index(int p) const {
        const char code = pixels[p];
        return code >= '0' && code <= '9' ? code - '0' : code >= 'a' && code <= 'f' ? code - 'a' + 10 : 0;
    }
};

// An icon resource: its pictures in sizes ascending. "MAINICON" is the program's own emblem, in
// 16 x 16 and 32 x 32. Null for a name with no icon.
struct iconresource {
    const iconimage* images = nullptr;
    int count = 0;
};
const iconresource* loadicon(const char* name);

// The icon record, as the program keeps it for adding and removing.
struct trayicondata {
    windowhandle window = 0;      // the owner: a window of this program
    uint32_t id = 0;              // the icon's number, given back in wparam
    uint32_t callbackmessage = 0; // posted to the owner on mouse events
    const iconresource* icon = nullptr;
    std::string tip; // tooltip text, e.g. "Corvane Server"
};

// Adds the icon (docking now, or when a host appears). False with no display, no owner window or no
// picture, or when an icon of that owner and id is already there.
bool addtrayicon(const trayicondata& icon);
// Removes the icon of that owner and id from the tray and forgets it. False when there is none.
bool removetrayicon(const trayicondata& icon);
// True while the icon of that owner and id is docked in a host (for tests and diagnostics).
bool trayicondocked(windowhandle window, uint32_t id);
// The icon's own window on the display (0 when there is none), for tests that click it.
windowhandle trayiconwindow(windowhandle window, uint32_t id);
