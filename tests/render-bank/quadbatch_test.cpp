// SPDX-License-Identifier: GPL-3.0-or-later
// Quads turned and placed on the CPU and drawn together cover the same pixels in the same colours
// as the index table's strip drawn under the model-view matrix.
#include "client/render/quadbatch.h"
#include "tests/render-support/glfixture.h"

#include <cstdlib>

namespace {

using QuadBatch = glfixture;

TEST_F(QuadBatch, DrawsThePicturesOfTheIndexTablesStripUnderTheMatrix) {
    // A picture with an edge in each direction, so a misplaced or mirrored quad shows.
    tgabytes file = tgabytes::header(2, 16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            file.add({x < 8 ? 255 : 0, y < 8 ? 255 : 40, (x + y) * 8, 255});
    std::filesystem::create_directories("texture");
    file.write("texture/effect1.tga");
    bank->bindtexture(textureset::effect, 1, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float colour[4] = {0.8f, 0.5f, 0.3f, 0.9f};
    struct placed {
        double x, y, angle;
        int quad, texcoordset;
    };
    const placed quads[] = {{0.3, -0.2, 37, 3, 0}, {-0.4, 0.1, -120, 1, 4}, {0, 0.25, 400, 2, 6}};

    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -3);
    for (const placed& q : quads) {
        glPushMatrix();
        glTranslated(q.x, q.y, 0);
        glRotated(q.angle, 0, 0, 1);
        glColor4fv(colour);
        bank->selectgeometry(0, q.texcoordset, false);
        bank->drawquad(q.quad);
        glPopMatrix();
    }
    const auto bymatrix = readback();

    glClear(GL_COLOR_BUFFER_BIT);
    quadbatchclass batch;
    for (const placed& q : quads) {
        const float* corner = bank->geometry.vertices(0) + 12 * q.quad + 3;
        batch.add(q.x, q.y, q.angle, corner[0], corner[1], bank->geometry.texcoords(q.texcoordset), colour);
    }
    batch.draw(*bank);
    const auto batched = readback();
    glDisable(GL_BLEND);

    long lit = 0, differing = 0;
    for (size_t i = 0; i < batched.size(); ++i) {
        lit += bymatrix[i] != 0;
        ASSERT_LE(std::abs(int(batched[i]) - int(bymatrix[i])), 2) << "byte " << i;
        differing += batched[i] != bymatrix[i];
    }
    EXPECT_GT(lit, 3000);
    EXPECT_LT(differing, lit / 100) << "only the odd rounding differs";
    // The bank's arrays are selected again at the next selection.
    void* pointer = nullptr;
    bank->selectgeometry(0, 0, false);
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, bank->geometry.vertices(0));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
}

} // namespace
