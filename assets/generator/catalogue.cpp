// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/catalogue.h"

#include "assets/generator/effects.h"
#include "assets/generator/font.h"
#include "assets/generator/panels.h"
#include "assets/generator/planets.h"
#include "assets/generator/quantise.h"
#include "assets/generator/ships.h"
#include "assets/generator/space.h"
#include "assets/generator/tgawriter.h"

namespace art {

namespace {

// Pairs each output picture with a closure that paints it and writes it as a TGA. Building the
// list draws nothing: the painting runs when an entry's make is called, with the path its caller
// chooses. The small helpers each fix a pixel type and depth, so picking a helper settles how a
// picture is stored.
const char* const tag = "Corvane art";

// Hull pictures are twice as tall as wide, like their quads; the cruiser's quad is twice the
// fighters', and so is its picture.
int hullwidth(int model) {
    // Model 3 gets a 256 x 512 hull in "texture" and 512 x 1024 in "texture_high"; the others get
    // 128 x 256 and 256 x 512.
    return model == 3 ? 256 : 128;
}

void rgba(const std::string& path, const imageclass& image, const std::string& id = "") {
    writetga(path, bytesimage::from(image), tgatype::truecolourrle, 32, id);
}

void rgbaraw(const std::string& path, const imageclass& image) {
    writetga(path, bytesimage::from(image), tgatype::truecolour, 32);
}

void rgb24(const std::string& path, const imageclass& image) {
    writetga(path, bytesimage::from(image), tgatype::truecolour, 24);
}

} // namespace

std::vector<artfile> catalogue() {
    std::vector<artfile> files;
    auto add = [&](std::string folder, std::string name, std::function<void(const std::string&)> make) {
        files.push_back({std::move(folder), std::move(name), std::move(make)});
    };
    for (int m = 0; m < 4; ++m) {
        std::string n = std::to_string(m);
        int w = hullwidth(m);
        // m and w are captured by value because the closure runs after this loop has ended.
        add("texture", "ship" + n + ".tga",
            [m, w](const std::string& p) { rgba(p, drawhull(shipmodel(m), w, 2 * w), tag); });
        add("texture_high", "ship" + n + ".tga",
            [m, w](const std::string& p) { rgba(p, drawhull(shipmodel(m), 2 * w, 4 * w), tag); });
        // The size passed is that of one quarter: drawlightmap doubles both sides, so w = 128
        // gives a 256 x 512 file. Its alpha is 1 everywhere, so 24 bits lose nothing.
        add("texture", "shiplightmap" + n + ".tga",
            [m, w](const std::string& p) { rgb24(p, drawlightmap(shipmodel(m), w, 2 * w)); });
    }
    add("texture", "hud0.tga", [](const std::string& p) { rgba(p, drawflightpanel(256)); });
    add("texture", "hud1.tga", [](const std::string& p) { rgba(p, drawsystemsend(64, 256)); });
    add("texture", "hud2.tga", [](const std::string& p) { rgba(p, drawsystemsmiddle(1024, 256)); });
    add("texture", "txt0.tga", [](const std::string& p) { rgba(p, drawfontimage(512, 256), tag); });
    // Painted afresh at twice the size, not enlarged. The cell margins keep their proportion: 4
    // texels of a 32-texel cell height above, 8 of 64 here.
    add("texture_high", "txt0.tga", [](const std::string& p) { rgba(p, drawfontimage(1024, 512), tag); });
    add("texture", "projectile0.tga", [](const std::string& p) { rgba(p, drawprojectile(64)); });
    add("texture", "particle0.tga", [](const std::string& p) { rgbaraw(p, drawparticle(64)); });
    add("texture", "sheald0.tga", [](const std::string& p) { rgba(p, drawsheald(256)); });
    add("texture", "effect0.tga", [](const std::string& p) { rgba(p, drawflash(256)); });
    // Twice as tall as wide, like the hull pictures, so the bracket's shape follows the hull's.
    add("texture", "effect1.tga", [](const std::string& p) { rgba(p, drawbracket(128, 256)); });
    add("texture", "effect2.tga", [](const std::string& p) { rgbaraw(p, drawbar(64, 32)); });
    add("texture", "effect3.tga", [](const std::string& p) { rgba(p, drawpointer(128)); });
    // A colour-mapped file needs a palette, so the painted star field goes through quantise before
    // it is written.
    add("texture", "effect4.tga", [](const std::string& p) {
        writetga(p, quantise(bytesimage::from(drawstarfield(1024))), tgatype::colourmappedrle, tag);
    });
    add("texture", "effect6.tga", [](const std::string& p) { rgba(p, drawhighlight(512, 64)); });
    add("texture", "effect7.tga", [](const std::string& p) { rgb24(p, drawlogon(1024)); });
    // The planets and their clouds twice as fine again in the high-resolution folder: close up, the
    // planet is drawn some 1500 pixels across on a 768-line screen, and 2000 on a 1080-line one.
    for (int scale : {1, 2}) {
        const std::string folder = scale == 1 ? "texture" : "texture_high";
        // Scale 1 gives 1024 x 512 and scale 2 gives 2048 x 1024, under the same file names in
        // different folders.
        const int w = 1024 * scale, h = 512 * scale;
        add(folder, "planet0.tga", [w, h](const std::string& p) { rgb24(p, drawoceanworld(w, h)); });
        // Handed to writetga as drawn, with no quantise step here, unlike effect4.
        add(folder, "planet1.tga",
            [w, h](const std::string& p) { writetga(p, drawgasgiant(w, h), tgatype::colourmapped); });
        add(folder, "planet2.tga", [w, h](const std::string& p) { rgb24(p, drawdesertworld(w, h)); });
        // Keeps its alpha channel, unlike the planets. effect5 is added here, not beside the other
        // effects, because it comes in both sizes.
        add(folder, "effect5.tga", [w, h](const std::string& p) { rgba(p, drawclouds(w, h)); });
    }
    return files;
}

} // namespace art
