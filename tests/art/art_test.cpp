// SPDX-License-Identifier: GPL-3.0-or-later
// The generated textures, read back through the game's own decoder and through ImageMagick.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string game = CORVANE_BINARY_DIR "/game";
const std::string bin = CORVANE_BINARY_DIR "/bin";

// Every file the texture bank asks for (its patterns with the indices the client draws), and
// the ones the high-resolution folder holds.
std::vector<std::string> expectedfiles() {
    std::vector<std::string> files;
    for (int m = 0; m < 4; ++m) {
        files.push_back("texture/ship" + std::to_string(m) + ".tga");
        files.push_back("texture/shiplightmap" + std::to_string(m) + ".tga");
        files.push_back("texture_high/ship" + std::to_string(m) + ".tga");
    }
    for (int i = 0; i < 3; ++i) {
        files.push_back("texture/hud" + std::to_string(i) + ".tga");
        files.push_back("texture/planet" + std::to_string(i) + ".tga");
    }
    for (int i = 0; i < 8; ++i)
        files.push_back("texture/effect" + std::to_string(i) + ".tga");
    for (const char* f : {"texture/txt0.tga", "texture_high/txt0.tga", "texture/projectile0.tga",
                          "texture/particle0.tga", "texture/sheald0.tga", "texture_high/planet0.tga",
                          "texture_high/planet1.tga", "texture_high/planet2.tga", "texture_high/effect5.tga"})
        files.push_back(f);
    return files;
}

std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 65536> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    int rc = pclose(pipe);
    if (status)
        *status = rc;
    return out;
}

std::vector<unsigned char> readbytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A decoded picture, rows in the order the texture receives them: row 0 is t = 0.
struct picture {
    int width = 0, height = 0, depth = 0;
    std::vector<unsigned char> data;
    const unsigned char* at(int x, int y) const {
        return data.data() + (static_cast<size_t>(y) * width + x) * depth;
    }
    int alpha(int x, int y) const { return depth == 4 ? at(x, y)[3] : 255; }
};

// Parses the PAM image corvane-tga writes.
bool parsepam(const std::string& text, picture& p, std::string& tupltype) {
    std::istringstream in(text);
    std::string word;
    in >> word;
    if (word != "P7")
        return false;
    int maxval = 0;
    while (in >> word && word != "ENDHDR") {
        if (word == "WIDTH")
            in >> p.width;
        else if (word == "HEIGHT")
            in >> p.height;
        else if (word == "DEPTH")
            in >> p.depth;
        else if (word == "MAXVAL")
            in >> maxval;
        else if (word == "TUPLTYPE")
            in >> tupltype;
    }
    in.get(); // the newline after ENDHDR
    size_t size = static_cast<size_t>(p.width) * p.height * p.depth;
    size_t start = static_cast<size_t>(in.tellg());
    if (maxval != 255 || start + size != text.size())
        return false;
    p.data.assign(text.begin() + static_cast<std::ptrdiff_t>(start), text.end());
    return true;
}

picture decode(const std::string& path) {
    int status = 0;
    std::string out = run(bin + "/corvane-tga '" + path + "'", &status);
    picture p;
    std::string tupltype;
    EXPECT_EQ(status, 0) << "corvane-tga refused " << path;
    EXPECT_TRUE(parsepam(out, p, tupltype)) << "corvane-tga wrote no PAM image for " << path;
    EXPECT_EQ(tupltype, p.depth == 4 ? "RGB_ALPHA" : "RGB") << path;
    return p;
}

bool poweroftwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

class ArtFiles : public ::testing::TestWithParam<std::string> {};

