// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Modal message boxes: a caption (the box window's title, so tests find it by name), a text of one
// or more lines, the buttons OK or Yes and No, and an error icon when asked for.
//
// Answering: a click on a button; Return presses the focused button (the first one at the start),
// Space too; Tab and the arrow keys move the focus; Y and N answer Yes and No; Escape answers OK in
// an OK box and No in a Yes/No box. A box closed by the window manager or destroyed outright
// (xdotool windowclose) answers the same as Escape. A quit posted while the box is open (also by
// an ending signal) closes it with that answer too, and the quit stays pending for the program's pump.
//
// While a box is open its loop keeps pumping this program's other messages: posted messages reach
// their procedures, and a procedure may open another box from inside, which then has the input
// until it is answered (boxes stack): each is transient for the one below and sits a little right
// of and below it, so it is never hidden under it. The box is on top of every window (kept there
// by raising it again when there is no window manager). It takes the keyboard focus when shown
// unless another program has the focus and this one had no key or button press in the last second
// (a text a client sent leaves the game its keyboard): then it asks a window manager not to focus
// it either, and takes the focus when clicked. Once answered, a box that had the focus gives it back
// to the box below it or to the window that had it.
#include "platform/window.h"

#include <cstdint>

// Style bits, combined with |.
inline constexpr uint32_t mbok = 0x00000000;
inline constexpr uint32_t mbyesno = 0x00000004;
inline constexpr uint32_t mbiconerror = 0x00000010;
inline constexpr uint32_t mbtaskmodal = 0x00002000; // input to this program's other windows waits
inline constexpr uint32_t mbtopmost = 0x00040000;

// Answers.
inline constexpr int idok = 1;
inline constexpr int idyes = 6;
inline constexpr int idno = 7;

// Shows a box and returns the answer once it is given. The owner may be 0 (no owner). A null
// caption is "Error"; a null text is empty. With no display the box is written to standard error as
// "caption: text" and answered at once as Escape would.
int messagebox(windowhandle owner, const char* text, const char* caption, uint32_t style);

// How many boxes of this program are open now (nested boxes count each).
int openmessageboxes();
