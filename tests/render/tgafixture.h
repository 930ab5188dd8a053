// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small TGA files built byte by byte, and the decoder run on them with its messages caught.
#include "client/render/tgadecode.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct tgabytes {
    std::vector<uint8_t> bytes;

    // The 18-byte header and the image ID.
    static tgabytes header(uint8_t type, int width, int height, uint8_t depth, const std::string& id = "",
                           uint16_t maplength = 0, uint8_t mapbits = 0, uint8_t descriptor = 0) {
        tgabytes file;
        // The low byte goes first, as TGA stores its numbers: 0x8000 becomes 00 80.
        auto u16 = [&](int v) {
            file.bytes.push_back(uint8_t(v & 0xFF));
            file.bytes.push_back(uint8_t((v >> 8) & 0xFF));
        };
        // One byte holds the ID's length, so an ID may have at most 255 characters.
        file.bytes.push_back(uint8_t(id.size()));
        file.bytes.push_back(maplength ? 1 : 0);
        file.bytes.push_back(type);
        u16(0);
        u16(maplength);
        file.bytes.push_back(mapbits);
        u16(0);
        u16(0);
        u16(width);
        u16(height);
        file.bytes.push_back(depth);
        file.bytes.push_back(descriptor);
        file.bytes.insert(file.bytes.end(), id.begin(), id.end());
        return file;
    }
    // A header of a colour-mapped image with its 256 entries of blue, green, red (see paletteentry).
    static tgabytes mapped(uint8_t type, int width, int height, const std::string& id = "") {
        tgabytes file = header(type, width, height, 8, id, 256, 24);
        for (int i = 0; i < 256; ++i) {
            const uint8_t* rgb = paletteentry(i);
            file.add({rgb[2], rgb[1], rgb[0]});
        }
        return file;
    }
    // Red, green, blue of palette entry i.
    static const uint8_t* paletteentry(int i) {
        // An entry is filled when it is asked for and depends on i alone, so earlier pointers stay
        // good. i must be 0 to 255; 60 gives 164, 195, 60.
        static uint8_t table[256][3];
        table[i][0] = uint8_t(i * 7);
        table[i][1] = uint8_t(255 - i);
        table[i][2] = uint8_t(i);
        return table[i];
    }
    tgabytes& add(std::initializer_list<int> values) {
        for (int v : values)
            bytes.push_back(uint8_t(v));
        return *this;
    }
    tgabytes& add(const std::vector<uint8_t>& values) {
        bytes.insert(bytes.end(), values.begin(), values.end());
        return *this;
    }
    tgabytes& cut(size_t length) {
        bytes.resize(length);
        return *this;
    }
    void write(const std::string& path) const {
        FILE* file = fopen(path.c_str(), "wb");
        if (!file)
            abort();
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
};

struct tgadecoded {
    tgareading reading;
    tgaimage image;
    std::string log;

    std::vector<uint8_t> pixels() const {
        if (!image.data)
            return {};
        return std::vector<uint8_t>(image.data.get(), image.data.get() + image.imagesize);
    }
};

// An n x n image of 32-bit true colour: texel (i, j) has the colour red, green, blue, alpha of
// colour(i, j), j counted from the texture's bottom row (the file's first row).
inline void writepattern(const std::string& path, int n,
                         const std::function<std::array<uint8_t, 4>(int i, int j)>& colour) {
    tgabytes file = tgabytes::header(2, n, n, 32);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::array<uint8_t, 4> c = colour(i, j);
            file.add({c[2], c[1], c[0], c[3]});
        }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    file.write(path);
}

// An image of four quarters, as the texture shows them: upper-left, upper-right, lower-left,
// lower-right.
inline void writequarters(const std::string& path, std::array<uint8_t, 4> ul, std::array<uint8_t, 4> ur,
                          std::array<uint8_t, 4> ll, std::array<uint8_t, 4> lr) {
    writepattern(path, 32, [&](int i, int j) { return j < 16 ? (i < 16 ? ll : lr) : (i < 16 ? ul : ur); });
}

// An image of four quarters read at (s, t) of a quad (t = 1 at its top), to the nearest texel.
struct quarters {
    std::array<uint8_t, 4> ul, ur, ll, lr;
    const std::array<uint8_t, 4>& at(double s, double t) const {
        return t >= 0.5 ? (s < 0.5 ? ul : ur) : (s < 0.5 ? ll : lr);
    }
    void write(const std::string& path) const { writequarters(path, ul, ur, ll, lr); }
};

inline void decodeinto(tgadecoded& out, const std::vector<uint8_t>& bytes, unsigned flags,
                       bool paletted = false, const char* path = "test.tga") {
    char* text = nullptr;
    size_t length = 0;
    FILE* log = open_memstream(&text, &length);
    tgasourceclass source(bytes.data(), bytes.size());
    out.reading = tgaDecode(source, path, out.image, flags, paletted, log);
    // Closing the stream settles text and length; the buffer is freed once it is copied.
    fclose(log);
    out.log.assign(text, length);
    free(text);
}
