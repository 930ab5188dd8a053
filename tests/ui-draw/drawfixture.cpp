// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui-draw/drawfixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "client/render/tgadecode.h"
#include "client/ui/draw/interfacedraw.h"
#include "common/random.h"
#include "tests/support/xvfb.h"

namespace {

::testing::Environment* const drawxvfb = addprivatexvfb();

// Only read from: a test that replaces images works in a scratch folder of links made by
// artfolder.
const std::filesystem::path gamefolder = std::filesystem::path(CORVANE_BINARY_DIR) / "game";
const std::filesystem::path referencefolder =
    std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui-draw/reference";
const std::filesystem::path actualfolder = std::filesystem::path(CORVANE_BINARY_DIR) / "ui-draw";

// 24-bit true colour, run-length packed (the references are mostly black), top row first.
void writetga(const std::filesystem::path& path, const pictureclass& p) {
    // Image type 10 is run-length true colour. Width and height follow low byte first, so 1024 is
    // written 0, 4. The 0x20 in the last header byte puts the first row at the top, which is why
    // the rows below are walked backwards.
    std::vector<uint8_t> out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.push_back(uint8_t(p.width & 0xFF));
    out.push_back(uint8_t(p.width >> 8));
    out.push_back(uint8_t(p.height & 0xFF));
    out.push_back(uint8_t(p.height >> 8));
    out.push_back(24);
    out.push_back(0x20);
    auto pixel = [&](std::size_t i) {
        // The file wants blue, green, red; the picture holds red, green, blue.
        return std::array<uint8_t, 3>{p.rgb[i * 3 + 2], p.rgb[i * 3 + 1], p.rgb[i * 3]};
    };
    for (int row = p.height - 1; row >= 0; --row) {
        const std::size_t first = std::size_t(row) * p.width, end = first + p.width;
        // A packet stays within its row and holds 1 to 128 pixels, its count stored less one in
        // the low seven bits. The high bit marks a run, one pixel to be repeated.
        for (std::size_t i = first; i < end;) {
            std::size_t run = 1;
            while (i + run < end && run < 128 && pixel(i + run) == pixel(i))
                ++run;
            if (run > 1) {
                out.push_back(uint8_t(0x80 | (run - 1)));
                auto c = pixel(i);
                out.insert(out.end(), c.begin(), c.end());
                i += run;
                continue;
            }
            std::size_t raw = 1;
            // A raw stretch stops before two equal neighbours, which the next turn packs as a run:
            // A B C C becomes raw A B, then a run of two C. The last pixel of a row has no
            // neighbour to compare and is taken in.
            while (i + raw < end && raw < 128 && !(i + raw + 1 < end && pixel(i + raw) == pixel(i + raw + 1)))
                ++raw;
            out.push_back(uint8_t(raw - 1));
            for (std::size_t k = 0; k < raw; ++k) {
                auto c = pixel(i + k);
                out.insert(out.end(), c.begin(), c.end());
            }
            i += raw;
        }
    }
    std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

// A fully transparent 8 × 8 image of 32-bit true colour.
void writeclearimage(const std::filesystem::path& path) {
    // An uncompressed image's 18-byte header; the 8 × 8 × 4 zero bytes added next are the pixels,
    // alpha included.
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 32, 0};
    out.resize(out.size() + 8 * 8 * 4, 0);
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

// True only when the decoder reports 1 and there is pixel data. The format is left in reading, and
// callers must check it before they index by three or four bytes a pixel.
bool readtga(const std::filesystem::path& path, tgaimage& image, tgareading& reading) {
    reading = tgaDecodeFile(path.c_str(), image, tgaflagnopalette, false, stderr);
    return reading.result == 1 && image.data;
}

} // namespace

std::filesystem::path artfolder(const std::vector<std::string>& blank) {
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/corvaneuidraw.XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return {};
    const std::filesystem::path art = pattern;
    for (const char* sub : {"texture", "texture_high"}) {
        std::filesystem::create_directory(art / sub);
        for (const auto& file : std::filesystem::directory_iterator(gamefolder / sub))
            std::filesystem::create_symlink(file.path(), art / sub / file.path().filename());
    }
    // A blanked picture is clear in texture/ and absent from texture_high/, which is read first.
    for (const std::string& name : blank) {
        std::filesystem::remove(art / "texture_high" / name);
        // This removes the link, not the game's file. It must come before the write: opening the
        // link for writing would follow it and overwrite the build's own art.
        std::filesystem::remove(art / "texture" / name);
        writeclearimage(art / "texture" / name);
    }
    return art;
}

// Takes only three-byte pixels, as the copy below counts on them, and leaves the picture untouched
// on failure. Rows are copied in the order they were decoded, without a flip.
bool readpicture(const std::filesystem::path& path, pictureclass& picture) {
    tgaimage image;
    tgareading reading;
    if (!readtga(path, image, reading) || reading.format != tgaformat::rgb)
        return false;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb.assign(image.data.get(), image.data.get() + std::size_t(image.width) * image.height * 3);
    return true;
}

std::array<double, 3> pictureclass::average(double x0, double y0, double x1, double y1) const {
    std::array<double, 3> sum{};
    int count = 0;
    // Pixel n has its centre at n + 0.5. A left edge of 10.2 starts at pixel 10 (centre 10.5), one
    // of 10.6 at pixel 11. Both edges are inclusive, so a centre exactly on a border shared by two
    // rectangles counts in both.
    for (int y = std::max(0, int(std::ceil(y0 - 0.5))); y < height && y + 0.5 <= y1; ++y)
        for (int x = std::max(0, int(std::ceil(x0 - 0.5))); x < width && x + 0.5 <= x1; ++x) {
            for (int c = 0; c < 3; ++c)
                sum[c] += rgb[(std::size_t(y) * width + x) * 3 + c];
            ++count;
        }
    // A rectangle thinner than a pixel can miss every centre: 10.6 to 11.4 does, and pixel 11 is
    // taken. The clamp makes a rectangle outside the picture read the edge; the picture itself
    // must not be empty.
    if (count == 0) {
        int x = std::clamp(int((x0 + x1) / 2), 0, width - 1),
            y = std::clamp(int((y0 + y1) / 2), 0, height - 1);
        for (int c = 0; c < 3; ++c)
            sum[c] = rgb[(std::size_t(y) * width + x) * 3 + c];
        count = 1;
    }
    for (double& s : sum)
        s /= count * 255.0;
    return sum;
}

// Unlike average, this counts pixels the rectangle merely touches: 10.7 to 12.2 reads pixels 10,
// 11 and 12. A rectangle wholly outside the picture also gives 0.
int pictureclass::brightest(double x0, double y0, double x1, double y1) const {
    int most = 0;
    for (int y = std::max(0, int(y0)); y < height && y <= y1; ++y)
        for (int x = std::max(0, int(x0)); x < width && x <= x1; ++x)
            for (int c = 0; c < 3; ++c)
                most = std::max<int>(most, rgb[(std::size_t(y) * width + x) * 3 + c]);
    return most;
}

void drawfixture::SetUp() {
    // The software renderer draws in the test's own thread: the same pictures, and no rasteriser
    // threads ending while the leak checker stops the program at its exit.
    setenv("LP_NUM_THREADS", "0", 1);
    // Saved before the first assertion, because TearDown runs even when SetUp stops early and goes
    // back to this folder.
    before = std::filesystem::current_path();
    ASSERT_TRUE(std::filesystem::exists(gamefolder / "texture/txt0.tga"))
        << "the game's art is missing in " << gamefolder;
    std::filesystem::path art = gamefolder;
    std::vector<std::string> replaced = ownimages();
    if (plainpanels())
        replaced.insert(replaced.end(), panelimages.begin(), panelimages.end());
    // With nothing to replace, the game's folder is used directly and plainfolder stays empty, so
    // TearDown deletes nothing. Otherwise writeimages runs after the blanking, so its pictures
    // take the place of clear ones.
    if (!replaced.empty()) {
        plainfolder = art = artfolder(replaced);
        ASSERT_FALSE(art.empty());
        writeimages(art / "texture");
    }
    // The bank is given no path, so the working folder has to be set before it is made.
    std::filesystem::current_path(art);
    // Seeded before the game is constructed, so that random draws made from there on repeat from
    // run to run.
    randomsource.reseed(1);
    game = std::make_unique<gameclass>(sound, keyboard, link);
    context = std::make_unique<glcontextclass>(width, height);
    ASSERT_TRUE(context->valid()) << "no GL context on "
                                  << (getenv("DISPLAY") ? getenv("DISPLAY") : "no display");
    // The GL calls below, and those of the bank, act on the current context, so this comes before
    // them.
    ASSERT_TRUE(context->makecurrent());
    glViewport(0, 0, width, height);
    setprojection();
    bank = std::make_unique<texturebankclass>(failures);
    initdrawingstate(*bank);

    // The font the bank reads: the high-resolution one when it exists.
    std::filesystem::path fontpath = gamefolder / "texture_high/txt0.tga";
    if (!std::filesystem::exists(fontpath))
        fontpath = gamefolder / "texture/txt0.tga";
    // Read from the game's folder rather than the art folder, so replaced images cannot change
    // what readtext compares with. Coverage is the fourth byte of each texel, hence the demand for
    // rgba.
    tgaimage image;
    tgareading reading;
    ASSERT_TRUE(readtga(fontpath, image, reading)) << fontpath;
    ASSERT_EQ(reading.format, tgaformat::rgba) << fontpath;
    font.width = image.width;
    font.height = image.height;
    font.alpha.resize(std::size_t(font.width) * font.height);
    for (std::size_t i = 0; i < font.alpha.size(); ++i)
        font.alpha[i] = image.data[i * 4 + 3] / 255.0f;
}

void drawfixture::TearDown() {
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(failures.paths.empty()) << "an image could not be read: " << failures.paths.front();
    // The bank goes while its GL context still exists, and the working folder is left before it is
    // deleted. Removal does not follow links, so the game's art stays, and an error there is
    // ignored.
    bank.reset();
    context.reset();
    game.reset();
    std::filesystem::current_path(before);
    if (!plainfolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(plainfolder, ignored);
    }
}

void drawfixture::pass(std::initializer_list<int> keys, unsigned ms) {
    // Keys do not carry over from the pass before; an empty list is therefore a pass with
    // everything released.
    keyboard.releaseall();
    for (int key : keys)
        keyboard.press(key);
    game->stepandframe(ms);
}

// The empty pass between keys lets the same key twice count as two presses. Two keys take four
// passes, 64 ms of game time at the default step.
void drawfixture::tap(std::initializer_list<int> keys) {
    for (int key : keys) {
        pass({key});
        pass({});
    }
}

pictureclass drawfixture::drawframe(const char* fpstext) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    if (world().viewmode == 0) {
        drawdockedlabel(*bank, world());
        drawhud(*bank, world(), fpstext);
    } else {
        drawmenu(*bank, game->menu, world());
    }
    drawmessages(*bank, game->messages, world().viewmode);
    glPopMatrix();
    return readback();
}

