// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame's drawing: back to front and without a depth test, the order alone decides what covers
// what. In the space view: star field, planets with their clouds, the other ships' exhaust, then
// their hulls, then their shield ripples, the player's ship, projectiles, explosions, the docked
// label, the console line, the head-up display and the target marker; in the docked view a black
// cover and the dock menu; the messages over both. The order and every write to the world come from
// walkframe (client/render/view/frameview.h); this class draws what it is handed.
//
// The client's frame is: clear the buffers, drawscene, swap. drawscene makes the frame's writes to
// the world itself, so a drawn frame does not also call the game's screenless frame (the ripples'
// random draws would be made twice). Entry and exit state: the shared drawing state of drawstate.h.
#include "client/render/quadbatch.h"
#include "client/render/view/frameview.h"

#include <cstdint>
#include <memory>
#include <vector>

class renderpartsclass;
class spheremeshclass;
class texturebankclass;

class displayclass final : public framepainterclass {
  public:
    // The world, the bank and the overlay (head-up display, console line, dock menu, messages)
    // outlive the display.
    displayclass(calcclass& world, texturebankclass& bank, frameoverlayclass& overlay);
    ~displayclass() override;

    // One frame into the current GL context, writes to the world included.
    void drawscene();
    // Draws what is held back to be drawn together (see below); drawscene does so itself before
    // it returns, and a test that calls the parts one by one calls it.
    void flushall();

    void beginspaceview(const cameraclass& camera) override;
    void drawstarfield(const cameraclass& camera) override;
    void drawplanet(const planetclass& planet, const cameraclass& camera) override;
    void drawparticles(const shipclass& ship) override;
    void drawshipbody(const shipclass& ship) override;
    void drawripple(const shipclass& ship, const shealdrippleclass& ripple,
                    const rippleshade& shade) override;
    void drawprojectile(const projectileclass& projectile) override;
    void drawexplosion(const explosioneffectclass& effect) override;
    void drawtargetbracket(const targetclass& target) override;
    void drawtargetpointer(const targetclass& target) override;
    void drawdockedcover() override;

  private:
    // Small quads of one texture and blending are drawn together (quadbatch.h): they wait in
    // pending until a quad of another style or any other drawing comes.
    struct quadstyle {
        // off; (SRC_ALPHA, 1 - SRC_ALPHA); (1, 1); (SRC_ALPHA, 1)
        enum blending { none, alpha, additive, alphaadditive };
        int set = 0, index = 0;
        blending blend = none;
        bool alphatest = true;
        bool operator==(const quadstyle&) const = default;
    };
    void queuequad(const quadstyle& style, double x, double y, double angle, double w, double h,
                   const float* texcoords, const float* rgba);
    void flushquads();
    // Bodies are held back and drawn in layers of ships whose hulls cannot meet (see display.cpp).
    void flushbodies();
    void drawhull(const shipclass& ship);
    void drawlightmap(const shipclass& ship);
    // Ripples drawn one after another share their GL state; endripples puts it back before
    // anything else is drawn.
    void beginripples();
    void endripples();
    // A textured sphere as gluSphere(radius, divisions, divisions) draws it in the colour rgba,
    // from a mesh made the first time that sphere is drawn (spheremesh.h). The colour array must
    // be on.
    void drawsphere(double radius, int divisions, const float* rgba);
    // The software renderer keeps what a frame draws until the frame is shown: 16 KB of drawing
    // state for each draw after a change of blending or texture, and a sphere's triangles. A
    // frame of thousands of ships heaped where they spawn, every shot hitting them all, would hold
    // hundreds of MB; so such a frame goes to the renderer in parts of about mostheldbytes, which
    // it draws and frees, holding at most two at once (renderparts.h). The picture is the same.
    // Quads are not counted: a frame's batches of them stay small.
    void held(long bytes);
    // The star field and the planets fill most of the screen. In a battle they go to the renderer
    // as a part of their own before the first ship, so it draws them while the ships are laid out;
    // that costs the renderer a store and a reload of the whole screen, which pays once the view
    // holds about backdropshareships ships, and so it is done when the last frame drew that many.
    void sendbackdrop();
    static constexpr std::size_t backdropshareships = 24;
    bool backdroptosend = false; // the space view began and no ship was drawn yet
    std::size_t shipsthisframe = 0, shipslastframe = 0;
    static constexpr long mostheldbytes = 1L << 20, drawbytes = 16384, spheretrianglebytes = 40;
    long heldbytes = 0;
    std::unique_ptr<renderpartsclass> parts;
    class overlayinorder;

    static constexpr std::size_t keptspheres = 8;
    std::vector<std::unique_ptr<spheremeshclass>> spheres;
    bool inripples = false;
    std::vector<const shipclass*> pendingbodies;
    std::vector<std::vector<uint32_t>> bodycells; // the grid of flushbodies, kept from frame to frame
    std::vector<uint32_t> bodylayers, bodyorder;
    quadbatchclass pending;
    quadstyle pendingstyle;
    calcclass& world;
    texturebankclass& bank;
    frameoverlayclass& overlay;
};

// Where the off-screen pointer sits on its plane (z = -1.8) for a target at bearing a (0 to 360):
// on the edge of a rectangle 1.84 wide and 1.38 high, walking counter-clockwise from the top centre.
void targetpointerposition(double a, double& x, double& y);
