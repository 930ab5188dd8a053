// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/render/tgafixture.h"
#include "tests/support/hostilefiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A 4 × 3 image with repeated neighbours, so that the encoder below makes run and raw packets.
constexpr int samplewidth = 4, sampleheight = 3;
// The encoder turns this into a run of three, raw 1 2, a run of two, raw 4 5 and a run of three.
// Both raw packets cross the end of a row, so a decoder that restarts packets at each row would
// fail.
constexpr int samplepattern[samplewidth * sampleheight] = {0, 0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 6};

// Pixel k of the sample as stored in a file: blue, green, red, alpha (bytes 0 to bpp-1), or an index.
std::vector<uint8_t> filepixel(int k, int bpp) {
    // The largest k is 6, so indices reach 120 and stay within a byte. The factor spreads them
    // over the palette.
    if (bpp == 1)
        return {uint8_t(k * 20)};
    std::vector<uint8_t> p = {uint8_t(10 + k), uint8_t(20 + k), uint8_t(30 + k), uint8_t(40 + k)};
    // Three bytes per pixel simply lose the alpha at the end: k = 2 gives 12, 22, 32.
    p.resize(size_t(bpp));
    return p;
}

std::vector<uint8_t> rawsample(int bpp) {
    std::vector<uint8_t> out;
    for (int k : samplepattern) {
        auto p = filepixel(k, bpp);
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Runs of equal pixels become run packets, the rest raw packets, each at most 128 pixels.
std::vector<uint8_t> rlesample(int bpp) {
    // Each turn of the loop writes one packet and moves i past the pixels it covers, so the
    // packets together cover the image exactly once.
    std::vector<uint8_t> out;
    const int n = samplewidth * sampleheight;
    int i = 0;
    while (i < n) {
        int run = 1;
        // The bound is tested before the pattern is indexed, which keeps the look-ahead inside the
        // array.
        while (i + run < n && run < 128 && samplepattern[i + run] == samplepattern[i])
            ++run;
        if (run > 1) {
            // The top bit marks a run and the low seven bits hold the count less one: three equal
            // pixels give 0x82, followed by a single pixel.
            out.push_back(uint8_t(0x80 | (run - 1)));
            auto p = filepixel(samplepattern[i], bpp);
            out.insert(out.end(), p.begin(), p.end());
            i += run;
            continue;
        }
        // The first pixel is known to differ from its successor, or to have none, so it is taken
        // unasked. That makes every turn advance by at least one.
        int raw = 1;
        // A pixel joins the raw packet only if the one after it differs, which leaves the start of
        // a run to the next turn. From index 3 the packet takes 1 and 2 and stops before the first
        // 3. The last pixel of the image has no successor and joins freely.
        while (i + raw < n && raw < 128 &&
               (i + raw + 1 >= n || samplepattern[i + raw + 1] != samplepattern[i + raw]))
            ++raw;
        // With at most 128 pixels the stored count is at most 127, so the top bit stays clear and
        // marks the packet as raw.
        out.push_back(uint8_t(raw - 1));
        for (int j = 0; j < raw; ++j) {
            auto p = filepixel(samplepattern[i + j], bpp);
            out.insert(out.end(), p.begin(), p.end());
        }
        i += raw;
    }
    return out;
}

// What the texture receives for the sample.
std::vector<uint8_t> expectedsample(tgaformat format, bool mapped) {
    std::vector<uint8_t> out;
    for (int k : samplepattern) {
        auto p = filepixel(k, 4);
        switch (format) {
        case tgaformat::rgb:
            // A mapped image holds indices, so its colours come from the palette: k = 2 is index
            // 40, whose red, green, blue are 24, 215, 40.
            if (mapped) {
                const uint8_t* rgb = tgabytes::paletteentry(k * 20);
                out.insert(out.end(), rgb, rgb + 3);
            } else {
                out.insert(out.end(), {p[2], p[1], p[0]});
            }
            break;
        case tgaformat::rgba:
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
            break;
        // Luminance, alpha and colour-index textures all receive the file's single byte unchanged.
        default:
            out.push_back(uint8_t(k * 20));
            break;
        }
    }
    return out;
}

// Type, depth, flags and paletted are the input of a decode; format is the answer expected from
// it.
struct typecase {
    const char* name;
    uint8_t type;
    uint8_t depth;
    unsigned flags;
    bool paletted;
    tgaformat format;
};

// Without greyscale flags, paletted decides whether types 1 and 9 are expanded or kept as indices.
// In the type 9 rows with a greyscale flag the index bytes become that single channel instead.
// Luminance wins when both flags are set.
const typecase typecases[] = {
    {"mapped expanded", 1, 8, 0, false, tgaformat::rgb},
    {"mapped as indices", 1, 8, 0, true, tgaformat::colorindex},
    {"true-colour 24", 2, 24, 0, false, tgaformat::rgb},
    {"true-colour 32", 2, 32, 0, false, tgaformat::rgba},
    {"greyscale luminance", 3, 8, tgaflagluminance, false, tgaformat::luminance},
    {"greyscale luminance wins", 3, 8, tgaflagluminance | tgaflagalpha, false, tgaformat::luminance},
    {"greyscale alpha", 3, 8, tgaflagalpha, false, tgaformat::alpha},
    {"rle mapped expanded", 9, 8, 0, false, tgaformat::rgb},
    {"rle mapped as indices", 9, 8, 0, true, tgaformat::colorindex},
    {"rle mapped luminance", 9, 8, tgaflagluminance, true, tgaformat::luminance},
    {"rle mapped alpha", 9, 8, tgaflagalpha, false, tgaformat::alpha},
    {"rle true-colour 24", 10, 24, 0, false, tgaformat::rgb},
    {"rle true-colour 32", 10, 32, 0, false, tgaformat::rgba},
};

TEST(TgaDecode, ReadsEveryAcceptedTypeWithAndWithoutAnImageId) {
    for (const typecase& c : typecases) {
        // The length field is one byte, so 0 and 255 are its two ends. A reader that forgets to
        // skip the ID would take its letters for map or pixel data.
        for (const std::string& id : {std::string(), std::string("hello"), std::string(255, 'x')}) {
            SCOPED_TRACE(std::string(c.name) + ", ID length " + std::to_string(id.size()));
            const bool mapped = c.type == 1 || c.type == 9;
            // Among the types in the table, 9 and 10 are the run-length coded ones.
            const bool rle = c.type >= 9;
            const int bpp = c.depth / 8;
            tgabytes file = mapped ? tgabytes::mapped(c.type, samplewidth, sampleheight, id)
                                   : tgabytes::header(c.type, samplewidth, sampleheight, c.depth, id);
            file.add(rle ? rlesample(bpp) : rawsample(bpp));

            tgadecoded out;
            decodeinto(out, file.bytes, c.flags, c.paletted);
            EXPECT_EQ(out.reading.result, 1);
            EXPECT_EQ(out.reading.format, c.format);
            EXPECT_EQ(out.image.width, samplewidth);
            EXPECT_EQ(out.image.height, sampleheight);
            if (c.format == tgaformat::colorindex) {
                // Indices must arrive unexpanded. Asking for luminance picks the branch of
                // expectedsample that gives one byte per pixel.
                EXPECT_EQ(out.pixels(), expectedsample(tgaformat::luminance, true));
                // The palette is dereferenced next, so a missing one has to end the test here. Its
                // entries are expected red first, although the file stores blue first.
                ASSERT_TRUE(out.image.palette);
                for (int i = 0; i < 256; ++i)
                    EXPECT_EQ(memcmp(out.image.palette.get() + 3 * i, tgabytes::paletteentry(i), 3), 0);
            } else {
                EXPECT_EQ(out.pixels(), expectedsample(c.format, mapped));
            }
        }
    }
}

TEST(TgaDecode, StoresBlueGreenRedPixelsRedFirstAndKeepsAlphaLast) {
    tgadecoded out;
    decodeinto(out, tgabytes::header(2, 1, 1, 24).add({1, 2, 3}).bytes, 0);
    EXPECT_EQ(out.pixels(), (std::vector<uint8_t>{3, 2, 1}));
    // The same record is decoded into twice, so the four-byte result must replace the three-byte
    // one.
    decodeinto(out, tgabytes::header(2, 1, 1, 32).add({1, 2, 3, 4}).bytes, 0);
    EXPECT_EQ(out.pixels(), (std::vector<uint8_t>{3, 2, 1, 4}));
}

TEST(TgaDecode, RunPacketRepeatsOnePixelAndRawPacketCopiesTheNext) {
    // 0x85: six copies of one pixel; 0x02: the next three pixels of the file.
    tgabytes file = tgabytes::header(10, 9, 1, 32).add({0x85, 1, 2, 3, 4});
    // Six and three pixels fill the width of 9 exactly, so neither packet oversteps the image.
    file.add({0x02, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33});
    tgadecoded out;
    decodeinto(out, file.bytes, 0);
    ASSERT_EQ(out.reading.result, 1);
    std::vector<uint8_t> expected;
    for (int i = 0; i < 6; ++i)
        expected.insert(expected.end(), {3, 2, 1, 4});
    expected.insert(expected.end(), {12, 11, 10, 13, 22, 21, 20, 23, 32, 31, 30, 33});
    EXPECT_EQ(out.pixels(), expected);
}

TEST(TgaDecode, ExpandingThePaletteReportsTheOldAndNewSize) {
    // 16 x 8 indices are 128 bytes, and three bytes for each make the 384 that both the message
    // and imagesize must give.
    tgabytes file = tgabytes::mapped(1, 16, 8).add(std::vector<uint8_t>(16 * 8, 5));
    tgadecoded out;
    decodeinto(out, file.bytes, 0, false);
    EXPECT_EQ(out.log, "Converted 8bit -> 24bit.  Old size: 128 b | New Size: 384 b\n");
    EXPECT_EQ(out.image.bytesperpixel, 3);
    EXPECT_EQ(out.image.imagesize, 384);
}

TEST(TgaDecode, OtherThan24Or32BitTrueColourIsReadWithoutAnImage) {
    for (uint8_t type : {2, 10}) {
        for (uint8_t depth : {16, 15, 8, 0}) {
            SCOPED_TRACE("type " + std::to_string(type) + ", depth " + std::to_string(depth));
            // Sixteen bytes are more than four pixels need at any of these depths, so a short file
            // can't be the cause of the missing image.
            tgabytes file = tgabytes::header(type, 2, 2, depth).add(std::vector<uint8_t>(16, 0));
            tgadecoded out;
            decodeinto(out, file.bytes, 0, false, "texture/ship0.tga");
            // The result is 1 although there are no pixels. A caller therefore can't rely on it
            // alone and has to look at the format or at the data.
            EXPECT_EQ(out.reading.result, 1);
            EXPECT_EQ(out.reading.format, tgaformat::none);
            EXPECT_FALSE(out.image.data);
            EXPECT_EQ(out.log, "Image is too deep - texture/ship0.tga\n");
        }
    }
}

// One input with the exact complaint it must cause. The message is kept without the path, which
// the test appends.
struct failurecase {
    const char* name;
    tgabytes file;
    unsigned flags;
    const char* message;
    bool palettemessage; // tgaGetPalette's own line comes first
};

// The table keeps only the pointer from c_str(), so this string must outlive it and stay
// unchanged. Being at namespace scope, it lives until the program ends.
const std::string nomap = "Color map is missing or not 256 x 24-bit";

// Several files miss by little: a 4 x 4 image of 24 bits needs 48 bytes and gets 47, a full colour
// map needs 768 and gets 700, and cut(20) leaves two of the six ID bytes. The message then shows
// which check caught the file, so the order of the decoder's checks matters here too.
std::vector<failurecase> failurecases() {
    // The packet cases trace as follows. 0x83 fills four of eight pixels, then 0x01 promises two
    // and the file holds one. 0x82 fills three of four and no header follows. 0x84 repeats five in
    // an image of four, and 0x02 copies three in an image of two. 0xFF covers just 128 pixels of
    // the huge image.
    return {
        {"run-length greyscale", tgabytes::header(11, 1, 1, 8).add({0x80, 1}), tgaflagluminance,
         "Unable to determine image type", false},
        {"type 0", tgabytes::header(0, 1, 1, 8).add({1}), 0, "Unable to determine image type", false},
        {"greyscale without a greyscale flag", tgabytes::header(3, 1, 1, 8).add({1}), tgaflagfree,
         "Unspecified greyscale mode ", false},
        {"greyscale of 16 bits", tgabytes::header(3, 1, 1, 16).add({1, 2}), tgaflagluminance,
         "Greyscale depth is not 8 bits", false},
        {"short header", tgabytes{{0, 0, 2, 0, 0, 0, 0, 0, 0, 0}}, 0, "File is shorter than its header",
         false},
        {"empty file", tgabytes{}, 0, "File is shorter than its header", false},
        {"image ID past the end", tgabytes::header(2, 1, 1, 24, "abcdef").cut(20), 0,
         "Image ID runs past the end of the file", false},
        {"short raw pixels", tgabytes::header(2, 4, 4, 24).add(std::vector<uint8_t>(47, 0)), 0,
         "File is shorter than its pixels", false},
        {"colour map missing", tgabytes::header(1, 1, 1, 8).add({0}), 0, nomap.c_str(), true},
        {"colour map of 16 entries",
         tgabytes::header(1, 1, 1, 8, "", 16, 24).add(std::vector<uint8_t>(49, 0)), 0, nomap.c_str(), true},
        {"colour map of 32-bit entries",
         tgabytes::header(9, 1, 1, 8, "", 256, 32).add(std::vector<uint8_t>(2048, 0)), 0, nomap.c_str(),
         true},
        {"colour-mapped 16-bit indices",
         tgabytes::header(1, 1, 1, 16, "", 256, 24).add(std::vector<uint8_t>(800, 0)), 0, nomap.c_str(),
         true},
        {"short colour map", tgabytes::header(1, 1, 1, 8, "", 256, 24).add(std::vector<uint8_t>(700, 0)), 0,
         "File is shorter than its color map", false},
        {"run-length data ends early", tgabytes::header(10, 8, 1, 24).add({0x83, 1, 2, 3, 0x01, 1, 2, 3}), 0,
         "Run-length data ends before the image is complete", false},
        {"run-length packet header missing", tgabytes::header(10, 2, 2, 24).add({0x82, 1, 2, 3}), 0,
         "Run-length data ends before the image is complete", false},
        {"run packet past the image", tgabytes::header(10, 2, 2, 24).add({0x84, 1, 2, 3}), 0,
         "Run-length packet runs past the end of the image", false},
        {"raw packet past the image",
         tgabytes::header(9, 2, 1, 8, "", 256, 24).add(std::vector<uint8_t>(768, 0)).add({0x02, 1, 2, 3}), 0,
         "Run-length packet runs past the end of the image", false},
        {"zero width", tgabytes::header(2, 0, 5, 24).add({1, 2, 3}), 0, "Image size is absurd", false},
        {"negative height", tgabytes::header(2, 5, 0x8000, 24).add({1, 2, 3}), 0, "Image size is absurd",
         false},
        {"absurd width", tgabytes::header(2, tgamaxside + 1, 1, 32).add({1, 2, 3, 4}), 0,
         "Image size is absurd", false},
        {"huge run-length image from a small file",
         tgabytes::header(10, 16384, 16384, 32).add({0xFF, 1, 2, 3, 4}), 0,
         "Run-length data ends before the image is complete", false},
        {"huge raw image from a small file", tgabytes::header(2, 16384, 16384, 32).add({1, 2, 3, 4}), 0,
         "File is shorter than its pixels", false},
    };
}

TEST(TgaDecode, RefusesUnsupportedAndDamagedFilesWithAMessage) {
    for (const failurecase& c : failurecases()) {
        // The outcome must not depend on whether the caller wants indices or colours, even for
        // files that never reach the palette.
        for (bool paletted : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (paletted ? ", paletted" : ""));
            tgadecoded out;
            // A record still holding the previous file's image must come out empty.
            decodeinto(out, tgabytes::mapped(1, 1, 1).add({7}).bytes, 0, true);
            // The second decode reuses the record but replaces its log, so the text checked below
            // comes from the bad file alone.
            decodeinto(out, c.file.bytes, c.flags, paletted, "bad.tga");
            EXPECT_EQ(out.reading.result, 0);
            EXPECT_EQ(out.reading.format, tgaformat::none);
            EXPECT_FALSE(out.image.data);
            EXPECT_FALSE(out.image.palette);
            // The greyscale message ends in a space of its own, so its full line has two spaces
            // before the dash.
            std::string log = std::string(c.message) + " - bad.tga\n";
            // An invalid colour map is reported twice: first by this fixed line without a path,
            // then by the general message.
            if (c.palettemessage)
                log = "tgaGetPalette: I've read the color map as invalid!\n" + log;
            EXPECT_EQ(out.log, log);
        }
    }
}

TEST(TgaDecode, EveryPrefixOfAValidFileIsRefusedSafely) {
    // Cut short anywhere, each type fails cleanly (the sanitizer build checks every read).
    for (uint8_t type : {1, 2, 9, 10}) {
        const bool mapped = type == 1 || type == 9;
        tgabytes file = mapped ? tgabytes::mapped(type, samplewidth, sampleheight, "id")
                               : tgabytes::header(type, samplewidth, sampleheight, 32, "id");
        // Mapped types store one byte per pixel and the others four here, matching the depths
        // given to the headers above.
        file.add(type >= 9 ? rlesample(mapped ? 1 : 4) : rawsample(mapped ? 1 : 4));
        // The length stops one short of the whole file, which would decode. Length 0 covers the
        // empty file.
        for (size_t length = 0; length < file.bytes.size(); ++length) {
            SCOPED_TRACE("type " + std::to_string(type) + ", " + std::to_string(length) + " bytes");
            tgadecoded out;
            // Each prefix is copied into a vector of its own. Passing the full buffer with a
            // smaller length would hide a read past the end, since valid bytes would still follow.
            decodeinto(out, std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + long(length)), 0);
            EXPECT_EQ(out.reading.result, 0);
            EXPECT_FALSE(out.image.data);
        }
    }
}

