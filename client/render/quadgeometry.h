// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed quads every picture is drawn on: vertex sets 0 to 6 (set 5 is empty), texture-coordinate
// sets 0 to 6 and the index table that draws quad j of the current arrays as one triangle strip.
// Pure data, built once; selecting the sets as GL's client arrays is the texture bank's job.
#include <array>
#include <cstdint>
#include <vector>

class quadgeometryclass {
  public:
    static constexpr int vertexsetcount = 7;
    static constexpr int texcoordsetcount = 7;
    static constexpr int indexcount = 97; // quads the index table can address
    static constexpr int glyphquads = 100;
    static constexpr int repeatedquads = 10; // quads of every texture-coordinate set but the font's

    // Builds every table, the glyph cells and glyph quads included.
    quadgeometryclass();

    // (x, y, z) per vertex, four vertices per quad; null for vertex set 5.
    const float* vertices(int set) const;
    // (s, t) per vertex, four per quad; null outside 0 to 6.
    const float* texcoords(int set) const;
    // The four vertex indices of quad j: upper-right, upper-left, lower-right, lower-left.
    const uint32_t* quad(int j) const { return quadindex[static_cast<std::size_t>(j)].data(); }
    // Rewrites the one quad (quadnumber 0) of vertex set 4 with half-height a and half-width b.
    void setquad(double a, double b, int quadnumber);

    std::array<std::array<uint32_t, 4>, indexcount> quadindex{};

  private:
    std::array<std::vector<float>, vertexsetcount> vertexsets;
    std::array<std::vector<float>, texcoordsetcount> texcoordsets;
};
