// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace art {

namespace {

// The file fontconfig picks for a pattern such as "DejaVu Sans Mono", or the fallback. Each
// look-up loads its own configuration and frees it, so the painters may ask from several threads.
std::string fontfile(const std::string& pattern, const std::string& fallback) {
    static std::mutex lookup;
    std::lock_guard<std::mutex> lock(lookup);
    std::string path = fallback;
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (config && pat) {
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* match = FcFontMatch(config, pat, &result);
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        // A match counts only if it is the family asked for; fontconfig always answers something.
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            pattern.rfind(reinterpret_cast<const char*>(family), 0) == 0)
            path = reinterpret_cast<const char*>(file);
        if (match)
            FcPatternDestroy(match);
    }
    if (pat)
        FcPatternDestroy(pat);
    if (config)
        FcConfigDestroy(config);
    return path;
}

class faceclass {
  public:
    explicit faceclass(const std::string& path) {
        if (FT_Init_FreeType(&library))
            throw std::runtime_error("FreeType does not start");
        if (FT_New_Face(library, path.c_str(), 0, &face)) {
            FT_Done_FreeType(library);
            throw std::runtime_error("cannot open the font " + path);
        }
    }
    ~faceclass() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    faceclass(const faceclass&) = delete;
    faceclass& operator=(const faceclass&) = delete;

    // Horizontal and vertical pixels per em may differ: the font cells are not square on screen.
    void setsize(float emx, float emy) {
        if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(emx * 64), static_cast<FT_F26Dot6>(emy * 64), 72,
                             72))
            throw std::runtime_error("the font cannot be set to that size");
    }

    // The ink of one character (emboldened by `bold` pixels) relative to the pen on the baseline,
    // in pixels, y upwards: false if the font has no glyph for it.
    bool inkbounds(unsigned long code, float bold, FT_BBox& box) {
        if (!loadglyph(code, bold) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        return true;
    }

    // Renders one character (emboldened by `bold` pixels) and hands each covered pixel to plot
    // at (x, y) relative to the pen on the baseline, y downwards. Returns the advance in pixels,
    // or a negative value if the font has no glyph for the character.
    template <typename F> float render(unsigned long code, float bold, F plot) {
        if (!loadglyph(code, bold))
            return -1;
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
            return -1;
        const FT_Bitmap& bm = face->glyph->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                uint8_t v = bm.buffer[static_cast<ptrdiff_t>(row) * bm.pitch + col];
                if (v)
                    plot(face->glyph->bitmap_left + static_cast<int>(col),
                         static_cast<int>(row) - face->glyph->bitmap_top, static_cast<float>(v) / 255.0f);
            }
        return static_cast<float>(face->glyph->advance.x) / 64.0f;
    }

  private:
    bool loadglyph(unsigned long code, float bold) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
            return false;
        if (bold > 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&face->glyph->outline, static_cast<FT_Pos>(bold * 64));
        return true;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

} // namespace