TEST(TgaDecode, AColourMapBeforeTrueColourPixelsIsSkipped) {
    // Two entries of 16 bits take four bytes. A reader that didn't skip them would make its pixel
    // of AA AA BB instead of 1 2 3.
    tgabytes file = tgabytes::header(2, 1, 1, 24, "", 2, 16).add({0xAA, 0xAA, 0xBB, 0xBB}).add({1, 2, 3});
    tgadecoded out;
    decodeinto(out, file.bytes, 0);
    EXPECT_EQ(out.pixels(), (std::vector<uint8_t>{3, 2, 1}));
}

TEST(TgaDecode, AFileThatCannotBeOpenedIsNotFound) {
    tgaimage image;
    char* text = nullptr;
    size_t length = 0;
    // decodeinto works on bytes in memory, so the tests of tgaDecodeFile set up their own log.
    // open_memstream allocates the text, which the caller has to free.
    FILE* log = open_memstream(&text, &length);
    tgareading reading = tgaDecodeFile("texture/no such file.tga", image, 0, false, log);
    // The text and its length are only up to date after a flush or close, so the log is closed
    // before they are read.
    fclose(log);
    EXPECT_EQ(reading.result, 0);
    EXPECT_EQ(std::string(text, length), "File Not Found : texture/no such file.tga\n");
    free(text);
}