pictureclass drawfixture::readback() {
    glFinish();
    pictureclass p;
    p.width = width;
    p.height = height;
    p.rgb.resize(std::size_t(width) * height * 3);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, as the indexing by width × 3 expects at any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    return p;
}

// A view 45 degrees high and 4:3 wide, looking along negative z; z must be below zero. At hudz
// half the height is about 0.766, so one unit is about 501 pixels and (0.5, 0.5) lands near (763,
// 635).
std::array<double, 2> drawfixture::project(double x, double y, double z) {
    const double halfh = -z * std::tan(22.5 * M_PI / 180), halfw = halfh * 4 / 3;
    return {(x / halfw + 1) * 0.5 * width, (y / halfh + 1) * 0.5 * height};
}

// Each cell is sampled on a 16 × 20 grid, scaled to coverage, and matched against the 95 printable
// characters by the sum of squared differences. At hudz a sample is about 1.25 pixels on a side.
std::string drawfixture::readtext(const pictureclass& picture, double x, double y, int count, double z) {
    constexpr int columns = 16, rows = 20; // samples across and down one cell, 0.0025 high each
    constexpr double glyphw = 0.04, glyphh = 0.05;
    std::string text;
    for (int n = 0; n < count; ++n) {
        const double cx = x + glyphw * n;
        // The cell on the screen, sampled as screen luminance.
        std::array<double, columns * rows> screen{};
        double mean = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // a is the sample's top left corner and b its bottom right. Row 0 is the top of
                // the cell while pixels count upwards, so average gets b's height as the lower
                // edge.
                auto a =
                    project(cx - glyphw / 2 + glyphw * c / columns, y + glyphh / 2 - glyphh * r / rows, z);
                auto b = project(cx - glyphw / 2 + glyphw * (c + 1) / columns,
                                 y + glyphh / 2 - glyphh * (r + 1) / rows, z);
                auto rgb = picture.average(a[0], b[1], b[0], a[1]);
                screen[r * columns + c] = (rgb[0] + rgb[1] + rgb[2]) / 3;
            }
        // Glyphs leave part of every cell blank: its darkest sample is the background (black, or
        // a highlight behind the text), and the rest is read as coverage over it.
        const double background = *std::min_element(screen.begin(), screen.end());
        for (double& v : screen) {
            // Over a highlight of 0.2, a sample of 0.6 becomes 0.5 and white stays 1. An entirely
            // white cell would divide by zero; it is set to 0 and reads as a space.
            v = background < 1 ? (v - background) / (1 - background) : 0;
            mean += v;
        }
        mean /= screen.size();
        double spread = 0;
        for (double v : screen)
            spread += (v - mean) * (v - mean);
        // A nearly even cell is a space. One sample of full ink among the 320 gives a deviation of
        // 0.056 and goes on to matching; one of half strength gives 0.028 and is blank.
        if (std::sqrt(spread / screen.size()) < 0.03) {
            text += ' ';
            continue;
        }
        // The nearest font cell; cells are laid out row by row from the top left.
        double best = 1e300;
        char bestcode = '?';
        for (int code = 32; code < 127; ++code) {
            const int j = code - 32;
            // Twelve cells to a row, eight rows, starting at the space. 'A' is 65, so j is 33:
            // column 9, row 2, s0 = 0.75 and t0 = 0.75. t0 is the cell's top edge, and t falls as
            // r grows.
            const double s0 = (j % 12) / 12.0, t0 = 1 - (j / 12) / 8.0;
            double distance = 0;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) {
                    // Rounding outwards makes a step narrower than a texel still cover at least
                    // one; the loops below then keep to the image.
                    int sa = int(std::floor((s0 + c / (12.0 * columns)) * font.width));
                    int sb = int(std::ceil((s0 + (c + 1) / (12.0 * columns)) * font.width));
                    int tb = int(std::floor((t0 - (r + 1) / (8.0 * rows)) * font.height));
                    int ta = int(std::ceil((t0 - r / (8.0 * rows)) * font.height));
                    double sum = 0;
                    int k = 0;
                    for (int t = std::max(tb, 0); t < std::min(ta, font.height); ++t)
                        for (int s = std::max(sa, 0); s < std::min(sb, font.width); ++s, ++k)
                            sum += font.at(s, t);
                    // Rows 0.04 apart overlap by 0.01 at each end of a cell, where a neighbour's
                    // ink may show: there only missing ink counts.
                    const double d = (k ? sum / k : 0) - screen[r * columns + c];
                    // Rows 0 to 3 and 16 to 19, 0.01 at each end. A negative d means more ink on
                    // the screen than in the glyph.
                    const bool shared = r < rows / 5 || r >= rows - rows / 5;
                    distance += shared && d < 0 ? 0 : d * d;
                }
            if (distance < best) {
                best = distance;
                bestcode = char(code);
            }
        }
        text += bestcode;
    }
    // Blanks between words stay, so positions still match cells; a wholly blank stretch gives an
    // empty string.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

