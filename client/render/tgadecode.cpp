// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/tgadecode.h"

#include "platform/file/datafile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {

constexpr size_t headersize = 18;
// A one-byte index can name exactly this many entries, which is why tgaExpandPalette looks colours
// up without a range check.
constexpr int paletteentries = 256;
constexpr size_t palettebytes = paletteentries * 3;

// The largest file an image can need: the biggest image accepted, each of its pixels in a
// run-length packet of its own, with its header, ID and the largest colour map. A larger file is
// refused unread.
constexpr size_t maxfilesize = size_t(tgamaxside) * tgamaxside * 5 + headersize + 255 + size_t(65535) * 4;

// Blocks from this size up are mapped whole.
constexpr size_t mappedsize = size_t(4) << 20;
constexpr size_t hugepage = size_t(2) << 20;

uint16_t le16(const uint8_t* b) {
    return uint16_t(b[0] | b[1] << 8);
}

// The most bytes of a file its header can call for: the header, the image ID, the colour map and
// the pixels, each pixel at its largest (in a run-length packet of its own, one byte more).
// Bytes beyond could never be read, so they are not read from the file.
size_t neededbytes(const uint8_t* header) {
    const size_t colormap = size_t(le16(header + 5)) * ((header[7] + 7) / 8);
    const int width = int16_t(le16(header + 12)), height = int16_t(le16(header + 14));
    const bool sized = width > 0 && height > 0 && width <= tgamaxside && height <= tgamaxside;
    const size_t pixels = sized ? size_t(width) * size_t(height) : 0;
    const bool runlength = header[2] == 9 || header[2] == 10 || header[2] == 11;
    const size_t perpixel = size_t(header[16] / 8) + (runlength ? 1 : 0);
    return headersize + header[0] + colormap + pixels * perpixel;
}

// A file's bytes in memory, as far as its header can need them, or why they could not be had.
const char* readimagefile(datafileclass& file, tgablock& bytes, size_t& size) {
    uint8_t header[headersize];
    size = 0;
    const int64_t got = file.read(header, headersize);
    if (got < 0)
        return "File could not be read";
    size_t total = size_t(got);
    if (got == int64_t(headersize))
        total = std::max<size_t>(total, size_t(std::min<uint64_t>(file.size(), neededbytes(header))));
    bytes = tgaallocate(std::max<size_t>(total, 1));
    if (!bytes)
        return "Out of memory for the file";
    memcpy(bytes.get(), header, size_t(got));
    size = size_t(got);
    if (total > size) {
        const int64_t more = file.read(bytes.get() + size, total - size);
        if (more < 0)
            return "File could not be read";
        size += size_t(more);
    }
    return nullptr;
}

// Returns null instead of throwing when memory runs out, and zero-fills the block, which
// tgaallocate does not promise.
std::unique_ptr<uint8_t[]> allocate(int64_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size_t(size)]());
}

// File pixels are blue, green, red (and alpha last); GL takes red first. Copies count pixels; out
// may be in, turning them in place.
void storepixels(uint8_t* out, const uint8_t* in, int64_t count, int bytesperpixel) {
    if (bytesperpixel == 4) {
        for (int64_t i = 0; i < count; ++i) {
            uint32_t v;
            memcpy(&v, in + 4 * i, 4);
            v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
            memcpy(out + 4 * i, &v, 4);
        }
    } else if (bytesperpixel == 3) {
        for (int64_t i = 0; i < count; ++i) {
            const uint8_t blue = in[3 * i], green = in[3 * i + 1], red = in[3 * i + 2];
            out[3 * i] = red;
            out[3 * i + 1] = green;
            out[3 * i + 2] = blue;
        }
    } else if (out != in) {
        memcpy(out, in, size_t(count * bytesperpixel));
    }
}

