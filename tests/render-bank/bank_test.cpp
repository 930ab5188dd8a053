// SPDX-License-Identifier: GPL-3.0-or-later
// The texture bank reads each image when it is first bound, from texture_high/ when that folder has
// the file and from texture/ otherwise, and binds only when something changed.
#include "tests/render-support/glfixture.h"

namespace {

// Both helpers ask GL itself rather than the bank, so a test can compare what the bank believes is
// bound with what really is.
class TextureBank : public glfixture {
  protected:
    // The width of level 0 of the current texture tells which file was read, since the tests give
    // competing images different sizes.
    static int boundwidth() {
        GLint w = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        return w;
    }
    static GLuint bound() {
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return GLuint(name);
    }
};

TEST_F(TextureBank, ReadsAnImageOnlyWhenItIsFirstBound) {
    writeimage("texture/ship0.tga", 4, 4, {255, 0, 0, 255});
    writeimage("texture/ship1.tga", 4, 4, {0, 255, 0, 255});
    // The files are already on disk here, so this shows that neither their presence nor the
    // fixture's setup makes the bank read anything.
    for (int set = 0; set < textureset::count; ++set)
        for (int index = 0; index < texturebankclass::texturecount(set); ++index)
            ASSERT_FALSE(bank->loaded(set, index)) << set << " " << index;
    bank->bindtexture(textureset::ship, 1, false);
    EXPECT_TRUE(bank->loaded(textureset::ship, 1));
    EXPECT_FALSE(bank->loaded(textureset::ship, 0));
    EXPECT_EQ(bound(), bank->texturename(textureset::ship, 1));
    // Once read, the image stays: removing the file changes nothing.
    std::filesystem::remove("texture/ship1.tga");
    // Binding ship 0 in between makes the next call a real change of texture. Without it, ship 1
    // would still be current and the bind would be skipped, proving nothing about the kept image.
    bank->bindtexture(textureset::ship, 0, false);
    bank->bindtexture(textureset::ship, 1, false);
    EXPECT_EQ(bound(), bank->texturename(textureset::ship, 1));
    EXPECT_EQ(boundwidth(), 4);
    EXPECT_TRUE(failures.paths.empty());
}

TEST_F(TextureBank, HighResolutionFolderWinsForEachFileItHolds) {
    writeimage("texture_high/ship0.tga", 16, 16, {255, 0, 0, 255});
    writeimage("texture/ship0.tga", 4, 4, {255, 0, 0, 255});
    writeimage("texture/ship1.tga", 4, 4, {0, 255, 0, 255});
    bank->bindtexture(textureset::ship, 0, false);
    EXPECT_EQ(boundwidth(), 16);
    // The choice is made file by file: ship1 is absent from texture_high/, so its 4-pixel version
    // from texture/ is used, and that fallback does not count as a failure.
    bank->bindtexture(textureset::ship, 1, false);
    EXPECT_EQ(boundwidth(), 4);
    EXPECT_TRUE(failures.paths.empty());
}

TEST_F(TextureBank, BindsTheCurrentTextureAgainOnlyWhenForced) {
    writeimage("texture/txt0.tga", 4, 4, {255, 255, 255, 255});
    bank->bindtexture(textureset::text, 0, false);
    const GLuint font = bank->texturename(textureset::text, 0);
    ASSERT_EQ(bound(), font);
    glBindTexture(GL_TEXTURE_2D, 0); // behind the bank's back, to see what it binds
    // The bank compares with its own record of the last bind, not with GL's state, so this call is
    // skipped and GL stays at texture 0. Code that binds textures directly must force the next
    // bind.
    bank->bindtexture(textureset::text, 0, false);
    EXPECT_EQ(bound(), 0u);
    bank->bindtexture(textureset::text, 0, true);
    EXPECT_EQ(bound(), font);
}

TEST_F(TextureBank, MissingImageIsReportedWithThePathUnderTexture) {
    // This puts a texture_high/ folder in place that lacks effect7, so the lookup falls through to
    // texture/, and that last path tried is the one reported.
    writeimage("texture_high/effect6.tga", 4, 4, {255, 255, 255, 255});
    bank->bindtexture(textureset::effect, 7, false);
    ASSERT_EQ(failures.paths, std::vector<std::string>{"texture/effect7.tga"});
    EXPECT_FALSE(bank->loaded(textureset::effect, 7));
    // A damaged file is refused the same way, with the path it came from.
    tgabytes::header(2, 4, 4, 32).cut(10).write("texture_high/planet2.tga");
    testing::internal::CaptureStdout();
    bank->bindtexture(textureset::planet, 2, false);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("texture_high/planet2.tga"), std::string::npos) << printed;
    // The list still holds effect7 from the first half of the test, so the damaged planet is entry
    // 1. The assertion also guards that index.
    ASSERT_EQ(failures.paths.size(), 2u);
    EXPECT_EQ(failures.paths[1], "texture_high/planet2.tga");
    EXPECT_FALSE(bank->loaded(textureset::planet, 2));
}

