// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/texturebank.h"

#include "client/render/tgaimage.h"
#include "platform/messagebox.h"

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// One row per texture set. The row's place in the table is the set's number, so the rows must keep
// the order of the textureset constants, and count may not exceed maxindex, the room each set has
// for names and loaded flags.
struct setinfo {
    const char* pattern;
    int count;
    bool repeat; // planets wrap; two effect images do too (see below)
};

constexpr setinfo sets[textureset::count] = {
    {"ship%i.tga", 17, false},        {"hud%i.tga", 10, false},           {"txt%i.tga", 1, false},
    {"projectile%i.tga", 10, false},  {"particle%i.tga", 10, false},      {"sheald%i.tga", 2, false},
    {"effect%i.tga", 10, false},      {"planet%i.tga", 3, true},          {"shiplightmap%i.tga", 12, false},
    {"shipholemap%i.tga", 12, false}, {"shipdamagemap%i.tga", 12, false},
};

// The star field and the cloud layer scroll across their images.
bool repeats(int set, int index) {
    return sets[set].repeat || (set == textureset::effect && (index == 4 || index == 5));
}

// Stops the program on a pair outside the table, before the pair is used as an index into the
// names or the loaded flags.
void checkpair(int set, int index) {
    if (set < 0 || set >= textureset::count || index < 0 || index >= sets[set].count) {
        std::fprintf(stderr, "texture bank: no texture (%d, %d)\n", set, index);
        std::abort();
    }
}

} // namespace

void textureboxclass::unabletoopen(const std::string& path) {
    messagebox(0, path.c_str(), "Unable to open texture file:", mbtopmost | mbtaskmodal);
    std::exit(0);
}

texturebankclass::texturebankclass(texturefailureclass& failure) : failure(failure) {}

std::string texturebankclass::filename(int set, int index) {
    checkpair(set, index);
    // The longest name the table can make, "shipdamagemap11.tga", has 19 characters.
    char name[64];
    std::snprintf(name, sizeof name, sets[set].pattern, index);
    return name;
}

int texturebankclass::texturecount(int set) {
    // An unknown set simply has no textures here, where filename and texturename would abort.
    return set >= 0 && set < textureset::count ? sets[set].count : 0;
}

unsigned texturebankclass::texturename(int set, int index) const {
    checkpair(set, index);
    return names[static_cast<std::size_t>(set)][static_cast<std::size_t>(index)];
}

void texturebankclass::setup() {
    // Each set's names fill the front of its row; the places past its count stay 0.
    for (int set = 0; set < textureset::count; ++set)
        glGenTextures(sets[set].count, names[static_cast<std::size_t>(set)].data());
    for (int set = 0; set < textureset::count; ++set) {
        for (int index = 0; index < sets[set].count; ++index) {
            glBindTexture(GL_TEXTURE_2D,
                          names[static_cast<std::size_t>(set)][static_cast<std::size_t>(index)]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // With this filter GL counts a texture as incomplete until it has its mipmap levels,
            // so an image must come with them to be drawn.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            const GLint wrap = repeats(set, index) ? GL_REPEAT : GL_CLAMP;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        }
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The set-up's own binds went past the cache; the next bind must reach GL.
    currentset = currentindex = none;
}

void texturebankclass::bindtexture(int set, int index, bool force) {
    checkpair(set, index);
    // The cache is trusted only for a pair whose image is loaded; any other pair goes on to
    // loadtexture.
    if (uint32_t(set) == currentset && uint32_t(index) == currentindex && loaded(set, index)) {
        if (force)
            glBindTexture(GL_TEXTURE_2D, texturename(set, index));
        return;
    }
    // Recorded before the load, because loadtexture clears the record again when the image cannot
    // be read; setting it afterwards would undo that.
    currentset = uint32_t(set);
    currentindex = uint32_t(index);
    if (loaded(set, index))
        glBindTexture(GL_TEXTURE_2D, texturename(set, index));
    else
        loadtexture(set, index);
}

void texturebankclass::loadtexture(int set, int index) {
    const std::string name = filename(set, index);
    std::error_code error;
    // The exists call that takes an error code does not throw; a path that cannot be examined
    // counts as missing and the texture/ folder is used.
    std::string path = "texture_high/" + name;
    if (!std::filesystem::exists(path, error))
        path = "texture/" + name;
    // bindtexture makes no bind of its own after a load, so this one is also what leaves the pair
    // bound.
    glBindTexture(GL_TEXTURE_2D, texturename(set, index));
    if (tgaReadImage(path.c_str(), image, tgaflagfree | tgaflagsized) == 0) {
        // The game's answer ends the program; another one leaves the pair unloaded, to be tried
        // again on its next bind.
        currentset = currentindex = none;
        failure.unabletoopen(path);
        return;
    }
    // The same sum as in loaded(): set 6, index 7 is flag 6 * 17 + 7 = 109.
    loadedflags[static_cast<std::size_t>(set * maxindex + index)] = 1;
}

void texturebankclass::selectgeometry(int vertexset, int texcoordset, bool force) {
    if (uint32_t(vertexset) == currentvertexset && uint32_t(texcoordset) == currenttexcoordset && !force)
        return;
    // Set 5 is recorded too although it has no vertices, so going back to the set before it counts
    // as a change and sets the pointer again.
    currentvertexset = uint32_t(vertexset);
    currenttexcoordset = uint32_t(texcoordset);
    // GL keeps the address and reads the floats at each draw, so a setquad on vertex set 4 shows
    // in the next draw without selecting again. For the same reason the tables must stay where
    // they are while selected.
    if (const float* v = geometry.vertices(vertexset))
        glVertexPointer(3, GL_FLOAT, 0, v);
    if (const float* t = geometry.texcoords(texcoordset))
        glTexCoordPointer(2, GL_FLOAT, 0, t);
}

// j must be below 97 and within the quads that both selected sets hold: vertex set 3 has one, the
// font's sets have 96 cells and 100 quads. Quad 2 uses the indices 9, 8, 10, 11.
void texturebankclass::drawquad(int j) const {
    glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_INT, geometry.quad(j));
}
