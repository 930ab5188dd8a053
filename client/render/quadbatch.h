// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quads turned and placed on the CPU and drawn together in one GL draw, in the order they were
// added, each with its own colour. On a software renderer every draw that follows a change of
// matrix, colour or array pointers costs far more than its pixels, so runs of small quads with the
// same texture and blending (exhaust particles, shots, hulls) go through this instead of a draw
// each. The triangles are those of the index table's strip for the quad, in the same order.
#include <cstdint>
#include <vector>

class texturebankclass;

class quadbatchclass {
  public:
    // A quad of half-width w and half-height h, turned by angle degrees counter-clockwise about its
    // centre (x, y), as glTranslate then glRotate about z would place it. texcoords holds (s, t) of
    // its corners (-w, +h), (+w, +h), (+w, -h), (-w, -h); rgba its colour.
    void add(double x, double y, double angle, double w, double h, const float* texcoords, const float* rgba);
    bool empty() const { return indices.empty(); }
    std::size_t quads() const { return indices.size() / 6; }
    // Draws every quad added since the last draw with the bound texture and the current blending,
    // then forgets them. The colour array is switched off again and the current colour is white;
    // the bank's array selection is forgotten, since the pointers were this batch's.
    void draw(texturebankclass& bank);

  private:
    std::vector<float> vertices, texcoords, colours;
    std::vector<uint32_t> indices;
};
