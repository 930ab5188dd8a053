#pragma once
// The keys held on the whole display, as the X server sees them at the moment of the call (also
// while another program's window has the focus), under the Windows virtual-key codes the game's key
// tables use: 'A'-'Z' 0x41-0x5A, '0'-'9' 0x30-0x39, space 0x20, Backspace 0x08, Tab 0x09,
// Return 0x0D, Shift 0x10, Ctrl 0x11, Alt 0x12, Escape 0x1B, Page Up 0x21, Page Down 0x22,
// End 0x23, Home 0x24, arrows 0x25-0x28 (left, up, right, down), Insert 0x2D, Delete 0x2E,
// F1-F12 0x70-0x7B, and the punctuation keys ;: 0xBA, =+ 0xBB, ,< 0xBC, -_ 0xBD, .> 0xBE, /? 0xBF,
// `~ 0xC0, [{ 0xDB, \| 0xDC, ]} 0xDD, '" 0xDE.

// Fills down[k] with 1 for each virtual key k held and 0 for every other; either Shift, Ctrl or Alt
// key sets the one generic code. All zero when there is no display.
void readkeyboardstate(unsigned char down[256]);

// The virtual-key code of an X keysym, of either level of its key on a US layout ('a' and 'A',
// '1' and '!', Tab and ISO_Left_Tab give the same code); 0 when the game has no code for it.
int virtualkeyfromkeysym(unsigned long keysym);
// The keysym of a key's first level for a virtual-key code (XK_a for 'A'); 0 when none.
unsigned long keysymfromvirtualkey(int virtualkey);
