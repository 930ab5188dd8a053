// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/quadbatch.h"

#include "client/render/texturebank.h"

#include <GL/gl.h>
#include <cmath>

void quadbatchclass::add(double x, double y, double angle, double w, double h, const float* tex,
                         const float* rgba) {
    constexpr double degrees = 3.14159265358979323846 / 180;
    const double c = std::cos(angle * degrees), s = std::sin(angle * degrees);
    const double corners[4][2] = {{-w, h}, {w, h}, {w, -h}, {-w, -h}};
    // Three floats make a vertex, so the second quad starts at vertex 4.
    const uint32_t base = uint32_t(vertices.size() / 3);
    for (int k = 0; k < 4; ++k) {
        // At 90 degrees the corner (w, h) lands at (x - h, y + w).
        vertices.push_back(static_cast<float>(x + c * corners[k][0] - s * corners[k][1]));
        vertices.push_back(static_cast<float>(y + s * corners[k][0] + c * corners[k][1]));
        vertices.push_back(0);
        texcoords.push_back(tex[2 * k]);
        texcoords.push_back(tex[2 * k + 1]);
        colours.insert(colours.end(), rgba, rgba + 4);
    }
    // The strip upper-right, upper-left, lower-right, lower-left as its two triangles.
    for (uint32_t i : {base + 1, base, base + 2, base, base + 2, base + 3})
        indices.push_back(i);
}

void quadbatchclass::draw(texturebankclass& bank) {
    if (indices.empty())
        return;
    // The pointers lead into the vectors' own storage, which a later add may move, so they are set
    // afresh for each draw.
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords.data());
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
    bank.forgetgeometry();
    // Only after glDrawElements has read the arrays may they be emptied; clearing keeps their
    // capacity for the next batch.
    vertices.clear();
    texcoords.clear();
    colours.clear();
    indices.clear();
}
