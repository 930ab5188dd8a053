// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing tests of the interface: a game played from scripted keys, its frame drawn by the real
// drawing routines into a hidden 1024 × 768 GL drawing on a private X server, read back from the
// back buffer before any swap, compared with a reference picture and read cell by cell against
// the font image. The textures are the game's own, from the build's game folder; a test that
// reads text off the panels can draw them empty instead (plainpanels), so that only the glyphs
// are left on black.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/render/drawstate.h"
#include "client/render/texturebank.h"
#include "client/shell/game.h"
#include "platform/glx.h"

// Every report of an image that could not be read.
class texturefailurelist final : public texturefailureclass {
  public:
    void unabletoopen(const std::string& path) override { paths.push_back(path); }
    std::vector<std::string> paths;
};

// A drawing read back: red, green, blue per pixel, bottom row first.
struct pictureclass {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    // Red, green and blue, 0 to 1, averaged over the pixels whose centres fall inside the
    // rectangle (pixel units, from the bottom left); the nearest pixel if none does.
    std::array<double, 3> average(double x0, double y0, double x1, double y1) const;
    // The largest channel anywhere in the rectangle, 0 to 255.
    int brightest(double x0, double y0, double x1, double y1) const;
};

// The panel images of the head-up display, and the pictures behind the space view.
inline const std::vector<std::string> panelimages = {"hud0.tga", "hud1.tga", "hud2.tga"};
inline const std::vector<std::string> backdropimages = {"effect4.tga", "effect5.tga", "planet0.tga",
                                                        "planet1.tga", "planet2.tga"};
// A fresh folder holding the game's art with the images named fully transparent (they draw
// nothing); empty on failure. The caller removes it.
std::filesystem::path artfolder(const std::vector<std::string>& blank);
// A 24-bit picture file (a screenshot), rows bottom first as a read-back.
bool readpicture(const std::filesystem::path& path, pictureclass& picture);

// The font image the bank draws with, as coverage 0 to 1 per texel, first row t = 0.
struct fontimageclass {
    int width = 0, height = 0;
    std::vector<float> alpha;
    float at(int s, int t) const { return alpha[static_cast<std::size_t>(t) * width + s]; }
};

class drawfixture : public ::testing::Test {
  protected:
    static constexpr int width = 1024, height = 768;
    static constexpr float hudz = -1.8498f;

    void SetUp() override;
    void TearDown() override;
    // True: the three panel images are drawn fully transparent.
    virtual bool plainpanels() const { return false; }
    // Images of the game's, by file name, that this test replaces: each is drawn fully transparent
    // unless writeimages writes it into the art folder's texture/ (plain colours, for drawings
    // whose colours and edges the test computes).
    virtual std::vector<std::string> ownimages() const { return {}; }
    virtual void writeimages(const std::filesystem::path& /*texture*/) const {}

    // One pass of the main loop with these keys held: one step of ms, then the frame's screenless
    // writes.
    void pass(std::initializer_list<int> keys, unsigned ms = 16);
    // Presses and releases each key in turn, a pass each.
    void tap(std::initializer_list<int> keys);

    // The frame's interface over a black space view or on the docked screen, by the world's
    // viewmode, in the frame's order, messages last; read back before the swap.
    pictureclass drawframe(const char* fpstext = "60");
    pictureclass readback();

    // Where a point of the head-up plane lands on the drawing, in pixels from the bottom left.
    static std::array<double, 2> project(double x, double y, double z = hudz);
    // The text of count glyph cells starting with the one centred at (x, y) on the head-up plane,
    // each read as the font glyph nearest to it (spaces where a cell is blank), trailing spaces
    // dropped. The text must be full-strength white glyphs over one shade (black, or a highlight).
    std::string readtext(const pictureclass& picture, double x, double y, int count = 12, double z = hudz);
    // The drawing compared with tests/ui-draw/reference/NAME.tga: fails when more than a small
    // share of pixels differ clearly. With CORVANE_UPDATE_REFERENCES set it writes the reference
    // instead. The picture drawn is always left in the build's ui-draw folder for a look.
    void expectreference(const pictureclass& picture, const std::string& name);
    // Leaves the drawing in the build's ui-draw folder.
    static void keep(const pictureclass& picture, const std::string& name);

    scriptedkeyboardclass keyboard;
    silentsoundeventsclass sound;
    nolinksendclass link;
    std::unique_ptr<gameclass> game;
    texturefailurelist failures;
    std::unique_ptr<glcontextclass> context;
    std::unique_ptr<texturebankclass> bank;
    fontimageclass font;
    std::filesystem::path before;
    std::filesystem::path plainfolder; // the art folder with images replaced, when any are

    calcclass& world() { return game->world; }
    shipclass& player() { return *game->world.player; }
};