TEST_F(TextureBank, PlanetsStarsAndCloudsRepeatAndEverythingElseClamps) {
    for (int set = 0; set < textureset::count; ++set) {
        for (int index = 0; index < texturebankclass::texturecount(set); ++index) {
            // Bound by name without the bank reading an image: every texture name already carries
            // its wrap and filter settings before its first load.
            glBindTexture(GL_TEXTURE_2D, bank->texturename(set, index));
            GLint s = 0, t = 0, mag = 0, min = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
            // Effect 4 is the star field and effect 5 the clouds.
            const bool repeat =
                set == textureset::planet || (set == textureset::effect && (index == 4 || index == 5));
            EXPECT_EQ(s, repeat ? GL_REPEAT : GL_CLAMP) << set << " " << index;
            EXPECT_EQ(t, s);
            EXPECT_EQ(mag, GL_LINEAR);
            EXPECT_EQ(min, GL_LINEAR_MIPMAP_LINEAR);
        }
    }
    GLint mode = 0;
    // The environment mode belongs to the texture unit, not to a texture, so one check is enough.
    // Modulating multiplies texels by the current colour, which tinted drawing relies on.
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
}

TEST_F(TextureBank, FileNamesFollowEachSetsPattern) {
    // The name carries no folder, because the same name is looked up under both texture_high/ and
    // texture/.
    EXPECT_EQ(texturebankclass::filename(textureset::ship, 3), "ship3.tga");
    EXPECT_EQ(texturebankclass::filename(textureset::shiplightmap, 11), "shiplightmap11.tga");
    EXPECT_EQ(texturebankclass::filename(textureset::sheald, 1), "sheald1.tga");
    EXPECT_EQ(texturebankclass::filename(textureset::shipdamagemap, 0), "shipdamagemap0.tga");
    // One entry per set, in the order of the set numbers. A new set needs its count added here, or
    // the loop reads past the end.
    const int counts[] = {17, 10, 1, 10, 10, 2, 10, 3, 12, 12, 12};
    for (int set = 0; set < textureset::count; ++set)
        EXPECT_EQ(texturebankclass::texturecount(set), counts[set]) << set;
}

using QuadGeometry = glfixture;

TEST_F(QuadGeometry, SelectingVertexSetFiveChangesOnlyTheTextureCoordinates) {
    auto pointers = [] {
        void *v = nullptr, *t = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &v);
        glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &t);
        return std::pair<const void*, const void*>{v, t};
    };
    bank->selectgeometry(3, 0, false);
    EXPECT_EQ(pointers().first, bank->geometry.vertices(3));
    EXPECT_EQ(pointers().second, bank->geometry.texcoords(0));
    // Vertex set 5 has no table of its own and means "keep the current vertices", so set 3 stays
    // selected while the texture coordinates move to set 4.
    bank->selectgeometry(5, 4, false);
    EXPECT_EQ(pointers().first, bank->geometry.vertices(3));
    EXPECT_EQ(pointers().second, bank->geometry.texcoords(4));
    // The same pair again is skipped unless forced.
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    bank->selectgeometry(5, 4, false);
    // The bank remembers the numbers it was given, so after (5, 4) the pair (3, 4) counts as new,
    // although set 3's vertices were the ones in use, and the cleared pointer is set again.
    bank->selectgeometry(3, 4, false);
    EXPECT_EQ(pointers().first, bank->geometry.vertices(3));
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    bank->selectgeometry(3, 4, false);
    EXPECT_EQ(pointers().first, nullptr);
    bank->selectgeometry(3, 4, true);
    EXPECT_EQ(pointers().first, bank->geometry.vertices(3));
}

