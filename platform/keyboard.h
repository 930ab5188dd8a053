// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys held on the whole display, as the X server sees them at the moment of the call (also
// while another program's window has the focus), under the virtual-key codes of
// common/virtualkeys.h that the game's key tables use.

#include <vector>

#include "common/keyevent.h"

// Fills down[k] with 1 for each virtual key k held and 0 for every other; either Shift, Ctrl or Alt
// key sets the one generic code. All zero when there is no display.
void readkeyboardstate(unsigned char down[256]);

// The virtual-key code of an X keysym, of either level of its key on a US layout ('a' and 'A',
// '1' and '!', Tab and ISO_Left_Tab give the same code); 0 when the game has no code for it.
int virtualkeyfromkeysym(unsigned long keysym);
// The keysym of a key's first level for a virtual-key code (XK_a for 'A'); 0 when none.
unsigned long keysymfromvirtualkey(int virtualkey);

// Hands over the presses and releases the game's windows received since the last call, oldest
// first: a key pressed and released between two reads of the state above is seen only here. The
// most recent 256 are kept.
void takekeyevents(std::vector<keyevent>& events);
