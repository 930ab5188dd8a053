// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys held on the whole display, as the X server sees them at the moment of the call (also
// while another program's window has the focus), under the virtual-key codes of
// common/virtualkeys.h that the game's key tables use.
//
// The codes are those a Windows player gets from the same keys with the same layout: the top row
// gives '0' to '9' on every layout, a letter key the letter it types ('A' on a French keyboard's
// A key, which sits where a US keyboard has Q), the keypad the navigation codes with NumLock off
// and the number-pad codes with NumLock on, and the punctuation keys the codes that layout's
// Windows keyboard gives them. The keymap is read again when it changes.

#include <vector>

#include "common/keyevent.h"

// Fills down[k] with 1 for each virtual key k held and 0 for every other; either Shift, Ctrl or Alt
// key sets the one generic code. All zero when there is no display.
void readkeyboardstate(unsigned char down[256]);

// The virtual-key code of the key with X key code keycode, with the modifiers and keyboard group
// of state (a key event's state field); 0 when the game has no code for it or there is no display.
int virtualkeyofkey(unsigned keycode, unsigned state);

// Hands over the presses and releases the game's windows received since the last call, oldest
// first: a key pressed and released between two reads of the state above is seen only here. The
// most recent 256 are kept.
void takekeyevents(std::vector<keyevent>& events);
