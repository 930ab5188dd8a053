// SPDX-License-Identifier: GPL-3.0-or-later
// Each glyph drawn by the game shows its own cell of the font image and nothing of the cells
// around it, at every size the game draws text: on the usual screen and on the smallest, where the
// font is minified most and its coarser mipmap levels are sampled.
#include "tests/ui-draw/drawfixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "client/render/drawstate.h"
#include "client/render/text.h"
#include "client/render/tgadecode.h"

namespace {

const std::filesystem::path gamefolder = std::filesystem::path(CORVANE_BINARY_DIR) / "game";

struct glyphcase {
    const char* folder; // the folder the bank reads the font from
    int width, height;  // the screen, so the viewport
};

std::ostream& operator<<(std::ostream& out, const glyphcase& c) {
    return out << c.folder << "/txt0.tga on " << c.width << " x " << c.height;
}

// The font file's pixels, red, green, blue, alpha, rows in the order the reader hands them over
// (the first is t = 0).
struct fontpixelsclass {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

bool readfont(const std::filesystem::path& path, fontpixelsclass& font) {
    tgaimage image;
    tgareading reading = tgaDecodeFile(path.c_str(), image, tgaflagnopalette, false, stderr);
    if (reading.result != 1 || !image.data || reading.format != tgaformat::rgba)
        return false;
    font.width = image.width;
    font.height = image.height;
    font.rgba.assign(image.data.get(), image.data.get() + std::size_t(image.width) * image.height * 4);
    return true;
}

// The cell of code - 32 that texel (s, t) belongs to: 12 columns, 8 rows from the top.
int cellof(const fontpixelsclass& font, int s, int t) {
    const int column = int((s + 0.5) * 12 / font.width), row = 7 - int((t + 0.5) * 8 / font.height);
    return row * 12 + column;
}

// The codes of one of four classes of cells, by the parity of their column and row: no cell of a
// class touches another of it, not even at a corner.
std::vector<int> cellclass(int columnparity, int rowparity) {
    std::vector<int> codes;
    for (int j = 0; j < 96; ++j)
        if (j % 12 % 2 == columnparity && j / 12 % 2 == rowparity)
            codes.push_back(j + 32);
    return codes;
}

// Writes the font with every cell outside codes made blank, as 32-bit true colour.
void writefont(const std::filesystem::path& path, const fontpixelsclass& font,
               const std::vector<int>& codes) {
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int v : {font.width, font.height}) {
        out.push_back(uint8_t(v & 0xFF));
        out.push_back(uint8_t(v >> 8));
    }
    out.push_back(32);
    out.push_back(8);
    for (int t = 0; t < font.height; ++t)
        for (int s = 0; s < font.width; ++s) {
            const uint8_t* p = &font.rgba[(std::size_t(t) * font.width + s) * 4];
            const bool kept = std::find(codes.begin(), codes.end(), cellof(font, s, t) + 32) != codes.end();
            out.insert(out.end(), {p[2], p[1], p[0], kept ? p[3] : uint8_t(0)});
        }
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

class GlyphDrawing : public drawfixture, public ::testing::WithParamInterface<glyphcase> {
  protected:
    static constexpr int shifts = 4;
    static inline const double halfh = -hudz * std::tan(22.5 * M_PI / 180), halfw = halfh * 4 / 3;

    // Where each glyph is drawn: code - 32 at its cell's place in a grid 0.12 across and 0.15
    // down, so no two glyph quads touch, moved by shift quarters of a pixel right and down.
    std::array<double, 2> place(int code, int shift) const {
        const int j = code - 32;
        return {-0.66 + 0.12 * (j % 12) + shift * 0.5 * halfw / GetParam().width,
                0.525 - 0.15 * (j / 12) - shift * 0.5 * halfh / GetParam().height};
    }

