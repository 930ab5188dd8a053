// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What this GL driver does at best with a frame's quads: a plain OpenGL 1.1 drawing, knowing
// nothing of the game, of textured quads from vertex arrays, one texture and one draw per kind of
// quad, in the perspective of 45 degrees at 4/3 (near 0.5, far 40) that the game draws in. A
// benchmark hands it the quads a frame of the game draws (their places, sizes and kinds) and times
// both on the same context.
#include <vector>

struct baselinekind {
    enum blending { none, alpha, additive }; // off; (SRC_ALPHA, 1 - SRC_ALPHA); (SRC_ALPHA, 1)
    int texturewidth = 1, textureheight = 1; // pixels, powers of two
    blending blend = alpha;
};

// A quad in eye coordinates: centre (x, y) on the plane at depth z (negative), half-width and
// half-height in eye units, turned by angle degrees counter-clockwise; kind indexes the kinds.
struct baselinequad {
    float x = 0, y = 0, z = -7;
    float halfwidth = 0, halfheight = 0, angle = 0;
    int kind = 0;
};

class quadbaselineclass {
  public:
    // Makes one mipmapped texture per kind (linear filters between mipmaps, clamped, an opaque
    // centre fading to transparent edges) in the current context.
    explicit quadbaselineclass(std::vector<baselinekind> kinds);
    ~quadbaselineclass();
    quadbaselineclass(const quadbaselineclass&) = delete;
    quadbaselineclass& operator=(const quadbaselineclass&) = delete;

    // Places the quads on the CPU and draws them, kind by kind in the order of the kinds, each kind
    // in one glDrawArrays. Every GL state it changes is put back afterwards.
    void draw(const std::vector<baselinequad>& quads);

  private:
    std::vector<baselinekind> kinds;
    std::vector<unsigned> textures;
    std::vector<std::vector<float>> vertices, texcoords; // by kind, reused from frame to frame
};
