// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/quadgeometry.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

// One quad's corners in the order every set uses: (-w, +h), (+w, +h), (+w, -h), (-w, -h).
void appendquad(std::vector<float>& set, float w, float h) {
    for (float v : {-w, h, 0.0f, w, h, 0.0f, w, -h, 0.0f, -w, -h, 0.0f})
        set.push_back(v);
}

std::vector<float> quads(std::initializer_list<std::pair<float, float>> sizes) {
    std::vector<float> set;
    for (auto [w, h] : sizes)
        appendquad(set, w, h);
    return set;
}

// The same four (s, t) corners for every quad the set can draw.
std::vector<float> repeatedcorners(float s0, float t0, float s1, float t1) {
    std::vector<float> set;
    for (int q = 0; q < quadgeometryclass::repeatedquads; ++q)
        for (float v : {s0, t0, s1, t0, s1, t1, s0, t1})
            set.push_back(v);
    return set;
}

// The font image is a grid of 12 columns and 8 rows, cell j holding character code j + 32, row by
// row from the top-left. The left edges accumulate 1/12 per column in single precision, so they
// match the font painter's cells exactly.
std::vector<float> glyphcells() {
    std::vector<float> set;
    constexpr float cellwidth = 1.0f / 12.0f;
    for (int row = 0; row < 8; ++row) {
        float u0 = 0;
        for (int column = 0; column < 12; ++column) {
            float u1 = u0 + cellwidth;
            float vt = 1.0f - static_cast<float>(row) / 8.0f;
            float vb = vt - 1.0f / 8.0f;
            for (float v : {u0, vt, u1, vt, u1, vb, u0, vb})
                set.push_back(v);
            u0 += cellwidth;
        }
    }
    return set;
}

} // namespace

quadgeometryclass::quadgeometryclass() {
    vertexsets[0] = quads({{0.1f, 0.2f}, {0.11f, 0.2f}, {0.11f, 0.2f}, {0.21f, 0.4f}});
    vertexsets[1] =
        quads({{0.17f, 0.17f}, {0.04f, 0.123f}, {0.62f, 0.123f}, {0.25f, 0.025f}, {0.04f, 0.05f}});
    for (int q = 0; q < glyphquads; ++q)
        appendquad(vertexsets[2], 0.02f, 0.025f);
    vertexsets[3] = quads({{0.025f, 0.025f}});
    vertexsets[4] = quads({{0, 0}});
    vertexsets[6] = quads({{0.6f, 0.6f}, {0.02f, 0.01f}, {0.05f, 0.05f}});

    texcoordsets[0] = repeatedcorners(0, 1, 1, 0);
    texcoordsets[1] = repeatedcorners(0.02f, 0.98f, 0.98f, 0.02f);
    texcoordsets[2] = glyphcells();
    texcoordsets[3] = repeatedcorners(0, 1, 0.5f, 0.5f);
    texcoordsets[4] = repeatedcorners(0.5f, 1, 1, 0.5f);
    texcoordsets[5] = repeatedcorners(0, 0.5f, 0.5f, 0);
    texcoordsets[6] = repeatedcorners(0.5f, 0.5f, 1, 0);

    for (uint32_t j = 0; j < indexcount; ++j)
        quadindex[j] = {4 * j + 1, 4 * j, 4 * j + 2, 4 * j + 3};
}

const float* quadgeometryclass::vertices(int set) const {
    if (set < 0 || set >= vertexsetcount || vertexsets[static_cast<std::size_t>(set)].empty())
        return nullptr;
    return vertexsets[static_cast<std::size_t>(set)].data();
}

const float* quadgeometryclass::texcoords(int set) const {
    if (set < 0 || set >= texcoordsetcount)
        return nullptr;
    return texcoordsets[static_cast<std::size_t>(set)].data();
}

void quadgeometryclass::setquad(double a, double b, int quadnumber) {
    if (quadnumber != 0) {
        std::fprintf(stderr, "setquad: the particle vertex set holds one quad, not quad %d\n", quadnumber);
        std::abort();
    }
    float* v = vertexsets[4].data() + 12 * quadnumber;
    const float fa = static_cast<float>(a), fb = static_cast<float>(b);
    const float corners[12] = {-fb, fa, 0, fb, fa, 0, fb, -fa, 0, -fb, -fa, 0};
    for (int i = 0; i < 12; ++i)
        v[i] = corners[i];
}
