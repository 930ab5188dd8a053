// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing tests: the off-screen GL context of the tests' support on the program's private X server,
// with the game's drawing state and a fresh game folder as working directory.
#include "client/render/drawstate.h"
#include "client/render/texturebank.h"
#include "platform/glx.h"
#include "tests/render/tgafixture.h"
#include "tests/support/glcontext.h"
#include "tests/support/xvfb.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Every report of a missing image, kept for the test to read.
class texturefailurerecorder final : public texturefailureclass {
  public:
    void unabletoopen(const std::string& path) override { paths.push_back(path); }
    std::vector<std::string> paths;
};

// A square image of one colour, red, green, blue, alpha, written as 32-bit true colour.
inline void writeimage(const std::string& path, int width, int height, std::array<uint8_t, 4> rgba) {
    tgabytes file = tgabytes::header(2, width, height, 32);
    for (int i = 0; i < width * height; ++i)
        file.add({rgba[2], rgba[1], rgba[0], rgba[3]});
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    file.write(path);
}

class glfixture : public glcontextfixture {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/corvanerender.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        before = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        glcontextfixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setprojection();
        bank = std::make_unique<texturebankclass>(failures);
        initdrawingstate(*bank);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        bank.reset();
        glcontextfixture::TearDown();
        std::filesystem::current_path(before);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Where a point in eye coordinates lands on the drawing, counted from the top-left.
    static std::array<int, 2> project(double x, double y, double z) {
        // The perspective of 45 degrees at 4/3: at depth -z the view is 2 z tan(22.5°) high.
        const double halfh = -z * 0.41421356237309503, halfw = halfh * 1.33333333333333;
        return {int((x / halfw + 1) * 0.5 * width), int((1 - y / halfh) * 0.5 * height)};
    }

    texturefailurerecorder failures;
    std::unique_ptr<texturebankclass> bank;
    std::filesystem::path folder, before;
};

// The X server the drawing tests share.
inline ::testing::Environment* const renderxvfb = addprivatexvfb();