TEST(TgaDecode, AFolderInPlaceOfAFileCannotBeRead) {
    tgaimage image;
    char* text = nullptr;
    size_t length = 0;
    FILE* log = open_memstream(&text, &length);
    // On Linux a folder can be opened for reading, so a successful open doesn't prove there is a
    // file to decode. The message differs from the one for a missing path.
    tgareading reading = tgaDecodeFile("/tmp", image, 0, false, log);
    fclose(log);
    EXPECT_EQ(reading.result, 0);
    EXPECT_EQ(std::string(text, length), "Not a regular file - /tmp\n");
    free(text);
}

// Pictures of the game's largest size: the raw file, and the same picture run-length coded with
// runs and with raw packets, give the same red-first pixels.
TEST(TgaDecode, LargePicturesReadAlikeWhateverTheCoding) {
    constexpr int side = 2048;
    auto colour = [](int i) {
        // Runs of 8 equal pixels, then 8 pixels of their own.
        const int k = (i / 8) % 2 == 0 ? i / 8 : i;
        // The bytes are in file order: blue, green, red, alpha. The largest k is 2048 * 2048 - 1,
        // which fits in 22 bits, so the three colour bytes hold it whole and a misplaced pixel in
        // an odd block shows up.
        return std::array<uint8_t, 4>{uint8_t(k), uint8_t(k >> 8), uint8_t(k >> 16),
                                      uint8_t(255 - (k & 0x7F))};
    };
    tgabytes raw = tgabytes::header(2, side, side, 32);
    tgabytes coded = tgabytes::header(10, side, side, 32);
    std::vector<uint8_t> expected;
    expected.reserve(size_t(side) * side * 4);
    // The capacity is read after the reserve above, so it is at least the 16 MiB of pixels. The
    // coded file needs less: 38 bytes for every 16 pixels instead of 64.
    raw.bytes.reserve(raw.bytes.size() + expected.capacity());
    coded.bytes.reserve(coded.bytes.size() + expected.capacity());
    auto append = [](std::vector<uint8_t>& to, const std::array<uint8_t, 4>& p) {
        to.insert(to.end(), p.begin(), p.end());
    };
    for (int i = 0; i < side * side; i += 8) {
        // This parity test must agree with the one in colour(). Otherwise a run packet would stand
        // for eight different pixels and the two files would no longer hold the same picture.
        if ((i / 8) % 2 == 0) {
            // 0x87 is a run of eight, so one pixel is stored for the block; the 0x07 below
            // announces eight stored pixels.
            coded.bytes.push_back(0x87);
            append(coded.bytes, colour(i));
        } else {
            coded.bytes.push_back(0x07);
            for (int j = 0; j < 8; ++j)
                append(coded.bytes, colour(i + j));
        }
        for (int j = 0; j < 8; ++j) {
            const std::array<uint8_t, 4> p = colour(i + j);
            append(raw.bytes, p);
            // The expectation swaps blue and red of the stored pixel and keeps alpha last.
            append(expected, {p[2], p[1], p[0], p[3]});
        }
    }
    const std::string folder = ::testing::TempDir();
    // TempDir() ends in a path separator, so the names can be appended directly.
    const std::string rawpath = folder + "large-raw.tga", codedpath = folder + "large-coded.tga";
    raw.write(rawpath);
    coded.write(codedpath);
    auto decodefile = [](const std::string& path) {
        tgaimage image;
        FILE* log = fopen("/dev/null", "w");
        tgareading reading = tgaDecodeFile(path.c_str(), image, 0, false, log);
        fclose(log);
        EXPECT_EQ(reading.result, 1) << path;
        EXPECT_EQ(reading.format, tgaformat::rgba) << path;
        // The pixels are copied out because the image is destroyed on return. Missing data gives
        // an empty vector, which fails the comparison instead of dereferencing null.
        return image.data ? std::vector<uint8_t>(image.data.get(), image.data.get() + image.imagesize)
                          : std::vector<uint8_t>();
    };
    // Comparing inside EXPECT_TRUE reports a mismatch as plain false, without printing the pixels.
    EXPECT_TRUE(decodefile(rawpath) == expected);
    EXPECT_TRUE(decodefile(codedpath) == expected);
    for (const std::string& path : {rawpath, codedpath})
        unlink(path.c_str());
}

