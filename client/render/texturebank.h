// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texture bank: the client's eleven texture sets and their GL texture objects, each image read
// from disk the first time it is bound (texture_high/NAME when that file exists, else
// texture/NAME, chosen per file), and the quad geometry selected as GL's client arrays. Binding and
// selection are skipped when nothing changes, so nobody else may bind textures or set array
// pointers behind the bank's back.
//
// Sets, by number: 0 ship%i (17), 1 hud%i (10), 2 txt%i (1), 3 projectile%i (10), 4 particle%i (10),
// 5 sheald%i (2), 6 effect%i (10), 7 planet%i (3), 8 shiplightmap%i (12), 9 shipholemap%i (12),
// 10 shipdamagemap%i (12); the count is how many images the set can hold. Effect images: 0
// explosion flash, 1 target bracket, 2 target bars, 3 off-screen pointer, 4 star field, 5 planet
// clouds, 6 dock-menu background, 7 log-on and loading background.
#include <array>
#include <cstdint>
#include <string>

#include "client/render/quadgeometry.h"
#include "client/render/tgadecode.h"

// What happens when an image cannot be read.
class texturefailureclass {
  public:
    virtual ~texturefailureclass() = default;
    // path is the file tried last, e.g. "texture/effect7.tga".
    virtual void unabletoopen(const std::string& path) = 0;
};

// The game's answer: a box with the path, caption "Unable to open texture file:", and once it is
// closed the program ends with exit code 0.
class textureboxclass final : public texturefailureclass {
  public:
    [[noreturn]] void unabletoopen(const std::string& path) override;
};

namespace textureset {
inline constexpr int ship = 0, hud = 1, text = 2, projectile = 3, particle = 4, sheald = 5, effect = 6,
                     planet = 7, shiplightmap = 8, shipholemap = 9, shipdamagemap = 10;
inline constexpr int count = 11;
} // namespace textureset

class texturebankclass {
  public:
    static constexpr int maxindex = 17; // loaded flags per set
    static constexpr uint32_t none = 65535;

    // failure must outlive the bank. No GL call is made until setup.
    explicit texturebankclass(texturefailureclass& failure);

    // Once, with the GL context current: creates every texture object with its filters and wrap,
    // and sets the GL_MODULATE texture environment. The geometry tables exist from construction.
    void setup();

    // Makes texture (set, index) the bound GL_TEXTURE_2D, reading its image first if it has none
    // yet. Binding the current pair again only binds when force is true.
    void bindtexture(int set, int index, bool force);
    // Makes the two sets GL's vertex and texture-coordinate arrays; vertex set 5 leaves the vertex
    // array as it was. Selecting the current pair again does nothing unless force is true.
    void selectgeometry(int vertexset, int texcoordset, bool force);
    // Someone set the array pointers to arrays of their own: the next selectgeometry sets them again.
    void forgetgeometry() { currentvertexset = currenttexcoordset = none; }
    // Rewrites the particle quad (vertex set 4, quad 0): half-height a, half-width b.
    void setquad(double a, double b, int quadnumber) { geometry.setquad(a, b, quadnumber); }
    // glDrawElements of quad j of the current arrays as a four-index triangle strip.
    void drawquad(int j) const;

    // The image file name of (set, index), e.g. "ship3.tga".
    static std::string filename(int set, int index);
    // How many texture objects the set has.
    static int texturecount(int set);

    bool loaded(int set, int index) const {
        return loadedflags[static_cast<std::size_t>(set * maxindex + index)] != 0;
    }
    // The GL name of (set, index); 0 before setup.
    unsigned texturename(int set, int index) const;

    quadgeometryclass geometry;

  private:
    void loadtexture(int set, int index);

    tgaimage image; // the reader's working record, reused for every file
    uint32_t currentvertexset = none, currenttexcoordset = none;
    uint32_t currentset = none, currentindex = none;
    std::array<uint8_t, textureset::count * maxindex> loadedflags{};
    std::array<std::array<unsigned, maxindex>, textureset::count> names{};
    texturefailureclass& failure;
};
