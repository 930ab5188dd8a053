// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/baseline/quadbaseline.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

// Draws textured quads through fixed-function OpenGL with one draw call per kind. The constructor
// makes a texture for each kind; draw sorts the quads into per-kind arrays on the CPU, then
// submits those arrays; the destructor deletes the textures. textures, vertices and texcoords run
// parallel to kinds and share its index. They take their size from kinds, which must therefore
// stay declared before them. Construction, drawing and destruction all need the same GL context,
// or one sharing its textures, to be current.
quadbaselineclass::quadbaselineclass(std::vector<baselinekind> k)
    : kinds(std::move(k)), textures(kinds.size()), vertices(kinds.size()), texcoords(kinds.size()) {
    glGenTextures(GLsizei(textures.size()), textures.data());
    // Saves the caller's texture binding, which the loop replaces.
    glPushAttrib(GL_TEXTURE_BIT);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int w = kinds[i].texturewidth, h = kinds[i].textureheight;
        std::vector<uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Measured from pixel centres: edge is near 1 in the middle and 0 from the
                // inscribed circle outwards. In a 4 by 4 texture pixel (1, 1) gets 0.646 and so
                // alpha 164.
                const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
                const double edge = std::max(0.0, 1 - 2 * std::hypot(dx, dy));
                uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
                p[0] = uint8_t(255 * edge);
                p[1] = uint8_t(128 + 127 * edge);
                p[2] = 255;
                p[3] = uint8_t(255 * edge);
            }
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glPopAttrib();
}

quadbaselineclass::~quadbaselineclass() {
    glDeleteTextures(GLsizei(textures.size()), textures.data());
}

void quadbaselineclass::draw(const std::vector<baselinequad>& quads) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // clear keeps the capacity, so later frames of similar size need no new allocation.
        vertices[i].clear();
        texcoords[i].clear();
    }
    constexpr float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    constexpr float st[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    constexpr double degrees = 3.14159265358979323846 / 180;
    for (const baselinequad& q : quads) {
        // Used as an index unchecked, so q.kind must lie between 0 and kinds.size() - 1.
        const auto k = std::size_t(q.kind);
        const float c = float(std::cos(q.angle * degrees)), s = float(std::sin(q.angle * degrees));
        for (int j = 0; j < 4; ++j) {
            const float u = corners[j][0] * q.halfwidth, v = corners[j][1] * q.halfheight;
            // Rotates the corner about the centre, then moves it: at 90 degrees the offset (u, v)
            // becomes (-v, u).
            vertices[k].insert(vertices[k].end(), {q.x + c * u - s * v, q.y + s * u + c * v, q.z});
            texcoords[k].insert(texcoords[k].end(), {st[j][0], st[j][1]});
        }
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // The attribute stacks do not hold the matrices, so each is pushed on its own stack.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45, 4.0 / 3.0, 0.5, 40);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The quads are already in eye coordinates, so the model-view matrix must be the identity.
    glLoadIdentity();
    // Without the depth test the drawing order decides what is on top: later kinds cover earlier
    // ones, whatever their z.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // White under GL_MODULATE leaves the texture's colours unchanged; an enabled colour array
    // would override it.
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (vertices[k].empty())
            continue;
        switch (kinds[k].blend) {
        case baselinekind::none:
            glDisable(GL_BLEND);
            break;
        case baselinekind::alpha:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case baselinekind::additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        }
        glBindTexture(GL_TEXTURE_2D, textures[k]);
        glVertexPointer(3, GL_FLOAT, 0, vertices[k].data());
        glTexCoordPointer(2, GL_FLOAT, 0, texcoords[k].data());
        // Three floats a vertex: two quads hold 24 floats and draw 8 vertices. The arrays are read
        // during this call, so they must stay unchanged until then.
        glDrawArrays(GL_QUADS, 0, GLsizei(vertices[k].size() / 3));
    }
    // glPopMatrix acts on the current mode's stack, so model-view goes first, while still
    // selected, then projection. glPopAttrib finally restores the caller's matrix mode.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
}
