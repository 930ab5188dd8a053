// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/spheremesh.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

spheremeshclass::spheremeshclass(double radius, int slices, int stacks)
    : radius(radius), slices(slices), stacks(stacks) {
    // Written as !(radius >= 0) so that a NaN radius is refused too; radius < 0 would let it
    // through.
    if (slices < 2 || slices > 239 || stacks < 1 || stacks > 239 || !(radius >= 0)) {
        std::fprintf(stderr, "spheremesh: a sphere of radius %g, %d slices and %d stacks\n", radius, slices,
                     stacks);
        std::abort();
    }
    constexpr double pi = 3.14159265358979323846;
    // Every value is rounded to float where gluSphere rounds it: the angles, their sines and
    // cosines, and the ring radii and heights scaled in double.
    std::vector<float> sinslice(std::size_t(slices) + 1), cosslice(std::size_t(slices) + 1);
    for (int i = 0; i < slices; ++i) {
        const float angle = float(2 * pi * i / slices);
        sinslice[std::size_t(i)] = float(std::sin(double(angle)));
        cosslice[std::size_t(i)] = float(std::cos(double(angle)));
    }
    // The closing column copies the first instead of computing the sine and cosine of a rounded
    // full turn, so both edges of the seam have the same positions. Only their s differs, 1
    // against 0.
    sinslice[std::size_t(slices)] = sinslice[0];
    cosslice[std::size_t(slices)] = cosslice[0];
    std::vector<float> ring(std::size_t(stacks) + 1), height(std::size_t(stacks) + 1);
    for (int j = 0; j <= stacks; ++j) {
        const float angle = float(pi * j / stacks);
        ring[std::size_t(j)] = float(radius * std::sin(double(angle)));
        height[std::size_t(j)] = float(radius * std::cos(double(angle)));
    }
    // The poles are points.
    ring[0] = 0;
    // The float nearest pi has a sine slightly off zero, which would leave a tiny ring here
    // instead of a point.
    ring[std::size_t(stacks)] = 0;

    // Adds the corner of slice edge i on ring j to both arrays at once, which keeps them the same
    // length; draw takes its vertex count from the positions alone.
    auto vertex = [&](int i, int j) {
        const auto a = std::size_t(i), b = std::size_t(j);
        vertices.insert(vertices.end(), {ring[b] * sinslice[a], ring[b] * cosslice[a], height[b]});
        texcoords.insert(texcoords.end(), {1 - float(i) / float(slices), 1 - float(j) / float(stacks)});
    };
    auto repeatlast = [&] {
        vertices.insert(vertices.end(), vertices.end() - 3, vertices.end());
        texcoords.insert(texcoords.end(), texcoords.end() - 2, texcoords.end());
    };
    for (int j = 0; j < stacks; ++j) {
        // With L the last corner and F the next strip's first, the join adds L, L, F, F. Four
        // vertices are two whole pairs, so the next strip still starts on a pair. Two slices and
        // two stacks make 6 + 4 + 6 = 16 vertices.
        if (j > 0) {
            // The last corner twice more, then the next strip's first twice before it starts.
            repeatlast();
            repeatlast();
            vertex(0, j + 1);
            repeatlast();
        }
        for (int i = 0; i <= slices; ++i) {
            // The order within a pair sets the winding of the quads; swapping these two calls
            // would turn the sphere inside out for face culling.
            vertex(i, j + 1);
            vertex(i, j);
        }
    }
}

void spheremeshclass::draw(const float* rgba) {
    const std::size_t count = vertices.size() / 3;
    // The size is the same at each call, so only the first draw allocates.
    colours.resize(4 * count);
    for (std::size_t k = 0; k < count; ++k)
        std::copy(rgba, rgba + 4, colours.begin() + std::ptrdiff_t(4 * k));
    // These pointers go past the texture bank's record of what is selected, so its forgetgeometry
    // must be called before its quads are drawn again.
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords.data());
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    glDrawArrays(GL_QUAD_STRIP, 0, GLsizei(count));
}
