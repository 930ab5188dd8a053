// SPDX-License-Identifier: GPL-3.0-or-later
// Images read into a texture on the X server's Mesa driver draw as the image: a quad covering the
// whole drawing, read back from the back buffer before any swap, shows the file's pixels.
#include "client/render/tgaimage.h"
#include "platform/glx.h"
#include "tests/render/tgafixture.h"
#include "tests/support/glcontext.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// These tests write small TGA files, let tgaReadImage load each into a texture, and check the
// printed text, the result code, the texture's stored format and the pixels it draws. A test
// creates its GL context first, because read() already generates and binds a texture. That binding
// is the shared state: draw(), texels() and level() all work on whatever read() bound last. The
// server environment is registered while globals are initialised, before any test starts.
const ::testing::Environment* const xserver = addprivatexvfb();

class TgaUpload : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tgaupload.XXXXXX";
        // mkdtemp fills in the X's in place, so pattern holds the real folder name afterwards. If
        // it fails, the test stops here with dir still empty, which TearDown checks.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        if (!dir.empty()) {
            ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
        }
    }

    // Reads the file into a fresh texture, catching what the reader prints.
    int read(const tgabytes& file, unsigned flags, std::string& printed) {
        const std::string path = dir + "/image.tga";
        file.write(path);
        // A new texture name for every read, so no level of an earlier image remains and a level 0
        // width of 0 proves that nothing was uploaded.
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        testing::internal::CaptureStdout();
        int result = tgaReadImage(path.c_str(), image, flags);
        fflush(stdout);
        printed = testing::internal::GetCapturedStdout();
        // The folder name is random, so the path becomes a fixed word that expected messages can
        // contain.
        printed = replaceall(printed, path, "PATH");
        return result;
    }

    static std::string replaceall(std::string s, const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so a replacement that contains the searched
        // string cannot loop forever.
        for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
            s.replace(at, from.size(), to);
        return s;
    }

    // Red, green, blue of every pixel of a drawing of width × height covered by the bound texture,
    // bottom row first, which is texture row t = 0.
    std::vector<uint8_t> draw(glcontextclass& context, int width, int height) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return one.
        EXPECT_TRUE(context.makecurrent());
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The unit square fills the viewport. With a drawing as large as the texture, every pixel
        // centre falls on a texel centre, so the comparison can be exact.
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        tgaSetFilters(GL_NEAREST, GL_NEAREST, GL_REPLACE);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(1, 0);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(0, 1);
        glEnd();
        return readbackbuffer(width, height);
    }

    // Reads the stored image back without drawing, which reaches channels that draw() does not
    // return, such as alpha. Pack alignment 1 keeps rows tight; GL's default of 4 would pad rows
    // whose byte length is no multiple of 4 and write past the buffer.
    std::vector<uint8_t> texels(GLenum format, int width, int height, int channels) {
        std::vector<uint8_t> out(size_t(width) * height * channels);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    // Gives 0 for the width of a level that has no image; the tests use this to show that mipmaps
    // or the whole upload are absent.
    GLint level(int n, GLenum what) {
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, n, what, &value);
        return value;
    }

    std::string dir;
    tgaimage image;
    GLuint texture = 0;
};

// Printed ahead of any other message in the reads whose output is checked here, so expected texts
// begin with it.
const std::string nopalette = "tgaGetColorEXT: WARNING! Driver doesn't support paletted textures.\n";

// Bytes that differ between neighbouring channels and pixels, wrapping at 256, so shifted or
// swapped data shows. With bpp 3 and seed 24 the first pixel is 24, 61, 98 and the second 146,
// 183, 220.
std::vector<uint8_t> pattern(int pixels, int bpp, int seed) {
    std::vector<uint8_t> out;
    for (int i = 0; i < pixels * bpp; ++i)
        out.push_back(uint8_t(seed + i * 37 + (i / bpp) * 11));
    return out;
}

