// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text: strings drawn from the font image (texture set 2, image 0), a grid of 96 glyph cells for
// the codes 32 to 127, each glyph 0.04 wide and 0.05 high in eye units with an advance of its
// width; and numbers and times formatted for it. Text ignores the camera: callers draw at
// z = -1.8498 or so, where the view spans about x -1.02 to 1.02 and y -0.77 to 0.77.
//
// Callers set the colour first; drawing leaves it as it was. Entry and exit state: the shared
// drawing state (texturing, client arrays, alpha test GL_GREATER 0.1, no blending, model-view).
#include <string>

class texturebankclass;

// A text item. Every caller that has no item of its own passes nulltext.
struct textclass {
    int lastlength = 0;         // characters drawn by the last drawtext, minus one
    const char* text = nullptr; // the item's own text, not owned
    int id = 0;                 // which dock-menu entry the item is
};

extern textclass nulltext; // text "Null"

// Draws s with its first glyph centred at (x, y, z) in eye coordinates. Codes outside 32 to 127
// draw as a space.
void drawtext(texturebankclass& bank, textclass& item, float x, float y, float z, const char* s);
// The item's own text at (x, y, z).
void drawtext(texturebankclass& bank, textclass& item, float x, float y, float z);
// value with digits significant digits (the sign counts as one), or with digits decimals when raw.
void drawnumber(texturebankclass& bank, textclass& item, float x, float y, float z, float value, int digits,
                bool raw);
// A time in seconds as hours:minutes, minutes:seconds, or seconds with one or two decimals.
void drawtime(texturebankclass& bank, textclass& item, float x, float y, float z, float seconds);

// The texts drawnumber and drawtime draw.
std::string formatnumber(float value, int digits, bool raw);
std::string formattime(float seconds);