// One pixel, count times.
void repeatpixel(uint8_t* out, const uint8_t* pixel, int count, int bytesperpixel) {
    uint8_t first[4];
    storepixels(first, pixel, 1, bytesperpixel);
    if (bytesperpixel == 4) {
        uint32_t v;
        memcpy(&v, first, 4);
        for (int i = 0; i < count; ++i)
            memcpy(out + 4 * i, &v, 4);
    } else if (bytesperpixel == 1) {
        memset(out, first[0], size_t(count));
    } else {
        for (int i = 0; i < count; ++i)
            memcpy(out + i * bytesperpixel, first, size_t(bytesperpixel));
    }
}

// Both sides are signed 16-bit values, so a header width of 40000 arrives as -25536 and is refused
// here. Passing this test limits an image to 2^28 pixels, or 1 GiB at four bytes each, which keeps
// the later size arithmetic in range.
const char* checksize(const tgaimage& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > tgamaxside || image.height > tgamaxside)
        return "Image size is absurd";
    return nullptr;
}

// A colour map in front of a true-colour or greyscale image holds nothing this reader uses.
const char* skipcolormap(tgasourceclass& source, const tgaimage& image) {
    if (image.colormaptype != 1)
        return nullptr;
    // Entry sizes round up to whole bytes: 256 entries of 15 bits take 2 bytes each, 512 in all.
    // Without this skip the map would be read as the first pixels.
    size_t bytes = size_t(image.colormaplength) * ((image.colormapbits + 7) / 8);
    return source.skip(bytes) ? nullptr : "File is shorter than its color map";
}

// Common exit for refused files. It frees pixels and palette but leaves the header fields in image
// as they were read. result is passed in because an unsupported true-colour depth counts as read
// (1) while the other refusals give 0.
tgareading report(const char* message, const char* path, tgaimage& image, int result, FILE* log) {
    fprintf(log, "%s - %s\n", message, path);
    tgaReleaseImage(image);
    return {result, tgaformat::none};
}

} // namespace

void tgafreeblock::operator()(uint8_t* bytes) const noexcept {
    if (length > 0)
        munmap(base, length);
    else
        delete[](base ? static_cast<uint8_t*>(base) : bytes);
}

tgablock tgaallocate(size_t size) {
    if (size < mappedsize)
        return tgablock(new (std::nothrow) uint8_t[size]);
    // Laid on huge pages where the system gives them: a 16 MB picture is then eight pages to fault
    // in and clear instead of four thousand. The mapping is a huge page longer, to start on one.
    const size_t length = size + hugepage;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return tgablock();
    const uintptr_t start = (reinterpret_cast<uintptr_t>(base) + hugepage - 1) & ~uintptr_t(hugepage - 1);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(start);
    madvise(bytes, size, MADV_HUGEPAGE);
    // Faulted in now in one call; a kernel without it faults the pages in as they are written.
    madvise(bytes, size, MADV_POPULATE_WRITE);
    return tgablock(bytes, tgafreeblock{base, length});
}

bool tgasourceclass::read(uint8_t* out, size_t count) {
    // Comparing with remaining() avoids forming position + count, which could wrap around for a
    // huge count.
    if (count > remaining())
        return false;
    memcpy(out, bytes + position, count);
    position += count;
    return true;
}

// The pointer leads into the source's own bytes, so it is good only as long as that block lives. A
// count of zero succeeds whenever the source has bytes behind it.
const uint8_t* tgasourceclass::take(size_t count) {
    if (count > remaining())
        return nullptr;
    const uint8_t* at = bytes + position;
    position += count;
    return at;
}

tgablock tgasourceclass::takeblock(size_t count) {
    if (!owned || count > remaining())
        return tgablock();
    uint8_t* at = owned.get() + position;
    tgafreeblock whole = owned.get_deleter();
    if (!whole.base)
        whole.base = owned.get();
    owned.release();
    position += count;
    return tgablock(at, whole);
}

bool tgasourceclass::skip(size_t count) {
    if (count > remaining())
        return false;
    position += count;
    return true;
}