// Each file: where the loader looks, a power-of-two size, a type the reader takes, and the same
// pixels from the game's decoder as from ImageMagick. ImageMagick honours the origin bit (with
// -auto-orient it gives the picture upright); the game's reader ignores it and hands over the
// rows in file order, so a bottom-left file's first row is ImageMagick's last.
TEST_P(ArtFiles, ReadsAsImageMagickReadsIt) {
    std::string path = game + "/" + GetParam();
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    std::vector<unsigned char> file = readbytes(path);
    ASSERT_GE(file.size(), 18u);
    int type = file[2];
    int width = file[12] | (file[13] << 8), height = file[14] | (file[15] << 8);
    EXPECT_TRUE(type == 1 || type == 2 || type == 9 || type == 10) << "type " << type;
    EXPECT_TRUE(poweroftwo(width) && poweroftwo(height)) << width << " x " << height;
    bool topdown = (file[17] & 0x20) != 0;

    picture ours = decode(path);
    ASSERT_EQ(ours.width, width);
    ASSERT_EQ(ours.height, height);
    ASSERT_EQ(ours.depth, file[16] == 32 ? 4 : 3);
    std::string theirs = run("convert '" + path + "' -auto-orient -depth 8 rgba:-");
    ASSERT_EQ(theirs.size(), static_cast<size_t>(width) * height * 4)
        << "ImageMagick could not read " << path;
    int differences = 0;
    for (int y = 0; y < height && differences < 5; ++y)
        for (int x = 0; x < width && differences < 5; ++x) {
            int row = topdown ? y : height - 1 - y;
            const unsigned char* q = reinterpret_cast<const unsigned char*>(theirs.data()) +
                                     (static_cast<size_t>(row) * width + x) * 4;
            const unsigned char* p = ours.at(x, y);
            bool same = p[0] == q[0] && p[1] == q[1] && p[2] == q[2] && ours.alpha(x, y) == q[3];
            if (!same)
                ADD_FAILURE() << path << " differs at texture texel (" << x << ", " << y << ")";
            differences += !same;
        }
}

