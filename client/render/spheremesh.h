// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A textured sphere made once and drawn from vertex arrays: the very vertices and texture
// coordinates, in the very order, that gluSphere sends for a quadric with GLU_FILL, texture
// coordinates on and the outside facing out, so it draws the same pixels. Slices turn about z,
// stacks run from +z (t = 1) to -z (t = 0), and s runs from 1 at +y down to 0 after a full turn;
// each stack is one quad strip whose pairs of corners take the ring nearer -z first. The normals are left
// out: nothing the game draws is lit.
//
// The stacks' strips are sent as one quad strip, joined by quads whose corners sit on at most two
// points, which cover no pixel.
#include <vector>

class spheremeshclass {
  public:
    // radius in eye units; slices 2 to 239, stacks 1 to 239, as gluSphere takes them.
    spheremeshclass(double radius, int slices, int stacks);

    // Points the vertex, texture-coordinate and colour arrays at the sphere and draws it in the
    // colour rgba (red, green, blue, alpha) with the current state; the colour array must be on.
    // The colour comes in the array rather than as the current colour: the software renderer
    // copies its whole drawing state for a draw that follows a new current colour, and ripples
    // of a colour each would make it copy that state once a ripple.
    void draw(const float* rgba);

    double radius;
    int slices, stacks;
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<float> texcoords; // s, t per vertex

  private:
    std::vector<float> colours; // the colour of the last draw, per vertex
};
