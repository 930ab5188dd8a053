// SPDX-License-Identifier: GPL-3.0-or-later
// Text is drawn glyph by glyph from the font's cells, each glyph one advance to the right of the
// last, with blending on only while it draws.
#include "client/render/text.h"
#include "tests/render-support/glfixture.h"

namespace {

class TextDrawing : public glfixture {
  protected:
    // A font of 16-pixel cells, all clear but the space (red) and 'A' (green).
    void SetUp() override {
        glfixture::SetUp();
        const int cell = 16, w = 12 * cell, h = 8 * cell;
        tgabytes file = tgabytes::header(2, w, h, 32);
        // The file's first row is the texture's bottom row t = 0, so cell rows count from the end.
        for (int y = 0; y < h; ++y) {
            const int row = 7 - y / cell;
            for (int x = 0; x < w; ++x) {
                const int code = 32 + row * 12 + x / cell;
                if (code == ' ')
                    file.add({0, 0, 255, 255});
                else if (code == 'A')
                    file.add({0, 255, 0, 255});
                else
                    file.add({0, 0, 0, 0});
            }
        }
        std::filesystem::create_directories("texture");
        file.write("texture/txt0.tga");
    }
};

TEST_F(TextDrawing, DrawsEachCharactersCellOneAdvanceFurtherRight) {
    textclass item;
    drawtext(*bank, item, -0.5f, 0.1f, -1.8498f, " A ");
    EXPECT_EQ(item.lastlength, 2);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    const auto rgb = readback();
    auto at = [&](double x) {
        auto p = project(x, 0.1, -1.8498);
        return pixel(rgb, p[0], p[1]);
    };
    EXPECT_EQ(at(-0.5), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(-0.46), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(at(-0.42), (std::array<int, 3>{255, 0, 0}));
    // Past the last glyph and between the rows nothing is drawn.
    EXPECT_EQ(at(-0.36), (std::array<int, 3>{0, 0, 0}));
    auto below = project(-0.46, 0.1 - 0.05, -1.8498);
    EXPECT_EQ(pixel(rgb, below[0], below[1]), (std::array<int, 3>{0, 0, 0}));
}

// The font has cells for 32 to 127 only; anything else (a control code, a byte above 127) takes
// the space's cell rather than reading before or past the index table.
TEST_F(TextDrawing, CodesOutsideTheFontDrawAsSpaces) {
    textclass item;
    drawtext(*bank, item, -0.5f, 0.1f, -1.8498f,
             "\x01\xC3"
             "A");
    EXPECT_EQ(item.lastlength, 2);
    const auto rgb = readback();
    auto at = [&](double x) {
        auto p = project(x, 0.1, -1.8498);
        return pixel(rgb, p[0], p[1]);
    };
    EXPECT_EQ(at(-0.5), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(-0.46), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(-0.42), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(TextDrawing, EmptyStringDrawsNothingAndCountsMinusOne) {
    textclass item{5, "Null", 0};
    drawtext(*bank, item, 0, 0, -1.8498f, "");
    EXPECT_EQ(item.lastlength, -1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    for (uint8_t v : readback())
        ASSERT_EQ(v, 0);
    // The item's own text.
    drawtext(*bank, nulltext, 0, 0, -1.8498f);
    EXPECT_EQ(nulltext.lastlength, 3);
}

TEST_F(TextDrawing, NumbersAndTimesDrawTheirFormattedText) {
    textclass item;
    drawnumber(*bank, item, 0, 0, -1.8498f, 123.456f, 4, false); // "123.46"
    EXPECT_EQ(item.lastlength, 5);
    drawtime(*bank, item, 0, 0, -1.8498f, 125); // "2:5"
    EXPECT_EQ(item.lastlength, 2);
}

} // namespace