INSTANTIATE_TEST_SUITE_P(All, ArtFiles, ::testing::ValuesIn(expectedfiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The types of the reader that the client meets in its own data: run-length true colour with
// alpha, uncompressed 24-bit, and colour-mapped 8-bit, plain and run-length.
TEST(Art, EveryReadPathHasRealData) {
    std::array<int, 11> seen = {};
    for (const std::string& f : expectedfiles()) {
        std::vector<unsigned char> file = readbytes(game + "/" + f);
        ASSERT_GE(file.size(), 18u) << f;
        seen[file[2] % 11] += 1;
    }
    EXPECT_GT(seen[10], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[9], 0);
}

TEST(Art, HighResolutionFilesAreTwiceTheSize) {
    for (const char* name : {"ship0.tga", "ship1.tga", "ship2.tga", "ship3.tga", "txt0.tga", "planet0.tga",
                             "planet1.tga", "planet2.tga", "effect5.tga"}) {
        picture low = decode(game + "/texture/" + name), high = decode(game + "/texture_high/" + name);
        EXPECT_EQ(high.width, 2 * low.width) << name;
        EXPECT_EQ(high.height, 2 * low.height) << name;
    }
}

// A hull stands free on a transparent ground, its body is opaque along its length, and its light
// map lights only the hull: in every quarter, lit texels lie where the hull has alpha.
TEST(Art, HullsAndTheirLightMaps) {
    for (int m = 0; m < 4; ++m) {
        std::string n = std::to_string(m);
        picture hull = decode(game + "/texture/ship" + n + ".tga");
        ASSERT_EQ(hull.depth, 4);
        for (int x = 0; x < hull.width; ++x)
            for (int y : {0, 1, hull.height - 2, hull.height - 1})
                EXPECT_EQ(hull.alpha(x, y), 0) << "ship" << n << " edge texel " << x << ", " << y;
        for (int y = 0; y < hull.height; ++y)
            for (int x : {0, 1, hull.width - 2, hull.width - 1})
                EXPECT_EQ(hull.alpha(x, y), 0) << "ship" << n << " edge texel " << x << ", " << y;
        for (int y = hull.height / 5; y < hull.height * 4 / 5; ++y)
            EXPECT_EQ(hull.alpha(hull.width / 2, y), 255) << "ship" << n << " body at row " << y;

        picture light = decode(game + "/texture/shiplightmap" + n + ".tga");
        ASSERT_EQ(light.width, 2 * hull.width);
        ASSERT_EQ(light.height, 2 * hull.height);
        std::array<long, 4> brightness = {};
        for (int q = 0; q < 4; ++q)
            for (int y = 0; y < hull.height; ++y)
                for (int x = 0; x < hull.width; ++x) {
                    const unsigned char* p = light.at((q % 2) * hull.width + x, (q / 2) * hull.height + y);
                    int lit = p[0] + p[1] + p[2];
                    brightness[q] += lit;
                    if (lit > 0 && hull.alpha(x, y) == 0)
                        ADD_FAILURE() << "shiplightmap" << n << " quarter " << q << " lights empty texel "
                                      << x << ", " << y;
                }
        for (int q = 0; q < 4; ++q)
            EXPECT_GT(brightness[q], 20L * hull.width * hull.height)
                << "shiplightmap" << n << " quarter " << q;

        // The sun stands at the top of the screen. The upper-left quarter (s < 0.5, t > 0.5) is
        // drawn for a ship pointing up, so it lights the nose more than the lower-left quarter
        // (pointing down, lit from the tail) does, and that one the tail more; the upper-right
        // (pointing left) lights the right flank more than the lower-right (pointing right), and
        // that one the left flank more.
        auto sum = [&](int q, int x0, int x1, int y0, int y1) {
            long total = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const unsigned char* p = light.at((q % 2) * hull.width + x, (q / 2) * hull.height + y);
                    total += p[0] + p[1] + p[2];
                }
            return total;
        };
        const int up = 2, left = 3, down = 0, right = 1; // quarters in texture order, t = 0 first
        int w = hull.width, h = hull.height;
        EXPECT_GT(sum(up, 0, w, h / 2, h), sum(down, 0, w, h / 2, h)) << "ship" << n << " nose";
        EXPECT_GT(sum(down, 0, w, 0, h / 2), sum(up, 0, w, 0, h / 2)) << "ship" << n << " tail";
        EXPECT_GT(sum(left, w / 2, w, 0, h), sum(right, w / 2, w, 0, h)) << "ship" << n << " right flank";
        EXPECT_GT(sum(right, 0, w / 2, 0, h), sum(left, 0, w / 2, 0, h)) << "ship" << n << " left flank";
    }
}

// The font image as the client cuts it: 12 x 8 cells from the top left for the codes 32 to 127,
// cell j at s from (j mod 12) / 12 and t from 1 - (j div 12 + 1) / 8. Every printable code has a
// glyph in its cell, the space is empty, and glyphs stand upright: an underscore sits low in its
// cell, a caret high.
TEST(Art, FontCells) {
    for (const char* folder : {"texture", "texture_high"}) {
        picture font = decode(game + "/" + folder + "/txt0.tga");
        ASSERT_EQ(font.depth, 4);
        auto cellink = [&](int code, float& centre) {
            int j = code - 32, col = j % 12, row = j / 12;
            int x0 = static_cast<int>(std::ceil(col * font.width / 12.0)),
                x1 = static_cast<int>(std::floor((col + 1) * font.width / 12.0));
            int y0 = static_cast<int>(std::ceil((7 - row) * font.height / 8.0)),
                y1 = static_cast<int>(std::floor((8 - row) * font.height / 8.0));
            double ink = 0, moment = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    ink += font.alpha(x, y) / 255.0;
                    moment += font.alpha(x, y) / 255.0 * (y - y0 + 0.5) / (y1 - y0);
                }
            centre = ink > 0 ? static_cast<float>(moment / ink) : 0.5f;
            return ink;
        };
        float centre;
        EXPECT_EQ(cellink(' ', centre), 0) << folder;
        for (int code = 33; code < 127; ++code)
            EXPECT_GT(cellink(code, centre), font.width / 512.0 * 8) << folder << " code " << code;
        cellink('_', centre);
        EXPECT_LT(centre, 0.3f) << folder << ": the underscore is not at the bottom (t low) of its cell";
        cellink('^', centre);
        EXPECT_GT(centre, 0.6f) << folder << ": the caret is not at the top of its cell";
    }
}

