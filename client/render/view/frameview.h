// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a frame shows and in which order, without drawing it: the camera over the player's ship, the
// view-window test, and every write a frame makes to the world, made in the very order of the
// drawing (later simulation steps read them): which ships are on screen, the camera position each
// drawn ship remembers for its exhaust, the 10 ms floors of projectile, particle and ripple times,
// the blended colours, the ripples' random flicker and the loss of a target that no longer exists.
//
// walkframe visits the frame back to front and hands each visible thing to a painter. The GL
// display is one painter; the screenless frame (the runner, the tests) passes a painter that draws
// nothing, and the world ends the same either way.
class calcclass;
class shipclass;
class projectileclass;
class explosioneffectclass;
class planetclass;
class targetclass;
struct particleclass;
struct shealdrippleclass;

// The camera: over (x, y) at z = cameraz (-24 to -5), looking straight down, never turning.
struct cameraclass {
    double x = 0, y = 0;
    float z = -7;
    // The viewing distance of the view-window test.
    double distance() const { return -static_cast<double>(z); }
};

// Whether a point (dx, dy) from the camera lies in the view window at this distance: |dx| up to
// 0.58 and |dy| up to 0.46 times the distance, edges included.
bool inview(double dx, double dy, double distance);
// The same test on a planet's nearest edge.
bool planetinview(const planetclass& planet, const cameraclass& camera);

// A ripple's colour for this frame; red, green and blue flicker at random.
struct rippleshade {
    double red = 0, green = 0, blue = 0, alpha = 0;
};

// The drawing of each thing, called by walkframe in frame order; each call draws nothing by default.
class framepainterclass {
  public:
    virtual ~framepainterclass() = default;
    // The space view starts: world drawing uses this camera.
    virtual void beginspaceview(const cameraclass&) {}
    virtual void drawstarfield(const cameraclass&) {}
    // Planets are handed over whether in view or not: the painter skips them with planetinview.
    virtual void drawplanet(const planetclass&, const cameraclass&) {}
    // The layers of an on-screen ship: 0 its exhaust (life floors and colours already written),
    // 1 its body, 2 one shield ripple of it (floors written, catalogue selected for its model).
    virtual void drawparticles(const shipclass&) {}
    virtual void drawshipbody(const shipclass&) {}
    virtual void drawripple(const shipclass&, const shealdrippleclass&, const rippleshade&) {}
    // A projectile in view, its colournow written.
    virtual void drawprojectile(const projectileclass&) {}
    virtual void drawexplosion(const explosioneffectclass&) {}
    // The target marker: the bracket and bars over an on-screen target (catalogue selected for
    // targetmodel), or the pointer towards one off screen.
    virtual void drawtargetbracket(const targetclass&) {}
    virtual void drawtargetpointer(const targetclass&) {}
    // The docked screen's black cover.
    virtual void drawdockedcover() {}
};

// The interface's parts of a frame, drawn by the head-up, console, menu and message code. Any of
// them may write what the game reads later (the console's line becomes a message), so the
// screenless frame calls them too.
class frameoverlayclass {
  public:
    virtual ~frameoverlayclass() = default;
    virtual void drawdockedlabel() {}
    virtual void drawconsoleline() {}
    virtual void drawhud() {}
    virtual void drawdockmenu() {}
    virtual void drawmessages() {}
};

// One frame: the space view or the docked view by viewmode, then the messages over both.
void walkframe(calcclass& world, framepainterclass& painter, frameoverlayclass& overlay);

// The steps of the walk, each with its writes; walkframe is made of them.
cameraclass spacecamera(const calcclass& world);
// Layers 0 to 3 of a ship start here: false for an off-screen ship, else the camera is stored in
// the ship's lastviewx and lastviewy and the layer is drawn.
bool beginshiplayer(shipclass& ship, const cameraclass& camera);
// The floor of a particle's life to 10 ms and its colour for this frame.
void settleparticle(particleclass& particle);
// The floors of a ripple's duration (10 ms) and fade (0.01), and its colour with three draws of
// random(100).
rippleshade settleripple(shealdrippleclass& ripple);
// The floor of a projectile's lifetime (10 ms) and its colour for this frame.
void settleprojectile(projectileclass& projectile);
