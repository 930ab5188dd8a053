// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/draw/glyphbatch.h"

#include <GL/gl.h>

#include "client/render/texturebank.h"

namespace {
// Gathers strings as textured quads, one a character, and draws them together. Each add fixes the
// position, font cell and colour of its quads; draw then sets the matrix, blending and font
// texture once for the whole lot.
constexpr float advance = 0.04f;
constexpr double halfwidth = 0.02, halfheight = 0.025; // the glyph quads of vertex set 2
constexpr int fontcells = 2;                           // the font's texture-coordinate set
} // namespace

glyphbatchclass::glyphbatchclass(texturebankclass& bank)
    : bank(bank), cells(bank.geometry.texcoords(fontcells)) {}

void glyphbatchclass::add(float x, float y, const char* s, const float* rgba) {
    for (int i = 0; s[i] != '\0'; ++i) {
        const int code = static_cast<unsigned char>(s[i]);
        // Cells start at code 32, eight floats each: 'A' is 65, cell 33, so its coordinates begin
        // at cells + 264. The unsigned cast makes bytes above 127 fail the range test instead of
        // turning negative.
        const int cell = code >= 32 && code <= 127 ? code - 32 : 0;
        quads.add(x + advance * static_cast<float>(i), y, 0, halfwidth, halfheight, cells + 8 * cell, rgba);
    }
}

void glyphbatchclass::draw(float z) {
    glLoadIdentity();
    glTranslatef(0, 0, z);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    bank.bindtexture(textureset::text, 0, true);
    quads.draw(bank);
    glDisable(GL_BLEND);
}
