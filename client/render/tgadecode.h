// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding of Truevision TGA files into the byte order OpenGL expects, without any GL: the
// texture upload (tgaimage.h), the corvane-tga tool and the fuzzer share this code.
//
// Accepted image types: 1 colour-mapped, 2 true-colour, 3 greyscale (uncompressed); 9 colour-mapped
// and 10 true-colour (run-length packets). Colour-mapped files carry exactly 256 entries of 24 bits
// and 8-bit indices. Rows stay in file order: the first row of the file is texture row t = 0,
// whatever the descriptor's origin bits say.
//
// Every diagnostic goes to the log stream given (the client passes stdout). A damaged file never
// makes the decoder read or write past a buffer: it is refused with "%s - %s\n", message and path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// Reader flags, one bit each.
constexpr unsigned tgaflagfree = 1u << 0;       // release pixels and palette after the upload
constexpr unsigned tgaflagalpha = 1u << 8;      // greyscale uploads as GL_ALPHA
constexpr unsigned tgaflagluminance = 1u << 12; // greyscale uploads as GL_LUMINANCE (wins over alpha)
constexpr unsigned tgaflagnomipmaps = 1u << 16; // level 0 only
constexpr unsigned tgaflagnopalette = 1u << 20; // never paletted textures
constexpr unsigned tgaflagsized = 1u << 24;     // sized 8-bit internal formats

// The largest width or height accepted; beyond it a file is taken as damaged.
constexpr int tgamaxside = 16384;

// Memory for pixels and file bytes. Big blocks are mapped whole with their pages in place, so that
// a 2048 x 2048 picture costs one call to the system instead of four thousand page faults.
// A block may also be a part of another one (pixels left where the file's bytes were read): base
// then names what was allocated.
struct tgafreeblock {
    void* base = nullptr; // the mapping (length > 0), an ordinary new[] (length 0), or null: the block itself
    size_t length = 0;
    void operator()(uint8_t* bytes) const noexcept;
};
using tgablock = std::unique_ptr<uint8_t[], tgafreeblock>;
// size bytes, their contents undefined; null when there is no memory for them.
tgablock tgaallocate(size_t size);

// One image as read from a file; the caller owns it and may reuse it for the next file.
struct tgaimage {
    uint8_t idlength = 0;
    uint8_t colormaptype = 0; // read, not used
    uint8_t imagetype = 0;
    uint16_t colormapfirst = 0; // read, not used
    uint16_t colormaplength = 0;
    uint8_t colormapbits = 0;           // bits per colour-map entry
    uint16_t xorigin = 0, yorigin = 0;  // read, not used
    int16_t width = 0, height = 0;      // pixels; signed as in the header
    uint8_t depth = 0;                  // bits per pixel
    uint8_t descriptor = 0;             // read, not used
    int bytesperpixel = 0;              // depth / 8
    int64_t imagesize = 0;              // width × height × bytes per pixel, bytes
    tgablock data;                      // imagesize bytes once read
    std::unique_ptr<uint8_t[]> palette; // 768 bytes of red, green, blue when present
};

// How the decoded pixels go to the texture.
enum class tgaformat { none, rgb, rgba, luminance, alpha, colorindex };

// The outcome of reading one file. result is tgaReadImage's: 1 read, 0 not. A file that is read
// but left without an image (a true-colour depth other than 24 or 32) has result 1 and format none.
struct tgareading {
    int result = 0;
    tgaformat format = tgaformat::none;
};

// The bytes of one file, read front to back; a read past the end fails and reads nothing.
class tgasourceclass {
  public:
    tgasourceclass(const uint8_t* bytes, size_t size) : bytes(bytes), size(size) {}
    // Over a block of its own, which it may hand on with takeblock.
    tgasourceclass(tgablock owned, size_t size) : bytes(owned.get()), size(size), owned(std::move(owned)) {}
    bool read(uint8_t* out, size_t count);
    // The next count bytes where they lie, or null (and nothing taken) when fewer remain.
    const uint8_t* take(size_t count);
    bool skip(size_t count);
    size_t remaining() const { return size - position; }
    // The next count bytes as a block of their own, when the source owns its block: the whole
    // block goes with them, and the source's bytes then live as long as that block. Otherwise, or
    // when fewer remain, an empty block and nothing taken.
    tgablock takeblock(size_t count);

  private:
    const uint8_t* bytes;
    size_t size;
    size_t position = 0;
    tgablock owned;
};

// Reading a file: open and read it, then tgaDecode. paletted says whether
// colour-mapped images may stay as indices (the driver has paletted textures and flags allow it).
tgareading tgaDecodeFile(const char* path, tgaimage& image, unsigned flags, bool paletted, FILE* log);
// Header, image ID and pixels of one file held in memory; path only names it in messages.
tgareading tgaDecode(tgasourceclass& source, const char* path, tgaimage& image, unsigned flags, bool paletted,
                     FILE* log);

// The internal steps, in the reader's order. Each returns null when it succeeded, else why it
// failed, for tgaDecode to report with the path.
const char* tgaGetPalette(tgasourceclass& source, tgaimage& image, FILE* log);
const char* tgaReadRaw(tgasourceclass& source, tgaimage& image);
const char* tgaDecodeRLE(tgasourceclass& source, tgaimage& image);
const char* tgaExpandPalette(tgaimage& image, FILE* log);
void tgaReleaseImage(tgaimage& image);
