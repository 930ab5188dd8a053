// SPDX-License-Identifier: GPL-3.0-or-later
// Writes Truevision TGA files the way the client's reader takes them: 18-byte header,
// little-endian fields, blue-green-red(-alpha) pixels, rows bottom row first (origin bit clear).
#pragma once

#include "assets/generator/image.h"

#include <array>
#include <string>

namespace art {

enum class tgatype {
    colourmapped = 1,    // 8-bit indices into a 256-entry 24-bit colour map
    truecolour = 2,      // uncompressed, 24-bit (alpha dropped) or 32-bit
    colourmappedrle = 9, // as type 1, run-length packets
    truecolourrle = 10,  // as type 2, run-length packets
};

struct paletteimage {
    int width = 0, height = 0;
    std::vector<uint8_t> index;            // top row first
    std::array<uint8_t, 768> palette = {}; // red, green, blue per entry
};

// depth 24 or 32 for the true-colour types. id is stored as the image ID field (may be empty).
// Throws std::runtime_error when the file cannot be written.
void writetga(const std::string& path, const bytesimage& image, tgatype type, int depth,
              const std::string& id = "");
void writetga(const std::string& path, const paletteimage& image, tgatype type, const std::string& id = "");

} // namespace art
