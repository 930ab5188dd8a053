// SPDX-License-Identifier: GPL-3.0-or-later
// corvane-icon OUTDIR SIZE...: writes the program's emblem "MAINICON" as OUTDIR/SIZE.png for each
// SIZE, for the desktop's icon theme. Each size is a whole multiple of one of the emblem's own
// pictures (16 x 16 and 32 x 32) and is enlarged pixel for pixel from the largest that divides it,
// so the pixel art stays sharp; other sizes are refused.
#include "platform/trayicon.h"

#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <string>
#include <vector>

namespace {

// RGBA rows of picture `image` enlarged `scale` times; palette index 0 is fully transparent.
std::vector<unsigned char> enlarge(const iconimage& image, int scale) {
    const int size = image.width * scale;
    std::vector<unsigned char> rgba(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int index = image.index((y / scale) * image.width + x / scale);
            const uint32_t colour = image.palette[index];
            unsigned char* out = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            out[0] = (colour >> 16) & 0xFF;
            out[1] = (colour >> 8) & 0xFF;
            out[2] = colour & 0xFF;
            out[3] = index == 0 ? 0 : 0xFF;
        }
    }
    return rgba;
}

bool writepng(const std::string& path, int size, const std::vector<unsigned char>& rgba) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "corvane-icon: cannot write %s\n", path.c_str());
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows(static_cast<size_t>(size));
    for (int y = 0; y < size; ++y) {
        rows[size_t(y)] = const_cast<png_bytep>(&rgba[size_t(y) * size_t(size) * 4]);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: corvane-icon OUTDIR SIZE...\n");
        return 2;
    }
    const iconresource* icon = loadicon("MAINICON");
    if (icon == nullptr || icon->count == 0) {
        std::fprintf(stderr, "corvane-icon: the program has no MAINICON\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        const iconimage* source = nullptr;
        for (int k = 0; k < icon->count && *end == '\0' && size > 0; ++k) {
            if (size % icon->images[k].width == 0) {
                source = &icon->images[k];
            }
        }
        if (source == nullptr) {
            std::fprintf(stderr, "corvane-icon: %s is not a whole multiple of the emblem's sizes\n", argv[i]);
            return 2;
        }
        const int scale = int(size) / source->width;
        if (!writepng(std::string(argv[1]) + "/" + argv[i] + ".png", int(size), enlarge(*source, scale))) {
            return 1;
        }
    }
    return 0;
}