tgareading tgaDecodeFile(const char* path, tgaimage& image, unsigned flags, bool paletted, FILE* log) {
    // Only a regular file is read: a FIFO or device under the name would hang the reader or feed
    // it without end.
    datafileclass file(path, maxfilesize);
    switch (file.error()) {
    case datafileerror::none:
        break;
    case datafileerror::notregular:
        return report("Not a regular file", path, image, 0, log);
    case datafileerror::toolarge:
        return report("File is larger than any image", path, image, 0, log);
    case datafileerror::missing:
    case datafileerror::unreadable:
        fprintf(log, "File Not Found : %s\n", path);
        return {0, tgaformat::none};
    }
    tgablock bytes;
    size_t size = 0;
    const char* failure = readimagefile(file, bytes, size);
    if (failure)
        return report(failure, path, image, 0, log);
    tgasourceclass source(std::move(bytes), size);
    return tgaDecode(source, path, image, flags, paletted, log);
}

tgareading tgaDecode(tgasourceclass& source, const char* path, tgaimage& image, unsigned flags, bool paletted,
                     FILE* log) {
    // Frees the previous file's buffers first, so a reused image cannot carry an old palette or
    // old pixels into this one.
    tgaReleaseImage(image);

    uint8_t header[headersize];
    if (!source.read(header, sizeof header))
        return report("File is shorter than its header", path, image, 0, log);
    image.idlength = header[0];
    image.colormaptype = header[1];
    image.imagetype = header[2];
    image.colormapfirst = le16(header + 3);
    image.colormaplength = le16(header + 5);
    image.colormapbits = header[7];
    image.xorigin = le16(header + 8);
    image.yorigin = le16(header + 10);
    // The casts keep the header's 16 bits as signed numbers; checksize later rejects zero and
    // negative sides.
    image.width = int16_t(le16(header + 12));
    image.height = int16_t(le16(header + 14));
    image.depth = header[16];
    image.descriptor = header[17];
    // Integer division drops odd bits, so a depth of 15 gives 1. The tests below therefore look at
    // depth itself.
    image.bytesperpixel = image.depth / 8;
    // Widened to 64 bits before multiplying, because width and height have not been checked yet at
    // this point.
    image.imagesize = int64_t(image.width) * image.height * image.bytesperpixel;
    if (!source.skip(image.idlength))
        return report("Image ID runs past the end of the file", path, image, 0, log);

    const char* failure = nullptr;
    tgaformat format = tgaformat::none;
    // A break with failure set leads to the shared report after the switch, whatever format holds
    // by then; the direct returns are for cases with their own result or message.
    switch (image.imagetype) {
    case 1:
        // The colour map precedes the pixels in the file, and the || stops before the pixels once
        // the map has failed.
        if ((failure = tgaGetPalette(source, image, log)) || (failure = tgaReadRaw(source, image)))
            break;
        if (paletted) {
            format = tgaformat::colorindex;
        } else {
            failure = tgaExpandPalette(image, log);
            format = tgaformat::rgb;
        }
        break;
    case 2:
        // Returns result 1 with format none, so the caller sees a file that was read but has no
        // image to upload.
        if (image.depth != 24 && image.depth != 32)
            return report("Image is too deep", path, image, 1, log);
        if ((failure = skipcolormap(source, image)) || (failure = tgaReadRaw(source, image)))
            break;
        format = image.depth == 24 ? tgaformat::rgb : tgaformat::rgba;
        break;
    case 3:
        // Two-byte grey-and-alpha pixels would be taken by GL as twice as many one-byte ones.
        if (image.depth != 8) {
            failure = "Greyscale depth is not 8 bits";
            break;
        }
        if ((failure = skipcolormap(source, image)) || (failure = tgaReadRaw(source, image)))
            break;
        if (flags & tgaflagluminance)
            format = tgaformat::luminance;
        else if (flags & tgaflagalpha)
            format = tgaformat::alpha;
        else
            return report("Unspecified greyscale mode ", path, image, 0, log);
        break;
    case 9:
        if ((failure = tgaGetPalette(source, image, log)) || (failure = tgaDecodeRLE(source, image)))
            break;
        // The greyscale flags win over the palette for this type: the one-byte indices are handed
        // on unexpanded, even when paletted is true.
        if (flags & tgaflagluminance) {
            format = tgaformat::luminance;
        } else if (flags & tgaflagalpha) {
            format = tgaformat::alpha;
        } else if (paletted) {
            format = tgaformat::colorindex;
        } else {
            failure = tgaExpandPalette(image, log);
            format = tgaformat::rgb;
        }
        break;
    case 10:
        if (image.depth != 24 && image.depth != 32)
            return report("Image is too deep", path, image, 1, log);
        if ((failure = skipcolormap(source, image)) || (failure = tgaDecodeRLE(source, image)))
            break;
        format = image.depth == 24 ? tgaformat::rgb : tgaformat::rgba;
        break;
    default:
        failure = "Unable to determine image type";
        break;
    }
    if (failure)
        return report(failure, path, image, 0, log);
    return {1, format};
}

