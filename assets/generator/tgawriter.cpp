// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/tgawriter.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace art {

namespace {

// Builds a complete TGA file in memory and writes it out in one go. Both writetga overloads check
// the type, start from the bytes header() returns, and turn the top-first rows round to
// bottom-first. They then append the pixels as they are or pass them through encoderle, and hand
// the result to save. The palette overload puts its colour map between header and pixels. Nothing
// reaches the disk before the whole file is assembled, and a refused argument or failed write ends
// in std::runtime_error.
void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

std::vector<uint8_t> header(int type, bool colourmap, int width, int height, int depth,
                            const std::string& id) {
    // The ID's length is stored in one byte, so a longer ID would be cut to its low 8 bits and
    // readers would look for the pixels in the wrong place.
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF || id.size() > 255)
        throw std::runtime_error("image size or ID out of range for a TGA file");
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(id.size()));
    out.push_back(colourmap ? 1 : 0);
    out.push_back(static_cast<uint8_t>(type));
    put16(out, 0);                   // first colour-map entry
    put16(out, colourmap ? 256 : 0); // colour-map length
    out.push_back(colourmap ? 24 : 0);
    put16(out, 0); // x origin
    put16(out, 0); // y origin
    put16(out, width);
    put16(out, height);
    out.push_back(static_cast<uint8_t>(depth));
    out.push_back(depth == 32 ? 8 : 0); // alpha bits; origin bits clear: bottom row first
    // The ID directly follows the 18 fixed bytes, so callers can append the colour map or pixels
    // straight after it.
    out.insert(out.end(), id.begin(), id.end());
    return out;
}

// Run-length packets never cross a row, as most readers expect.
void encoderle(std::vector<uint8_t>& out, const std::vector<uint8_t>& pixels, int width, int height,
               int bpp) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * width * bpp;
        auto same = [&](int i, int j) { return std::memcmp(row + i * bpp, row + j * bpp, bpp) == 0; };
        int x = 0;
        while (x < width) {
            int run = 1;
            // A packet keeps its count minus one in 7 bits, hence 128 at most: 300 equal pixels
            // become runs of 128, 128 and 44, with head bytes 0xFF, 0xFF and 0xAB.
            while (x + run < width && run < 128 && same(x, x + run))
                ++run;
            if (run >= 2) {
                out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
                out.insert(out.end(), row + x * bpp, row + (x + 1) * bpp);
                x += run;
                continue;
            }
            int raw = 1;
            // Stops before a pixel that equals its successor, so that the next packet can be a
            // run. The row A B C C C gives 0x01 A B, then 0x82 C. The row's last pixel has no
            // successor to compare and is taken as it is.
            while (x + raw < width && raw < 128 && !(x + raw + 1 < width && same(x + raw, x + raw + 1)))
                ++raw;
            out.push_back(static_cast<uint8_t>(raw - 1));
            out.insert(out.end(), row + x * bpp, row + (x + raw) * bpp);
            x += raw;
        }
    }
}

void save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through write, so this test catches that case too.
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

void writetga(const std::string& path, const bytesimage& image, tgatype type, int depth,
              const std::string& id) {
    if ((type != tgatype::truecolour && type != tgatype::truecolourrle) || (depth != 24 && depth != 32))
        throw std::runtime_error("true-colour TGA must be type 2 or 10 with depth 24 or 32: " + path);
    int bpp = depth / 8;
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(image.width) * image.height * bpp);
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            // image.rgba must hold width * height * 4 bytes, whatever depth is written.
            const uint8_t* p = image.rgba.data() + (static_cast<size_t>(y) * image.width + x) * 4;
            pixels.push_back(p[2]);
            pixels.push_back(p[1]);
            pixels.push_back(p[0]);
            if (bpp == 4)
                pixels.push_back(p[3]);
        }
    // The enum's values are the TGA type numbers themselves, so the cast is all the header needs.
    std::vector<uint8_t> out = header(static_cast<int>(type), false, image.width, image.height, depth, id);
    if (type == tgatype::truecolourrle)
        encoderle(out, pixels, image.width, image.height, bpp);
    else
        out.insert(out.end(), pixels.begin(), pixels.end());
    save(path, out);
}

void writetga(const std::string& path, const paletteimage& image, tgatype type, const std::string& id) {
    if (type != tgatype::colourmapped && type != tgatype::colourmappedrle)
        throw std::runtime_error("colour-mapped TGA must be type 1 or 9: " + path);
    std::vector<uint8_t> out = header(static_cast<int>(type), true, image.width, image.height, 8, id);
    // All 256 entries are written even if fewer are used, because header() announces a map of that
    // length.
    for (int i = 0; i < 256; ++i) {
        out.push_back(image.palette[3 * i + 2]);
        out.push_back(image.palette[3 * i + 1]);
        out.push_back(image.palette[3 * i]);
    }
    std::vector<uint8_t> pixels;
    pixels.reserve(image.index.size());
    for (int y = image.height - 1; y >= 0; --y)
        pixels.insert(pixels.end(), image.index.begin() + static_cast<ptrdiff_t>(y) * image.width,
                      image.index.begin() + static_cast<ptrdiff_t>(y + 1) * image.width);
    // One byte per pixel: runs are found by equal index, not by equal colour.
    if (type == tgatype::colourmappedrle)
        encoderle(out, pixels, image.width, image.height, 1);
    else
        out.insert(out.end(), pixels.begin(), pixels.end());
    save(path, out);
}

} // namespace art