// File pixels (blue first) as GL's red-first order.
std::vector<uint8_t> redfirst(std::vector<uint8_t> pixels, int bpp) {
    for (size_t i = 0; i + 2 < pixels.size(); i += size_t(bpp))
        std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

// Drops each fourth byte, since draw() returns three channels per pixel.
std::vector<uint8_t> withoutalpha(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < rgba.size(); i += 4)
        out.insert(out.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
    return out;
}

TEST_F(TgaUpload, TrueColourDrawsAsTheImageWithTheClientsFlags) {
    const int w = 16, h = 8;
    glcontextclass context(w, h);
    CORVANE_REQUIRE(context.valid(), "a GL context");
    for (int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        const int bpp = depth / 8;
        std::vector<uint8_t> file = pattern(w * h, bpp, depth);
        std::string printed;
        ASSERT_EQ(
            read(tgabytes::header(2, w, h, uint8_t(depth)).add(file), tgaflagfree | tgaflagsized, printed),
            1);
        EXPECT_EQ(printed, nopalette);
        EXPECT_FALSE(image.data) << "freed after the upload";
        EXPECT_EQ(level(0, GL_TEXTURE_INTERNAL_FORMAT), depth == 24 ? GL_RGB8 : GL_RGBA8);
        // 16 × 8 halves to 8, 4, 2 and 1 in width, so level 4 is the last one.
        EXPECT_EQ(level(4, GL_TEXTURE_WIDTH), 1) << "mipmaps down to 1 × 1";
        std::vector<uint8_t> rgb = redfirst(file, bpp);
        // Alpha is compared in the stored texture first, because the drawing can only confirm red,
        // green and blue.
        if (bpp == 4) {
            EXPECT_EQ(texels(GL_RGBA, w, h, 4), rgb);
            rgb = withoutalpha(rgb);
        }
        EXPECT_EQ(draw(context, w, h), rgb);
    }
}

TEST_F(TgaUpload, RunLengthAndOddWidthsDrawAsTheImageAtLevelZero) {
    // Rows of 5 × 3 bytes are not 4-byte aligned: the upload must not read past them.
    const int w = 5, h = 3;
    glcontextclass context(w, h);
    CORVANE_REQUIRE(context.valid(), "a GL context");
    std::vector<uint8_t> file = pattern(w * h, 3, 1);
    // The high bit marks a run and the low seven bits hold its length less one: 14 means 15
    // pixels, the whole 5 × 3 image, so the run crosses row ends.
    std::vector<uint8_t> packets = {0x80 | 14};
    packets.insert(packets.end(), file.begin(), file.begin() + 3);
    std::string printed;
    ASSERT_EQ(read(tgabytes::header(10, w, h, 24).add(packets), tgaflagnomipmaps, printed), 1);
    // Without tgaflagsized the internal format is the unsized one.
    EXPECT_EQ(level(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    EXPECT_EQ(level(1, GL_TEXTURE_WIDTH), 0) << "level 0 only";
    EXPECT_TRUE(image.data) << "kept without the free flag";
    std::vector<uint8_t> expected;
    for (int i = 0; i < w * h; ++i)
        expected.insert(expected.end(), {file[2], file[1], file[0]});
    EXPECT_EQ(draw(context, w, h), expected);
}

TEST_F(TgaUpload, ColourMappedImagesAreExpandedWithoutPalettedTextures) {
    const int w = 8, h = 4;
    glcontextclass context(w, h);
    CORVANE_REQUIRE(context.valid(), "a GL context");
    EXPECT_EQ(tgaGetColorEXT(), nullptr) << "Mesa names no GL_EXT_paletted_texture";
    std::vector<uint8_t> indices = pattern(w * h, 1, 3);
    std::vector<uint8_t> expected;
    for (uint8_t i : indices)
        expected.insert(expected.end(), tgabytes::paletteentry(i), tgabytes::paletteentry(i) + 3);
    for (uint8_t type : {1, 9}) {
        SCOPED_TRACE(int(type));
        tgabytes file = tgabytes::mapped(type, w, h);
        if (type == 9)
            for (int row = 0; row < h; ++row) {
                // With the high bit clear this is a literal packet: 7 stands for the 8 indices of
                // one row.
                file.add({w - 1});
                file.add(std::vector<uint8_t>(indices.begin() + row * w, indices.begin() + (row + 1) * w));
            }
        else
            file.add(indices);
        std::string printed;
        ASSERT_EQ(read(file, tgaflagfree | tgaflagsized, printed), 1);
        // 32 one-byte indices become 32 three-byte colours, 96 bytes.
        EXPECT_EQ(printed, nopalette + "Converted 8bit -> 24bit.  Old size: 32 b | New Size: 96 b\n");
        EXPECT_EQ(level(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
        EXPECT_EQ(draw(context, w, h), expected);
    }
}

TEST_F(TgaUpload, GreyscaleUploadsAsLuminanceOrAlpha) {
    const int w = 4, h = 4;
    glcontextclass context(w, h);
    CORVANE_REQUIRE(context.valid(), "a GL context");
    std::vector<uint8_t> grey = pattern(w * h, 1, 9);
    std::string printed;
    // With both flags given, luminance wins over alpha.
    ASSERT_EQ(
        read(tgabytes::header(3, w, h, 8).add(grey), tgaflagluminance | tgaflagalpha | tgaflagsized, printed),
        1);
    EXPECT_EQ(level(0, GL_TEXTURE_INTERNAL_FORMAT), GL_LUMINANCE8);
    std::vector<uint8_t> expected;
    for (uint8_t g : grey)
        expected.insert(expected.end(), {g, g, g});
    EXPECT_EQ(draw(context, w, h), expected);

    ASSERT_EQ(read(tgabytes::header(3, w, h, 8).add(grey), tgaflagalpha, printed), 1);
    EXPECT_EQ(level(0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA);
    // An alpha-only texture carries no colour to draw, so the stored texels are compared.
    EXPECT_EQ(texels(GL_ALPHA, w, h, 1), grey);
}

TEST_F(TgaUpload, SixteenBitImagesLeaveTheTextureWithoutAnImage) {
    glcontextclass context(4, 4);
    CORVANE_REQUIRE(context.valid(), "a GL context");
    std::string printed;
    // Unlike the failures below, this returns 1 even though no image reaches the texture.
    EXPECT_EQ(read(tgabytes::header(2, 4, 4, 16).add(std::vector<uint8_t>(32, 0x55)), tgaflagfree, printed),
              1);
    EXPECT_EQ(printed, nopalette + "Image is too deep - PATH\n");
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 0);
    EXPECT_FALSE(image.data);
}

TEST_F(TgaUpload, FailuresPrintTheirMessageAndUploadNothing) {
    glcontextclass context(4, 4);
    CORVANE_REQUIRE(context.valid(), "a GL context");
    // The runs are chosen by their count byte: 0x8F repeats one grey 16 times, exactly filling 4 ×
    // 4, so only the type is refused; 0xFF asks for 128 pixels where 16 fit.
    struct failure {
        tgabytes file;
        unsigned flags;
        std::string printed;
    } cases[] = {
        {tgabytes::header(3, 4, 4, 8).add(std::vector<uint8_t>(16, 1)), tgaflagfree,
         "Unspecified greyscale mode  - PATH\n"},
        {tgabytes::header(11, 4, 4, 8).add({0x8F, 1}), tgaflagluminance,
         "Unable to determine image type - PATH\n"},
        {tgabytes::header(10, 4, 4, 32).add({0xFF, 1, 2, 3, 4}), 0,
         "Run-length packet runs past the end of the image - PATH\n"},
    };
    for (const failure& c : cases) {
        std::string printed;
        EXPECT_EQ(read(c.file, c.flags, printed), 0);
        EXPECT_EQ(printed, nopalette + c.printed);
        EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 0);
        // Holds for the two cases without tgaflagfree as well: a failed read keeps no pixels.
        EXPECT_FALSE(image.data);
    }
    std::string printed;
    testing::internal::CaptureStdout();
    // Called directly, because read() would create the file first.
    EXPECT_EQ(tgaReadImage((dir + "/none.tga").c_str(), image, tgaflagfree), 0);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, nopalette + "File Not Found : " + dir + "/none.tga\n");
}

} // namespace
