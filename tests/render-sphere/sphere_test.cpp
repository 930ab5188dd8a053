// SPDX-License-Identifier: GPL-3.0-or-later
// The sphere made once is the sphere gluSphere draws: the same vertices and texture coordinates in
// the same quad strips, bit for bit.
#include "client/render/spheremesh.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// What gluSphere sent: one quad strip per glBegin, each vertex with the texture coordinate current
// when it came.
struct caughtstrip {
    GLenum mode = 0;
    std::vector<float> vertices, texcoords;
};
std::vector<caughtstrip> caught;
float currents = 0, currentt = 0;

} // namespace

// The GL calls gluSphere makes with GLU_FILL, texture coordinates on, caught instead of drawn.
extern "C" {
void glBegin(GLenum mode) {
    caught.push_back(caughtstrip{mode, {}, {}});
}
void glEnd() {}
void glNormal3f(GLfloat, GLfloat, GLfloat) {}
void glTexCoord2f(GLfloat s, GLfloat t) {
    currents = s;
    currentt = t;
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    caught.back().vertices.insert(caught.back().vertices.end(), {x, y, z});
    caught.back().texcoords.insert(caught.back().texcoords.end(), {currents, currentt});
}
}

namespace {

std::vector<caughtstrip> glusphere(double radius, int slices, int stacks) {
    caught.clear();
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricTexture(q, GL_TRUE);
    gluSphere(q, radius, slices, stacks);
    gluDeleteQuadric(q);
    return caught;
}

bool samebits(const float* a, const float* b, std::size_t n) {
    return std::memcmp(a, b, n * sizeof(float)) == 0;
}

TEST(SphereMesh, SendsGluSpheresVerticesAndTexturesBitForBit) {
    struct spherecase {
        double radius;
        int slices, stacks;
    };
    // The ripples' bubbles of every hull's reach, the planet and its clouds, and small odd counts.
    for (const spherecase c :
         {spherecase{0.2, 20, 20}, spherecase{0.30000001192092896, 20, 20}, spherecase{0.45, 20, 20},
          spherecase{4, 30, 30}, spherecase{4.04, 30, 30}, spherecase{1, 3, 1}, spherecase{2.5, 7, 5}}) {
        const std::vector<caughtstrip> strips = glusphere(c.radius, c.slices, c.stacks);
        const spheremeshclass mesh(c.radius, c.slices, c.stacks);
        ASSERT_EQ(strips.size(), std::size_t(c.stacks)) << c.radius;
        // Each strip, and between two strips the joining corners: the last one twice more, the
        // next strip's first twice.
        std::size_t at = 0; // vertex index into the mesh
        for (std::size_t j = 0; j < strips.size(); ++j) {
            const caughtstrip& s = strips[j];
            ASSERT_EQ(s.mode, GLenum(GL_QUAD_STRIP));
            const std::size_t n = s.vertices.size() / 3;
            ASSERT_EQ(n, std::size_t(2 * (c.slices + 1)));
            if (j > 0) {
                const std::vector<float>& last = strips[j - 1].vertices;
                for (int k = 0; k < 2; ++k, ++at)
                    ASSERT_TRUE(samebits(&mesh.vertices[3 * at], &last[last.size() - 3], 3));
                for (int k = 0; k < 2; ++k, ++at)
                    ASSERT_TRUE(samebits(&mesh.vertices[3 * at], s.vertices.data(), 3));
            }
            ASSERT_LE(3 * (at + n), mesh.vertices.size());
            EXPECT_TRUE(samebits(&mesh.vertices[3 * at], s.vertices.data(), 3 * n))
                << "radius " << c.radius << " strip " << j;
            EXPECT_TRUE(samebits(&mesh.texcoords[2 * at], s.texcoords.data(), 2 * n))
                << "radius " << c.radius << " strip " << j;
            at += n;
        }
        EXPECT_EQ(3 * at, mesh.vertices.size());
        EXPECT_EQ(2 * at, mesh.texcoords.size());
    }
}

} // namespace