// Pictures drawn with repeat wrap join without a seam: the step from the last column to the
// first (and, where the picture repeats upwards too, from the last row to the first) is no
// larger than the largest step between neighbours inside the picture.
TEST(Art, RepeatingPicturesJoin) {
    struct wrapcase {
        const char* file;
        bool rows;
    };
    for (wrapcase c :
         {wrapcase{"effect4.tga", true}, wrapcase{"effect5.tga", true}, wrapcase{"planet0.tga", false},
          wrapcase{"planet1.tga", false}, wrapcase{"planet2.tga", false}}) {
        picture p = decode(game + "/texture/" + c.file);
        auto step = [&](int xa, int ya, int xb, int yb) {
            long sum = 0;
            for (int k = 0; k < p.depth; ++k)
                sum += std::abs(p.at(xa, ya)[k] - p.at(xb, yb)[k]);
            return sum;
        };
        long seam = 0, largest = 0;
        for (int x = 0; x < p.width; ++x) {
            long sum = 0;
            for (int y = 0; y < p.height; ++y)
                sum += step(x, y, (x + 1) % p.width, y);
            if (x == p.width - 1)
                seam = sum;
            else
                largest = std::max(largest, sum);
        }
        EXPECT_LE(seam, largest) << c.file << " has a seam where s wraps";
        if (!c.rows)
            continue;
        seam = largest = 0;
        for (int y = 0; y < p.height; ++y) {
            long sum = 0;
            for (int x = 0; x < p.width; ++x)
                sum += step(x, y, x, (y + 1) % p.height);
            if (y == p.height - 1)
                seam = sum;
            else
                largest = std::max(largest, sum);
        }
        EXPECT_LE(seam, largest) << c.file << " has a seam where t wraps";
    }
}

// The ocean world's coasts are edges drawn with the share of land in each texel, not steps from
// sea to land along the texels: where a sea texel (blue over red by more than 70 of 255) meets a
// land texel (red over blue), a texel of both lies between them at least a third of the times
// (painted with a sea or land texel at every texel, 1 in 60). Texels away from the polar ice,
// which mixes with the sea on its own, are counted.
TEST(Art, CoastlinesAreEdgesNotSteps) {
    for (const char* folder : {"texture", "texture_high"}) {
        picture p = decode(game + "/" + folder + "/planet0.tga");
        ASSERT_EQ(p.depth, 3);
        auto wet = [&](int x, int y) { return int(p.at(x, y)[2]) - int(p.at(x, y)[0]); };
        long steps = 0, blends = 0;
        for (int y = p.height / 5; y < p.height * 4 / 5; ++y)
            for (int x = 0; x < p.width; ++x) {
                const int here = wet(x, y), right = wet((x + 1) % p.width, y), up = wet(x, y + 1);
                steps += (here > 70 && right < 0) || (here < 0 && right > 70);
                steps += (here > 70 && up < 0) || (here < 0 && up > 70);
                if (here < 0 || here > 70)
                    continue;
                const int left = wet((x + p.width - 1) % p.width, y), down = wet(x, y - 1);
                blends += (std::max(left, right) > 70 && std::min(left, right) < 0) ||
                          (std::max(up, down) > 70 && std::min(up, down) < 0);
            }
        EXPECT_GT(blends, 500) << folder;
        EXPECT_LT(steps, 2 * blends) << folder << ": " << steps << " steps from sea to land, " << blends
                                     << " texels of both";
    }
}

// The generator has seeds of its own: painting a file again gives the same bytes.
TEST(Art, PaintingAgainGivesTheSameFiles) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("corvane-art-" + std::to_string(getpid()));
    std::vector<std::string> names = {"texture/ship2.tga",   "texture/shiplightmap1.tga",
                                      "texture/txt0.tga",    "texture/hud2.tga",
                                      "texture/effect4.tga", "texture/planet1.tga"};
    std::string command = bin + "/corvane-art '" + dir.string() + "'";
    for (const std::string& n : names)
        command += " " + n;
    int status = 0;
    run(command, &status);
    ASSERT_EQ(status, 0) << command;
    for (const std::string& n : names)
        EXPECT_TRUE(readbytes(dir.string() + "/" + n) == readbytes(game + "/" + n)) << n;
    std::filesystem::remove_all(dir);
}

} // namespace