imageclass drawfontimage(int width, int height) {
    faceclass face(fontfile("DejaVu Sans Mono", CORVANE_FONT_FALLBACK));
    imageclass out(width, height, {1, 1, 1, 0});
    float cellw = static_cast<float>(width) / 12, cellh = static_cast<float>(height) / 8;
    // The game draws the font minified, with mipmaps: its smallest text, on a 640 x 480 screen,
    // puts a cell on 12.5 x 15.7 pixels, and each sample blends two mipmap levels; a texel of the
    // coarser one covers `reach` texels of this image (8 in the 1024-wide image: the usual
    // 1024 x 768 screen blends the same two levels). A sample in a cell can take ink from up to one
    // such texel beyond the cell's top or bottom edge (the rows of a cell are whole texels at every
    // level) and up to one and a half beyond a side (the columns are not), so each cell keeps that
    // much blank at its edges and no glyph shows its neighbours at any size the game draws.
    float minified = std::max(cellw / 12.5f, cellh / 15.7f);
    float reach = std::exp2(std::ceil(std::log2(minified)));
    float marginx = 1.5f * reach, marginy = reach;
    // On screen a cell is 0.04 wide and 0.05 high. The letters are set 12 % wider than the font's
    // own proportions and emboldened by a sixtieth of their em, measured at an em of the cell's
    // height, and then scaled to the largest size at which the ink of every glyph fits between
    // the margins (an em of about 0.68 of the cell's height, the advance about 0.58 of its width).
    float emy = cellh;
    float emx = 1.12f * emy * (0.05f / cellh) / (0.04f / cellw);
    face.setsize(emx, emy);
    float advance = 0.6021f * emx; // the monospaced advance, for centring
    float ascent = 0, descent = 0, halfwidth = 0;
    for (int j = 1; j < 96; ++j) {
        unsigned long code = j == 95 ? 0x2302 : static_cast<unsigned long>(j + 32);
        FT_BBox box;
        if (!face.inkbounds(code, emy / 60, box))
            continue;
        ascent = std::max(ascent, static_cast<float>(box.yMax) / 64);
        descent = std::max(descent, static_cast<float>(-box.yMin) / 64);
        halfwidth = std::max({halfwidth, static_cast<float>(box.xMax) / 64 - advance / 2,
                              advance / 2 - static_cast<float>(box.xMin) / 64});
    }
    // The coverage reaches every pixel the outline touches: a pixel more at each end.
    float scale =
        std::min((cellh - 2 * marginy - 2) / (ascent + descent), (cellw / 2 - marginx - 1) / halfwidth);
    emx *= scale;
    emy *= scale;
    advance *= scale;
    face.setsize(emx, emy);
    float bold = emy / 60;
    for (int j = 0; j < 96; ++j) {
        int col = j % 12, row = j / 12;
        // The texels that may hold ink: the cell less its margins.
        int x0 = static_cast<int>(std::ceil(col * cellw + marginx)),
            x1 = static_cast<int>(std::floor((col + 1) * cellw - marginx));
        int y0 = static_cast<int>(std::ceil(row * cellh + marginy)),
            y1 = static_cast<int>(std::floor((row + 1) * cellh - marginy));
        unsigned long code = j == 95 ? 0x2302 : static_cast<unsigned long>(j + 32);
        if (code == ' ')
            continue;
        int penx = static_cast<int>(std::lround((col + 0.5f) * cellw - advance / 2));
        // The ink of all the glyphs together is centred in the cell, between equal margins.
        int baseline = static_cast<int>(std::lround((row + 0.5f) * cellh + (ascent - descent) * scale / 2));
        face.render(code, bold, [&](int x, int y, float v) {
            int px = penx + x, py = baseline + y;
            // A glyph's ink stays inside its cell's margins, whatever the font.
            if (px >= x0 && px < x1 && py >= y0 && py < y1)
                out.at(px, py).a = std::max(out.at(px, py).a, v);
        });
    }
    return out;
}

std::vector<float> textcoverage(const std::string& text, const std::string& pattern, float pixelsize,
                                int width, int height, float cx, float baseline) {
    faceclass face(fontfile(pattern, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    face.setsize(pixelsize, pixelsize);
    std::vector<float> cover(static_cast<size_t>(width) * height, 0.0f);
    float total = 0;
    for (char c : text)
        total += std::max(0.0f, face.render(static_cast<unsigned char>(c), 0, [](int, int, float) {}));
    float pen = cx - total / 2;
    for (char c : text) {
        int penx = static_cast<int>(std::lround(pen)), base = static_cast<int>(std::lround(baseline));
        float adv = face.render(static_cast<unsigned char>(c), 0, [&](int x, int y, float v) {
            int px = penx + x, py = base + y;
            if (px >= 0 && px < width && py >= 0 && py < height) {
                float& dst = cover[static_cast<size_t>(py) * width + px];
                dst = std::max(dst, v);
            }
        });
        pen += std::max(0.0f, adv);
    }
    return cover;
}

} // namespace art
