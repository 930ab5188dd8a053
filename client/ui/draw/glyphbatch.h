// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many strings of the font drawn in one GL draw. Each character is the glyph quad and font cell
// that drawtext would draw, at the place drawtext would put it (the first glyph centred on the
// string's position, 0.04 to the next), in the order added, so the picture is the same; on the
// software renderer one draw of a few hundred glyphs costs a fraction of a draw per glyph.
#include "client/render/quadbatch.h"

class texturebankclass;

class glyphbatchclass {
  public:
    static constexpr float white[4] = {1, 1, 1, 1};

    // The bank outlives the batch.
    explicit glyphbatchclass(texturebankclass& bank);

    // A string of codes 32 to 127 (others show as a space) at (x, y) in the colour given.
    void add(float x, float y, const char* s, const float* rgba = white);
    // Draws everything added on the plane z in eye coordinates, blended as text is, then forgets
    // it; leaves the model-view matrix loaded with the translation to z.
    void draw(float z);

  private:
    texturebankclass& bank;
    const float* cells; // the font cells, eight coordinates each
    quadbatchclass quads;
};
