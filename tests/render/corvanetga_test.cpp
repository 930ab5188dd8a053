// SPDX-License-Identifier: GPL-3.0-or-later
// corvane-tga against ImageMagick: files of every accepted type, written by ImageMagick and by the
// test, read by both programs pixel for pixel. ImageMagick honours the descriptor's origin bit,
// which the reader ignores, so its picture is brought back to file order before comparing.
#include "tests/render/tgafixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Adjacent string literals are joined at compile time, so CORVANE_BINARY_DIR has to expand to a
// quoted literal. The tests start this program through the shell, and so judge it by its exit code
// and its two output streams.
const std::string tool = CORVANE_BINARY_DIR "/bin/corvane-tga";

// The status stays -1 unless the command ended by a normal exit.
struct runresult {
    int status = -1;
    std::string out, err;
};

// Binary mode keeps every byte as stored. A file that can't be opened gives an empty string and no
// error, so callers check the size or the contents.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// GoogleTest builds a fresh fixture for each test, so each one works in a temporary folder of its
// own, and fixed file names such as out and err don't clash between tests.
class CorvaneTga : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/corvanetga.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0); }

    // Each call overwrites the same out and err files, so both are read into the result before the
    // next command can run.
    runresult run(const std::string& command) {
        runresult r;
        int status = system((command + " >'" + dir + "/out' 2>'" + dir + "/err'").c_str());
        // system returns a wait status, not the exit code itself: it has to be unpacked before a 3
        // from the tool compares equal to 3.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(dir + "/out");
        r.err = slurp(dir + "/err");
        return r;
    }

    struct pam {
        int width = 0, height = 0, depth = 0;
        std::string tupltype, body;
    };

    // The tool's picture of a file; fails the test when the output is no well-formed PAM.
    pam decode(const std::string& path, const std::string& flags = "") {
        // With empty flags the option is left out altogether, which exercises the tool's default.
        runresult r = run(tool + (flags.empty() ? "" : " --flags " + flags) + " '" + path + "'");
        pam p;
        // This function returns a value, so the checks are EXPECT: the ASSERT forms return without
        // one and only compile in void functions.
        EXPECT_EQ(r.status, 0) << r.err;
        std::istringstream in(r.out);
        std::string magic, key;
        in >> magic;
        EXPECT_EQ(magic, "P7");
        int maxval = 0;
        // Reading stops at ENDHDR or at the end of the output, so a cut header can't loop forever.
        // Fields that never came keep their zero or empty values.
        while (in >> key && key != "ENDHDR") {
            if (key == "WIDTH")
                in >> p.width;
            else if (key == "HEIGHT")
                in >> p.height;
            else if (key == "DEPTH")
                in >> p.depth;
            else if (key == "MAXVAL")
                in >> maxval;
            else if (key == "TUPLTYPE")
                in >> p.tupltype;
        }
        EXPECT_EQ(maxval, 255);
        // Extraction stopped right behind ENDHDR. Just one newline is dropped here, since skipping
        // all whitespace would also eat first pixels of value 10 or 32.
        in.get();
        // Stream buffer iterators take bytes unformatted, so pixel values that look like spaces
        // survive.
        p.body.assign(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(p.body.size(), size_t(p.width) * p.height * p.depth);
        return p;
    }

    // ImageMagick's picture of a file in the file's row order, as raw bytes of the given map.
    std::string imagemagick(const std::string& path, const std::string& map) {
        std::string bytes = slurp(path);
        // Byte 17 is the descriptor, and its bit 0x20 marks a file whose first row is the top one.
        // Such a picture is already in file order once upright; the others are flipped so that the
        // bottom row comes first again.
        bool topdown = bytes.size() > 17 && (uint8_t(bytes[17]) & 0x20);
        runresult r = run("convert '" + path + "' -auto-orient " + (topdown ? "" : "-flip ") + "-depth 8 " +
                          map + ":-");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    void expectsame(const std::string& path, const std::string& flags = "") {
        pam p = decode(path, flags);
        // The tool's own tuple type chooses the channels asked of ImageMagick. Whatever is neither
        // RGB_ALPHA nor RGB is compared as one grey channel.
        std::string map = p.tupltype == "RGB_ALPHA" ? "rgba" : p.tupltype == "RGB" ? "rgb" : "gray";
        EXPECT_EQ(p.body, imagemagick(path, map)) << path;
    }

    std::string dir;
};

TEST_F(CorvaneTga, ReadsImageMagickFilesAsImageMagickDoes) {
    // A picture with 256 colours exactly, since the reader takes only full colour maps.
    const std::string src = dir + "/src.ppm";
    {
        // The block closes the stream, and so flushes it, before convert reads the file.
        std::ofstream ppm(src, std::ios::binary);
        ppm << "P6\n32 8\n255\n";
        // Red is i itself, so no two of the 32 x 8 pixels are alike: i = 3 gives 3, 21, 252.
        for (int i = 0; i < 256; ++i)
            ppm << char(i) << char((i * 7) & 0xFF) << char(255 - i);
    }
    ASSERT_EQ(run("convert '" + src + "' -format %k info:").out, "256");
    // The type is the expected byte 2 of the header. The alpha expressions i/31 and j/7 run from 0
    // to 1 over the 32 columns or 8 rows. The grey variants pass 0x1000 because the tool refuses
    // type 3 without a greyscale flag.
    struct variant {
        const char* name;
        const char* options;
        const char* flags;
        const char* type;
    } variants[] = {
        {"rgb", "-type TrueColor", "", "\x02"},
        {"rgb-rle", "-type TrueColor -compress RLE", "", "\x0a"},
        {"rgba", "-alpha set -channel A -fx 'i/31' +channel -type TrueColorAlpha", "", "\x02"},
        {"rgba-rle", "-alpha set -channel A -fx 'j/7' +channel -type TrueColorAlpha -compress RLE", "",
         "\x0a"},
        {"mapped", "-type Palette", "", "\x01"},
        {"mapped-rle", "-type Palette -compress RLE", "", "\x09"},
        {"grey", "-colorspace Gray -type Grayscale", "0x1000", "\x03"},
        {"grey-topdown", "-colorspace Gray -type Grayscale -orient TopLeft", "0x1000", "\x03"},
        {"rgb-bottomup", "-type TrueColor -orient BottomLeft", "", "\x02"},
    };
    for (const variant& v : variants) {
        SCOPED_TRACE(v.name);
        const std::string path = dir + "/" + v.name + ".tga";
        ASSERT_EQ(run("convert '" + src + "' " + v.options + " '" + path + "'").status, 0);
        std::string bytes = slurp(path);
        ASSERT_GT(bytes.size(), 18u);
        // Without this check a variant could pass while testing a type other than the one it
        // names.
        ASSERT_EQ(bytes[2], v.type[0]) << "ImageMagick wrote another image type";
        expectsame(path, v.flags);
    }
}

TEST_F(CorvaneTga, ReadsTestFilesOfEveryTypeAsImageMagickDoes) {
    // A 5 × 3 image (odd width, so rows are not 4-byte aligned), top-down and bottom-up, with an ID.
    const int w = 5, h = 3;
    std::vector<uint8_t> indices, grey, bgr, bgra;
    for (int i = 0; i < w * h; ++i) {
        // The largest value is 14 * 17 = 238, so nothing wraps. The same bytes serve as palette
        // indices and as grey values.
        indices.push_back(uint8_t(i * 17));
        bgr.insert(bgr.end(), {uint8_t(i), uint8_t(100 + i), uint8_t(200 + i)});
        bgra.insert(bgra.end(), {uint8_t(i), uint8_t(100 + i), uint8_t(200 + i), uint8_t(i * 16)});
    }
    auto rle = [](const std::vector<uint8_t>& raw, int bpp) {
        // First pixel as a run of one, the rest as one raw packet.
        std::vector<uint8_t> out = {0x80};
        out.insert(out.end(), raw.begin(), raw.begin() + bpp);
        // A packet header holds its count less one, and one pixel is already written: 15 pixels
        // leave 14, stored as 13. This works for 2 to 129 pixels, as a packet holds at most 128.
        out.push_back(uint8_t(raw.size() / size_t(bpp) - 2));
        out.insert(out.end(), raw.begin() + bpp, raw.end());
        return out;
    };
    for (const char* id : {"", "five!"}) {
        for (uint8_t descriptor : {0x00, 0x20}) {
            struct made {
                const char* name;
                tgabytes file;
                const char* flags;
            } files[] = {
                {"1", tgabytes::mapped(1, w, h, id).add(indices), ""},
                {"2-24", tgabytes::header(2, w, h, 24, id, 0, 0, descriptor).add(bgr), ""},
                {"2-32", tgabytes::header(2, w, h, 32, id, 0, 0, descriptor | 8).add(bgra), ""},
                {"3", tgabytes::header(3, w, h, 8, id, 0, 0, descriptor).add(indices), "0x1000"},
                {"9", tgabytes::mapped(9, w, h, id).add(rle(indices, 1)), ""},
                {"10-24", tgabytes::header(10, w, h, 24, id, 0, 0, descriptor).add(rle(bgr, 3)), ""},
                {"10-32", tgabytes::header(10, w, h, 32, id, 0, 0, descriptor | 8).add(rle(bgra, 4)), ""},
            };
            for (made& m : files) {
                // mapped() takes no descriptor and leaves it 0, so the origin bit is patched into
                // the finished header.
                if (m.file.bytes[2] == 1 || m.file.bytes[2] == 9)
                    m.file.bytes[17] = descriptor;
                std::string path = dir + "/t" + m.name + "-" + std::to_string(strlen(id)) + "-" +
                                   std::to_string(descriptor) + ".tga";
                SCOPED_TRACE(path);
                m.file.write(path);
                expectsame(path, m.flags);
            }
        }
    }
}

TEST_F(CorvaneTga, RefusedFilesGiveTheMessageAndExitCode1) {
    // The grey file is well formed and fails only for want of a flag. In past.tga 0x84 announces
    // five pixels for an image of four.
    tgabytes::header(3, 2, 2, 8).add({1, 2, 3, 4}).write(dir + "/grey.tga");
    tgabytes::header(10, 2, 2, 24).add({0x84, 1, 2, 3}).write(dir + "/past.tga");
    tgabytes::header(2, 2, 2, 16).add(std::vector<uint8_t>(8, 0)).write(dir + "/deep.tga");
    struct expectation {
        // The arguments reach the shell as written, so the quotes around paths belong to them.
        // Status 1 goes with a refused file, 3 with an image that is too deep and 2 with wrong
        // usage.
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"'" + dir + "/missing.tga'", 1, "File Not Found : " + dir + "/missing.tga\n"},
        {"'" + dir + "/grey.tga'", 1, "Unspecified greyscale mode  - " + dir + "/grey.tga\n"},
        {"'" + dir + "/past.tga'", 1,
         "Run-length packet runs past the end of the image - " + dir + "/past.tga\n"},
        {"'" + dir + "/deep.tga'", 3, "Image is too deep - " + dir + "/deep.tga\n"},
        {"", 2, "corvane-tga: no FILE given\nusage: corvane-tga [--flags N] FILE\n"},
        {"--flags x '" + dir + "/grey.tga'", 2,
         "corvane-tga: --flags needs a number from 0 to 0xFFFFFFFF\nusage: corvane-tga [--flags N] FILE\n"},
    };
    for (const expectation& c : cases) {
        SCOPED_TRACE(c.args);
        runresult r = run(tool + " " + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // A failing run must leave standard output empty, so that no partial picture reaches a
        // reader of the pipe.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CorvaneTga, ReportsTheExpansionOfColourMappedImagesOnStandardError) {
    // Eight one-byte indices become eight pixels of three bytes, hence 8 b and 24 b in the
    // message.
    tgabytes::mapped(1, 4, 2).add(std::vector<uint8_t>(8, 1)).write(dir + "/m.tga");
    runresult r = run(tool + " '" + dir + "/m.tga'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Converted 8bit -> 24bit.  Old size: 8 b | New Size: 24 b\n");
    EXPECT_EQ(r.out.substr(0, 3), "P7\n");
}

} // namespace
