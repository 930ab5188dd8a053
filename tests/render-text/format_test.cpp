// SPDX-License-Identifier: GPL-3.0-or-later
// The texts that numbers and times draw as, and the end of the program when an image is missing.
#include "client/render/quadgeometry.h"
#include "client/render/text.h"
#include "client/render/texturebank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace {

struct numbercase {
    float value;
    int digits;
    bool raw;
    const char* shown;
};

class DrawNumber : public ::testing::TestWithParam<numbercase> {};

TEST_P(DrawNumber, ShowsTheSignificantDigits) {
    const numbercase& c = GetParam();
    EXPECT_EQ(formatnumber(c.value, c.digits, c.raw), c.shown)
        << c.value << " with " << c.digits << (c.raw ? " decimals" : " digits");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawNumber,
    ::testing::Values(numbercase{123.456f, 4, false, "123.46"},
                      // 0.8 is above a half, so half a unit of the last decimal comes off first.
                      numbercase{7.8f, 3, false, "7.799"}, numbercase{5, 2, false, "5.00"},
                      // The sign takes one of the digits.
                      numbercase{-5, 2, false, "-5.0"}, numbercase{-123.456f, 4, false, "-123.5"},
                      numbercase{0, 3, false, "0.000"},
                      // More integer digits than asked for: no decimals, no correction.
                      numbercase{98765.4f, 3, false, "98765"},
                      // A leading digit of 9.99 takes half a unit off the one decimal left: 99.85 as a
                      // float lies just below it, so it prints as 99.8.
                      numbercase{99.9f, 2, false, "99.8"}, numbercase{9.7f, 1, false, "9.6"},
                      // A fraction of exactly a half is no correction.
                      numbercase{2.5f, 3, false, "2.500"}, numbercase{2.75f, 2, false, "2.74"},
                      numbercase{100, 3, false, "100.0"}, numbercase{3.14159f, 2, true, "3.14"},
                      numbercase{7.8f, 0, true, "8"}, numbercase{-0.25f, 3, true, "-0.250"},
                      numbercase{std::numeric_limits<float>::infinity(), 3, false, "inf"}));

struct timecase {
    float seconds;
    const char* shown;
};

class DrawTime : public ::testing::TestWithParam<timecase> {};

TEST_P(DrawTime, ShowsHoursMinutesOrSeconds) {
    const timecase& c = GetParam();
    EXPECT_EQ(formattime(c.seconds), c.shown) << c.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawTime,
                         ::testing::Values(timecase{125, "2:5"}, timecase{9.5f, "9.50"}, timecase{42, "42.0"},
                                           timecase{3725, "1:2"}, timecase{60, "1:0"},
                                           timecase{59.5f, "59.5"}, timecase{120, "2:0"},
                                           timecase{3600, "1:"}, timecase{3601, "1:"}, timecase{0, "0.00"},
                                           timecase{9.999f, "10.00"}, timecase{10, "10.0"},
                                           timecase{61.9f, "1:1"}, timecase{7322, "2:2"},
                                           timecase{-3, "-3.00"},
                                           // Far beyond a day the hours still come out, at once.
                                           timecase{7.2e9f, "2000000:"},
                                           timecase{std::numeric_limits<float>::infinity(), "2147483647:"}));

// With no display the box is written to standard error and answered at once; the program then ends
// with exit code 0.
TEST(TextureBox, MissingImageEndsTheProgramAfterTheBoxWithItsPath) {
    char pattern[] = "/tmp/texturebox.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path before = std::filesystem::current_path();
    ASSERT_EQ(chdir(pattern), 0);
    unsetenv("DISPLAY");
    textureboxclass box;
    texturebankclass bank(box);
    EXPECT_EXIT(bank.bindtexture(textureset::effect, 7, false), ::testing::ExitedWithCode(0),
                "Unable to open texture file:: texture/effect7\\.tga");
    ASSERT_EQ(chdir(before.c_str()), 0);
    std::filesystem::remove_all(pattern);
}

// The particle set holds one quad; another quad number is a fault of the caller, stopped with a
// message before anything is written past the set.
TEST(QuadGeometryDeathTest, RewritingAParticleQuadOtherThanTheFirstStops) {
    quadgeometryclass geometry;
    geometry.setquad(0.1, 0.1, 0);
    EXPECT_DEATH(geometry.setquad(0.1, 0.1, 1), "one quad, not quad 1");
}

} // namespace