// What is no regular file of an image's size is refused without waiting and without being read;
// a regular file is read no further than its header's image can reach.
TEST(TgaDecode, OnlyRegularFilesAreReadAndNoFurtherThanTheirImage) {
    // The process number keeps test runs going on at the same time from using each other's file.
    const std::string path = ::testing::TempDir() + "hostile-" + std::to_string(getpid()) + ".tga";
    tgabytes small = tgabytes::header(2, 2, 2, 32);
    // Four pixels of four bytes follow the 18-byte header, which makes a complete file of 34
    // bytes.
    small.bytes.resize(small.bytes.size() + 16, 0x40);
    const std::string head(small.bytes.begin(), small.bytes.end());
    struct hostile {
        hostilekind kind;
        uint64_t size;
        int result;
        std::string log; // what the reader says, the path following
    };
    // The cast comes before the shift because 20 << 30 doesn't fit in a 32-bit int. Both sparse
    // sizes exceed the picture by far, yet only the 20 GiB one is refused; at 1 GiB the surplus is
    // ignored and the decode succeeds.
    const hostile cases[] = {
        {hostilekind::fifo, 0, 0, "Not a regular file - "},
        {hostilekind::devzero, 0, 0, "Not a regular file - "},
        {hostilekind::devurandom, 0, 0, "Not a regular file - "},
        {hostilekind::sparse, uint64_t(20) << 30, 0, "File is larger than any image - "},
        // A 2 x 2 picture followed by a gigabyte of nothing: its 34 bytes are all that is read.
        {hostilekind::sparse, uint64_t(1) << 30, 1, ""},
    };
    for (const hostile& c : cases) {
        puthostile(path, c.kind, c.size, head);
        tgaimage image;
        tgareading reading;
        char* text = nullptr;
        size_t length = 0;
        FILE* log = open_memstream(&text, &length);
        // Only the difference between two readings counts, so whatever the process read earlier
        // doesn't matter.
        const uint64_t before = readbytes();
        // The decode runs inside a lambda given to endsby, so a reader that blocks, for instance
        // on a fifo without a writer, is reported as a failure. The lambda captures by reference
        // to hand the result back.
        ASSERT_TRUE(endsby([&] { reading = tgaDecodeFile(path.c_str(), image, 0, false, log); }))
            << "the reader still waits on " << int(c.kind);
        const uint64_t read = readbytes() - before;
        fclose(log);
        EXPECT_EQ(reading.result, c.result) << int(c.kind);
        // A case with an empty log expects complete silence; the others expect their message, the
        // path and a newline.
        EXPECT_EQ(std::string(text), c.log.empty() ? "" : c.log + path + "\n") << int(c.kind);
        // The limit leaves room for buffered reading beyond the 34 bytes, but is far below the
        // gigabyte that reading the whole sparse file would take.
        EXPECT_LT(read, 65536u) << int(c.kind) << " was read on";
        free(text);
        // All cases share one path, so what this one put there is removed before the next.
        remove(path.c_str());
    }
}

} // namespace