    // The glyphs of codes drawn one by one, white on black, with the font read by a fresh bank
    // from art (the game's art, or a copy with another font): a drawing each with the glyphs
    // moved by 0, 1/4, 1/2 and 3/4 of a pixel across and down, since how much of a neighbouring
    // cell a sample reaches depends on where the pixels fall on the glyph's edges.
    std::vector<pictureclass> drawglyphs(const std::filesystem::path& art, const std::vector<int>& codes) {
        const glyphcase& c = GetParam();
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(art);
        texturebankclass fresh(failures);
        initdrawingstate(fresh);
        glViewport(0, 0, c.width, c.height);
        std::vector<pictureclass> drawings;
        for (int k = 0; k < shifts; ++k) {
            glClear(GL_COLOR_BUFFER_BIT);
            for (int code : codes) {
                const char s[2] = {char(code), 0};
                const auto at = place(code, k);
                drawtext(fresh, nulltext, float(at[0]), float(at[1]), hudz, s);
            }
            drawings.push_back(readback());
        }
        std::filesystem::current_path(here);
        return drawings;
    }

    // A copy of the game's art in which the bank finds the font in the case's folder (for the
    // standard folder the high-resolution font is left out), blanked outside codes when masked.
    std::filesystem::path fontfolder(const fontpixelsclass* masked, const std::vector<int>& codes) {
        const std::filesystem::path art = artfolder({});
        if (art.empty())
            return art;
        const std::string folder = GetParam().folder;
        if (folder != "texture_high")
            std::filesystem::remove(art / "texture_high/txt0.tga");
        if (masked) {
            std::filesystem::remove(art / folder / "txt0.tga");
            writefont(art / folder / "txt0.tga", *masked, codes);
        }
        return art;
    }
};

TEST_P(GlyphDrawing, ShowsNothingOfTheNeighbouringCells) {
    const glyphcase& c = GetParam();
    fontpixelsclass font;
    ASSERT_TRUE(readfont(gamefolder / c.folder / "txt0.tga", font)) << c;
    std::ostringstream faults;
    for (int columnparity : {0, 1})
        for (int rowparity : {0, 1}) {
            const std::vector<int> codes = cellclass(columnparity, rowparity);
            const std::filesystem::path real = fontfolder(nullptr, codes), alone = fontfolder(&font, codes);
            ASSERT_FALSE(real.empty() || alone.empty());
            const std::vector<pictureclass> withneighbours = drawglyphs(real, codes),
                                            without = drawglyphs(alone, codes);
            std::filesystem::remove_all(real);
            std::filesystem::remove_all(alone);
            // Each glyph's quad and a pixel around it: the two drawings differ only where ink
            // of a neighbouring cell was sampled.
            for (int code : codes) {
                int pixels = 0, most = 0;
                for (int k = 0; k < shifts; ++k) {
                    const auto at = place(code, k);
                    const int x0 = int((at[0] - 0.02) / halfw * 0.5 * c.width + 0.5 * c.width) - 1,
                              x1 = int((at[0] + 0.02) / halfw * 0.5 * c.width + 0.5 * c.width) + 1,
                              y0 = int((at[1] - 0.025) / halfh * 0.5 * c.height + 0.5 * c.height) - 1,
                              y1 = int((at[1] + 0.025) / halfh * 0.5 * c.height + 0.5 * c.height) + 1;
                    for (int y = y0; y <= y1; ++y)
                        for (int x = x0; x <= x1; ++x) {
                            const std::size_t i = (std::size_t(y) * width + x) * 3;
                            const int d = std::abs(int(withneighbours[k].rgb[i]) - int(without[k].rgb[i]));
                            pixels += d > 0;
                            most = std::max(most, d);
                        }
                }
                if (pixels)
                    faults << " code " << code << " '" << (code < 127 ? char(code) : '?') << "' (" << pixels
                           << " pixels, up to " << most << ")";
            }
        }
    EXPECT_EQ(faults.str(), "") << c << ": glyphs showing ink of the cells around theirs:";
}

// The game's screen of the tests, a common middle size and the smallest screen the game asks
// for; the standard-resolution font is read only where the high-resolution one is missing.
INSTANTIATE_TEST_SUITE_P(Screens, GlyphDrawing,
                         ::testing::Values(glyphcase{"texture_high", 1024, 768},
                                           glyphcase{"texture_high", 800, 600},
                                           glyphcase{"texture_high", 640, 480},
                                           glyphcase{"texture", 1024, 768}, glyphcase{"texture", 640, 480}),
                         [](const ::testing::TestParamInfo<glyphcase>& info) {
                             return std::string(info.param.folder == std::string("texture") ? "Standard"
                                                                                            : "High") +
                                    "Font" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