void drawfixture::keep(const pictureclass& picture, const std::string& name) {
    writetga(actualfolder / (name + ".tga"), picture);
}

void drawfixture::expectreference(const pictureclass& picture, const std::string& name) {
    // Kept before anything is checked, since a failed assertion below leaves this function at
    // once.
    keep(picture, name);
    const std::filesystem::path path = referencefolder / (name + ".tga");
    // Being set is enough, whatever the value. Nothing is compared in this mode, so a wrong
    // drawing would pass and become the reference.
    if (getenv("CORVANE_UPDATE_REFERENCES")) {
        writetga(path, picture);
        return;
    }
    tgaimage image;
    tgareading reading;
    ASSERT_TRUE(readtga(path, image, reading)) << "no reference picture " << path;
    // The sizes and the three-byte format must agree before referencepixel may index the file's
    // data by the drawing's dimensions.
    ASSERT_EQ(image.width, picture.width);
    ASSERT_EQ(image.height, picture.height);
    ASSERT_EQ(reading.format, tgaformat::rgb);
    // The file's rows run from the top, the drawing's from the bottom.
    auto referencepixel = [&](std::size_t i, int c) {
        const std::size_t row = i / picture.width, column = i % picture.width;
        // In a drawing 768 rows high, row 0 is compared with the file's row 767.
        return int(image.data[((picture.height - 1 - row) * picture.width + column) * 3 + c]);
    };
    // The software renderer may round a filtered texel differently; a glyph or a bar out of place
    // differs by far more than this on far more pixels.
    std::size_t differing = 0;
    const std::size_t pixels = std::size_t(picture.width) * picture.height;
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(referencepixel(i, c) - int(picture.rgb[i * 3 + c])) > 48) {
                ++differing;
                // One channel is enough, and the pixel counts once however many differ. A
                // difference of exactly 48 is still accepted.
                break;
            }
    // At 1024 × 768 this allows 786 differing pixels.
    EXPECT_LE(differing, pixels / 1000) << name << ": " << differing << " pixels differ from " << path
                                        << "; the drawing is in " << actualfolder / (name + ".tga");
}