const char* tgaGetPalette(tgasourceclass& source, tgaimage& image, FILE* log) {
    // Requiring depth 8 keeps the division below away from zero and makes it give 24 / 8 = 3 bytes
    // per entry, which matches the 768 bytes read into the palette.
    if (image.colormaplength != paletteentries || image.colormapbits != 24 || image.depth != 8) {
        fprintf(log, "tgaGetPalette: I've read the color map as invalid!\n");
        return "Color map is missing or not 256 x 24-bit";
    }
    const int entrybytes = image.colormapbits / image.depth;
    image.palette = allocate(paletteentries * entrybytes);
    if (!image.palette) {
        fprintf(log, "tgaGetPalette: I couldn't allocate my memory!\n");
        return "Out of memory for the color map";
    }
    uint8_t* palette = image.palette.get();
    if (!source.read(palette, palettebytes))
        return "File is shorter than its color map";
    // Swaps blue and red in each entry now, so tgaExpandPalette can copy entries straight into the
    // pixels.
    for (int i = 0; i < paletteentries; ++i)
        std::swap(palette[3 * i], palette[3 * i + 2]);
    return nullptr;
}

const char* tgaReadRaw(tgasourceclass& source, tgaimage& image) {
    if (const char* failure = checksize(image))
        return failure;
    if (int64_t(source.remaining()) < image.imagesize)
        return "File is shorter than its pixels";
    const int bpp = image.bytesperpixel;
    // Where the file's bytes are the source's own, the pixels stay where they were read and are
    // turned there: no second block for them.
    if (tgablock inplace = source.takeblock(size_t(image.imagesize))) {
        image.data = std::move(inplace);
        if (bpp == 3 || bpp == 4)
            storepixels(image.data.get(), image.data.get(), image.imagesize / bpp, bpp);
        return nullptr;
    }
    image.data = tgaallocate(size_t(image.imagesize));
    if (!image.data)
        return "Out of memory for the pixels";
    // The file's pixels go to the image in one pass, turned to red first on the way.
    const uint8_t* pixels = source.take(size_t(image.imagesize));
    if (bpp == 3 || bpp == 4)
        storepixels(image.data.get(), pixels, image.imagesize / bpp, bpp);
    else
        memcpy(image.data.get(), pixels, size_t(image.imagesize));
    return nullptr;
}