TEST_F(QuadGeometry, TablesHoldTheQuadsAndCellsTheDrawingUses) {
    const quadgeometryclass& g = bank->geometry;
    // Quad 3 of the ship set: the largest hull, corners from upper-left clockwise.
    const float* hull = g.vertices(0) + 3 * 12;
    // A quad takes 12 floats, x, y and z for each of four corners, so quad 3 starts at float 36.
    const float corners[12] = {-0.21f, 0.4f, 0, 0.21f, 0.4f, 0, 0.21f, -0.4f, 0, -0.21f, -0.4f, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(hull[i], corners[i]) << i;
    EXPECT_EQ(g.vertices(5), nullptr);
    // Float 12 + 3 is the x of quad 1's second corner, the upper-right one; the 99 * 12 + 4 below
    // is the y of the same corner of quad 99.
    EXPECT_FLOAT_EQ(g.vertices(6)[12 + 3], 0.02f); // target bars: half-width 0.02
    EXPECT_FLOAT_EQ(g.vertices(2)[99 * 12 + 4], 0.025f);
    // Index entry j: upper-right, upper-left, lower-right, lower-left of quad j.
    EXPECT_EQ(g.quadindex[0], (std::array<uint32_t, 4>{1, 0, 2, 3}));
    // Quad j owns vertices 4j to 4j + 3, so entry 96 starts from 384. The order 1, 0, 2, 3 lets
    // the four corners be drawn as a triangle strip.
    EXPECT_EQ(g.quadindex[96], (std::array<uint32_t, 4>{385, 384, 386, 387}));
    // Lower-right quarter, repeated for quad 9.
    const float* quarter = g.texcoords(6) + 9 * 8;
    // Texture coordinates take 8 floats a quad, s and t for each corner. Here t grows upwards, so
    // the lower half runs from 0.5 at its top edge to 0 at its bottom.
    const float lowerright[8] = {0.5f, 0.5f, 1, 0.5f, 1, 0, 0.5f, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(quarter[i], lowerright[i]) << i;
    // 'A' is code 65, cell 33: column 9, row 2.
    const float* a = g.texcoords(2) + 33 * 8;
    // The font has 12 columns and 8 rows counted from the top, starting at code 32: 65 - 32 = 33 =
    // 2 * 12 + 9. Column 9 spans s from 9/12 to 10/12, and row 2 spans t from 1 - 2/8 = 0.75 down
    // to 1 - 3/8 = 0.625.
    EXPECT_NEAR(a[0], 9.0 / 12, 1e-6);
    EXPECT_NEAR(a[2], 10.0 / 12, 1e-6);
    EXPECT_FLOAT_EQ(a[1], 0.75f);
    EXPECT_FLOAT_EQ(a[5], 0.625f);
    // This rewrites the quad in vertex set 4: the first argument is the half-height and the second
    // the half-width, so the upper-left corner lands at (-0.1, 0.3). Float 7 is the y of the
    // lower-right corner.
    bank->setquad(0.3, 0.1, 0);
    EXPECT_FLOAT_EQ(g.vertices(4)[0], -0.1f);
    EXPECT_FLOAT_EQ(g.vertices(4)[1], 0.3f);
    EXPECT_FLOAT_EQ(g.vertices(4)[7], -0.3f);
}

} // namespace