const char* tgaDecodeRLE(tgasourceclass& source, tgaimage& image) {
    if (const char* failure = checksize(image))
        return failure;
    // The smallest possible packet is 1 + bpp bytes. A 64 x 64 image of 3-byte pixels has 4096
    // pixels, needs at least 32 packets of 4 bytes, and so is refused with fewer than 128 bytes
    // left.
    const int bpp = image.bytesperpixel;
    const int64_t pixels = int64_t(image.width) * image.height;
    // Each packet takes at least a header and one pixel and gives at most 128 pixels, so a file
    // too short for the image is refused before its memory is taken.
    if (pixels > int64_t(source.remaining() / size_t(1 + bpp)) * 128)
        return "Run-length data ends before the image is complete";
    image.data = tgaallocate(size_t(image.imagesize));
    if (!image.data)
        return "Out of memory for the pixels";
    uint8_t* out = image.data.get();
    int64_t position = 0;
    // position counts pixels over the whole image, not within a row, so a packet may run on from
    // one row into the next.
    while (position < pixels) {
        uint8_t h;
        // The packet header.
        if (!source.read(&h, 1))
            return "Run-length data ends before the image is complete";
        // The low seven bits hold the count less one and the top bit marks a run: 0x83 repeats one
        // pixel 4 times, 0x02 is followed by 3 separate pixels.
        const int count = (h & 0x7F) + 1;
        // Tested before anything is written, since this is what keeps both packet kinds inside the
        // pixel block.
        if (position + count > pixels)
            return "Run-length packet runs past the end of the image";
        if (h & 0x80) {
            // A run packet: one pixel, count times.
            const uint8_t* pixel = source.take(size_t(bpp));
            if (!pixel)
                return "Run-length data ends before the image is complete";
            repeatpixel(out + position * bpp, pixel, count, bpp);
        } else {
            // A raw packet: count pixels of their own. Those a short file holds are still
            // placed before it is refused, as a pixel-by-pixel reader would.
            const size_t want = size_t(count) * size_t(bpp);
            // Counts whole pixels only: a packet of 5 three-byte pixels with 10 bytes left gives
            // 3, so 9 bytes are taken and stored before the refusal. take cannot fail here because
            // the amount never exceeds what remains.
            const size_t have = std::min(want, source.remaining()) / size_t(bpp);
            storepixels(out + position * bpp, source.take(have * size_t(bpp)), int64_t(have), bpp);
            if (have < size_t(count))
                return "Run-length data ends before the image is complete";
        }
        // 4.
        position += count;
    }
    return nullptr;
}

const char* tgaExpandPalette(tgaimage& image, FILE* log) {
    // Works only on one-byte indices with a palette present, so a second call on an expanded image
    // is refused instead of reading colours as indices.
    if (!image.palette || !image.data || image.bytesperpixel != 1)
        return "No color map to expand";
    const int64_t pixels = int64_t(image.width) * image.height;
    const int64_t newsize = pixels * 3;
    tgablock rgb = tgaallocate(size_t(newsize));
    if (!rgb)
        return "Out of memory for the pixels";
    const uint8_t* palette = image.palette.get();
    const uint8_t* index = image.data.get();
    for (int64_t i = 0; i < pixels; ++i)
        memcpy(rgb.get() + 3 * i, palette + 3 * index[i], 3);
    // The casts to int hold because checksize caps the image at 2^28 pixels, which makes the new
    // size at most 805306368.
    fprintf(log, "Converted 8bit -> 24bit.  Old size: %i b | New Size: %i b\n", int(pixels), int(newsize));
    // index points into the old block, so the replacement has to wait until the loop is done. The
    // move frees the old block with its own deleter and then takes over the new one's, so a heap
    // block can give way to a mapped one.
    image.data = std::move(rgb);
    // Kept in step with the new pixels; depth still says 8, as in the file, so later code should
    // go by bytesperpixel.
    image.bytesperpixel = 3;
    image.imagesize = newsize;
    return nullptr;
}

void tgaReleaseImage(tgaimage& image) {
    // reset leaves the old deleter's base in place, which does no harm: unique_ptr does not call a
    // deleter for null, and the next block assigned brings its own. Calling this on an empty image
    // is fine.
    image.data.reset();
    image.palette.reset();
}
