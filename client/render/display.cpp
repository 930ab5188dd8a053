// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/display.h"

#include "client/render/quadbatch.h"
#include "client/render/renderparts.h"
#include "client/render/spheremesh.h"
#include "client/render/texturebank.h"
#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/explosion.h"
#include "client/sim/particlestream.h"
#include "client/sim/projectile.h"
#include "client/sim/shealddisplay.h"
#include "client/sim/target.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double degrees = 3.14159265358979323846 / 180;

// A quad over the whole view at z = -18, texture (0, 0) at its top-left.
void coverview() {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-12, 10, 0);
    glTexCoord2f(1, 0);
    glVertex3f(12, 10, 0);
    glTexCoord2f(1, 1);
    glVertex3f(12, -10, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-12, -10, 0);
    glEnd();
}

// Vertex set 0 holds one quad per hull model.
void checkmodel(int model, const char* what) {
    if (model < 0 || model >= shipdatabaseclass::modelcount) {
        std::fprintf(stderr, "display: %s of hull model %d, which has no quad\n", what, model);
        std::abort();
    }
}

} // namespace

// The interface's parts come after the bodies held back before them.
class displayclass::overlayinorder final : public frameoverlayclass {
  public:
    overlayinorder(displayclass& display, frameoverlayclass& overlay) : display(display), overlay(overlay) {}
    void drawdockedlabel() override {
        display.flushall();
        overlay.drawdockedlabel();
    }
    void drawconsoleline() override {
        display.flushall();
        overlay.drawconsoleline();
    }
    void drawhud() override {
        display.flushall();
        overlay.drawhud();
    }
    void drawdockmenu() override {
        display.flushall();
        overlay.drawdockmenu();
    }
    void drawmessages() override {
        display.flushall();
        overlay.drawmessages();
    }

  private:
    displayclass& display;
    frameoverlayclass& overlay;
};

displayclass::displayclass(calcclass& world, texturebankclass& bank, frameoverlayclass& overlay)
    : parts(std::make_unique<renderpartsclass>()), world(world), bank(bank), overlay(overlay) {}

displayclass::~displayclass() = default;

void displayclass::drawscene() {
    // The last frame was drawn whole before it was shown.
    heldbytes = 0;
    parts->beginframe();
    shipslastframe = shipsthisframe;
    shipsthisframe = 0;
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
    glPushMatrix();
    overlayinorder inorder(*this, overlay);
    walkframe(world, *this, inorder);
    flushall();
    glPopMatrix();
}

void displayclass::beginspaceview(const cameraclass& camera) {
    flushall();
    backdroptosend = true;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_ALWAYS);
    glLoadIdentity();
    glTranslated(-camera.x, -camera.y, camera.z);
}

void displayclass::drawstarfield(const cameraclass& camera) {
    flushall();
    bank.bindtexture(textureset::effect, 4, false);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0, 0, -18);
    // One image width per 40 units the camera moves. The texture matrix is pushed rather than
    // translated back, so no rounding builds up in it over a long game.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glTranslated(camera.x / 40, -camera.y / 40, 0);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_ALPHA_TEST);
    coverview();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_ALPHA_TEST);
    glPopMatrix();
}

void displayclass::drawplanet(const planetclass& planet, const cameraclass& camera) {
    flushall();
    if (!planetinview(planet, camera))
        return;
    bank.bindtexture(textureset::planet, planet.texture, false);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glPushMatrix();
    glTranslated(planet.x, planet.y, 0);
    glRotatef(90, 1, 0, 0);
    glEnable(GL_CULL_FACE);
    glRotated(planet.angle, 0, 0, 1);
    glEnableClientState(GL_COLOR_ARRAY);
    glShadeModel(GL_FLAT);
    const float ground[4] = {1, 1, 1, 1};
    drawsphere(planet.radius, 30, ground);
    // The clouds turn 2.5 times as fast as the ground.
    bank.bindtexture(textureset::effect, 5, false);
    glRotated(planet.angle * 1.5, 0, 0, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float clouds[4] = {1, 1, 1, 0.45f};
    glDisable(GL_ALPHA_TEST);
    drawsphere(planet.radius * 1.01, 30, clouds);
    glShadeModel(GL_SMOOTH);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_ALPHA_TEST);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glPopMatrix();
}

void displayclass::drawsphere(double radius, int divisions, const float* rgba) {
    auto same = [&](const std::unique_ptr<spheremeshclass>& s) {
        return s->radius == radius && s->slices == divisions;
    };
    auto at = std::find_if(spheres.begin(), spheres.end(), same);
    if (at == spheres.end()) {
        // A few radii serve every frame (the hulls' shields, the planet and its clouds); should
        // more come, the one made first goes, so the meshes kept stay few.
        if (spheres.size() == keptspheres)
            spheres.erase(spheres.begin());
        spheres.push_back(std::make_unique<spheremeshclass>(radius, divisions, divisions));
        at = spheres.end() - 1;
    }
    (*at)->draw(rgba);
    bank.forgetgeometry();
    held(drawbytes + spheretrianglebytes * divisions * divisions);
}

void displayclass::held(long bytes) {
    heldbytes += bytes;
    if (heldbytes < mostheldbytes)
        return;
    parts->endpart();
    heldbytes = 0;
}

void displayclass::queuequad(const quadstyle& style, double x, double y, double angle, double w, double h,
                             const float* texcoords, const float* rgba) {
    if (!pending.empty() && !(style == pendingstyle))
        flushquads();
    pendingstyle = style;
    pending.add(x, y, angle, w, h, texcoords, rgba);
}

void displayclass::flushquads() {
    if (pending.empty())
        return;
    endripples();
    switch (pendingstyle.blend) {
    case quadstyle::none:
        break;
    case quadstyle::alpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case quadstyle::additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case quadstyle::alphaadditive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    }
    if (!pendingstyle.alphatest)
        glDisable(GL_ALPHA_TEST);
    bank.bindtexture(pendingstyle.set, pendingstyle.index, true);
    held(drawbytes);
    pending.draw(bank);
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
}

void displayclass::flushall() {
    flushquads();
    flushbodies();
    endripples();
}

// Each particle is one quad of its own half-size, turned by its heading and rotation offset, in its
// colour, blended without the alpha test; the particles of every ship in a row go into one batch.
void displayclass::drawparticles(const shipclass& ship) {
    sendbackdrop();
    flushbodies();
    const particlestreamclass& stream = *ship.exhaust;
    const double sx = ship.movement->x, sy = ship.movement->y;
    const float* wholeimage = bank.geometry.texcoords(0);
    for (const particleclass& p : stream.particles) {
        // The particle's colour and image were written by the walk that aged it.
        const quadstyle style{textureset::particle, p.image,
                              stream.additive ? quadstyle::alphaadditive : quadstyle::alpha, false};
        queuequad(style, p.movement.x + sx, p.movement.y + sy, p.movement.heading + p.rotationoffset, p.size,
                  p.size, wholeimage, p.colournow);
    }
}

void displayclass::drawshipbody(const shipclass& ship) {
    sendbackdrop();
    checkmodel(ship.model, "a ship");
    pendingbodies.push_back(&ship);
    ++shipsthisframe;
}

void displayclass::sendbackdrop() {
    if (!backdroptosend)
        return;
    backdroptosend = false;
    if (shipslastframe < backdropshareships)
        return;
    parts->endpart();
    heldbytes = 0;
}

namespace {

// Whether two hulls may cover a common pixel: each quad lies within the circle of its half
// diagonal, and a small margin keeps the rasteriser's edge pixels inside.
bool hullsmeet(const shipclass& a, const shipclass& b, const quadgeometryclass& geometry) {
    auto radius = [&](int model) {
        const float* corner = geometry.vertices(0) + 12 * model + 3; // (+w, +h)
        return std::hypot(double(corner[0]), double(corner[1]));
    };
    const double reach = radius(a.model) + radius(b.model) + 0.01;
    const double dx = a.movement->x - b.movement->x, dy = a.movement->y - b.movement->y;
    return dx * dx + dy * dy < reach * reach;
}

} // namespace

// A ship's body is its hull, blended by its alpha, and then its light map added on top. Switching
// the blend function or the texture between two draws makes the software renderer copy its whole
// drawing state, which costs more than the drawing; so the bodies are drawn in layers. A ship's
// layer is one above the highest layer of the earlier ships whose hulls it meets (0 when it meets
// none), and layer by layer all the hulls and then all the light maps are drawn. Ships of one
// layer cover no common pixel, and two ships that do are drawn in their order, so every pixel gets
// the same draws in the same order and the picture is the same.
void displayclass::flushbodies() {
    const std::size_t n = pendingbodies.size();
    if (n == 0)
        return;
    // The earlier ships a hull may meet are found in a grid of cells at least as wide as the reach
    // of two hulls, at most 64 to a side.
    double reach = 0;
    for (int model = 0; model < shipdatabaseclass::modelcount; ++model) {
        const float* corner = bank.geometry.vertices(0) + 12 * model + 3;
        reach = std::max(reach, 2 * std::hypot(double(corner[0]), double(corner[1])) + 0.01);
    }
    double left = pendingbodies[0]->movement->x, bottom = pendingbodies[0]->movement->y;
    double right = left, top = bottom;
    for (const shipclass* ship : pendingbodies) {
        left = std::min(left, ship->movement->x);
        right = std::max(right, ship->movement->x);
        bottom = std::min(bottom, ship->movement->y);
        top = std::max(top, ship->movement->y);
    }
    const double cell = std::max({reach, (right - left) / 63, (top - bottom) / 63});
    const int columns = int((right - left) / cell) + 1, rows = int((top - bottom) / cell) + 1;
    bodycells.resize(std::size_t(columns) * std::size_t(rows));
    for (auto& c : bodycells)
        c.clear();
    bodyorder.resize(n);
    std::vector<uint32_t>& layer = bodylayers;
    layer.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const shipclass& ship = *pendingbodies[i];
        const int cx = int((ship.movement->x - left) / cell), cy = int((ship.movement->y - bottom) / cell);
        for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, rows - 1); ++y)
            for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, columns - 1); ++x)
                for (uint32_t j : bodycells[std::size_t(y) * std::size_t(columns) + std::size_t(x)])
                    if (layer[j] + 1 > layer[i] && hullsmeet(ship, *pendingbodies[j], bank.geometry))
                        layer[i] = layer[j] + 1;
        bodycells[std::size_t(cy) * std::size_t(columns) + std::size_t(cx)].push_back(uint32_t(i));
        bodyorder[i] = uint32_t(i);
    }
    // By layer, and within a layer by hull model, each in the order the ships came.
    std::stable_sort(bodyorder.begin(), bodyorder.end(), [&](uint32_t a, uint32_t b) {
        return layer[a] != layer[b] ? layer[a] < layer[b] : pendingbodies[a]->model < pendingbodies[b]->model;
    });
    for (std::size_t first = 0; first < n;) {
        std::size_t end = first;
        while (end < n && layer[bodyorder[end]] == layer[bodyorder[first]])
            ++end;
        for (std::size_t k = first; k < end; ++k)
            drawhull(*pendingbodies[bodyorder[k]]);
        for (std::size_t k = first; k < end; ++k)
            drawlightmap(*pendingbodies[bodyorder[k]]);
        flushquads();
        first = end;
    }
    pendingbodies.clear();
}

// A ship's body: its hull quad in its colour, blended by alpha.
void displayclass::drawhull(const shipclass& ship) {
    const int m = ship.model;
    const float* size = bank.geometry.vertices(0) + 12 * m + 3;
    const float colour[4] = {float(ship.colour[0]), float(ship.colour[1]), float(ship.colour[2]),
                             float(ship.colour[3])};
    queuequad(quadstyle{textureset::ship, m, quadstyle::alpha, true}, ship.movement->x, ship.movement->y,
              ship.movement->heading, size[0], size[1], bank.geometry.texcoords(0), colour);
}

// Then the light map's quarters light the hull from above for headings up, left, down and right;
// between them two quarters share the light, added on top.
void displayclass::drawlightmap(const shipclass& ship) {
    const int m = ship.model;
    const float* size = bank.geometry.vertices(0) + 12 * m + 3;
    double h = ship.movement->heading;
    while (h > 360)
        h -= 360;
    while (h < 0)
        h += 360;
    const double c = std::cos(h * degrees) * 0.5, s = std::sin(h * degrees) * 0.5;
    auto quarter = [&](double weight, int texcoordset) {
        const float colour[4] = {float(weight), float(weight), float(weight), 1};
        queuequad(quadstyle{textureset::shiplightmap, m, quadstyle::additive, true}, ship.movement->x,
                  ship.movement->y, ship.movement->heading, size[0], size[1],
                  bank.geometry.texcoords(texcoordset), colour);
    };
    if (c > 0)
        quarter(c, 3);
    if (s > 0)
        quarter(s, 4);
    if (c < 0)
        quarter(-c, 5);
    if (s < 0)
        quarter(-s, 6);
}

// Ripples come one after another, so they share their state over their run; endripples puts the
// shared state back before anything else is drawn. Their colours come in an array, flat, as one
// colour per draw: the software renderer copies its whole drawing state for a draw that follows a
// new current colour, and an array of one colour, not interpolated, gives the very pixels of that
// current colour.
void displayclass::beginripples() {
    if (inripples)
        return;
    inripples = true;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_COLOR_ARRAY);
    glShadeModel(GL_FLAT);
    // The spheres are blended over the ships with their backs culled and the alpha test at 0.
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_CULL_FACE);
}

void displayclass::endripples() {
    if (!inripples)
        return;
    inripples = false;
    glDisable(GL_CULL_FACE);
    glAlphaFunc(GL_GREATER, 0.1f);
    glShadeModel(GL_SMOOTH);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

void displayclass::drawripple(const shipclass& ship, const shealdrippleclass& ripple,
                              const rippleshade& shade) {
    flushquads();
    flushbodies();
    beginripples();
    bank.bindtexture(textureset::sheald, 0, false);
    const double h = ship.movement->heading;
    const double stretch = shipcatalogue.stretch;
    glPushMatrix();
    glTranslated(ship.movement->x, ship.movement->y, 0);
    glRotatef(90, 0, 0, 1);
    glRotated(h, 0, 0, 1);
    glPushMatrix(); // the stretch is undone by popping it
    glScaled(stretch, 1, 1);
    glRotatef(90, 1, 0, 0);
    glRotated(ripple.impactangle - 270 - h, 0, 1, 0);
    // The ripple's shade was written by the walk.
    const float colour[4] = {float(shade.red), float(shade.green), float(shade.blue), float(shade.alpha)};
    // The ripple's pattern slides a third of the image over its life.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glTranslated(0, static_cast<double>(ripple.age) / ripple.duration / 3, 0);
    drawsphere(ripple.radius, 20, colour);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopMatrix();
}

void displayclass::drawprojectile(const projectileclass& p) {
    flushbodies();
    if (p.kind != 0) {
        std::fprintf(stderr, "display: a projectile of kind %d, which has no quad\n", int(p.kind));
        std::abort();
    }
    // No blending: the alpha test alone drops the shot once its colour has faded.
    const float* size = bank.geometry.vertices(3) + 12 * p.kind + 3;
    const float colour[4] = {float(p.colournow[0]), float(p.colournow[1]), float(p.colournow[2]),
                             float(p.colournow[3])};
    queuequad(quadstyle{textureset::projectile, 0, quadstyle::none, true}, p.movement->x, p.movement->y,
              p.movement->heading, size[0], size[1], bank.geometry.texcoords(0), colour);
}

// The flash grows from nothing to 1.44 units across over its life while fading from blue, blended
// without the alpha test; the flashes of a frame go into one batch.
void displayclass::drawexplosion(const explosioneffectclass& e) {
    flushbodies();
    const double b = static_cast<double>(e.age) / e.duration;
    const double half = double(bank.geometry.vertices(6)[3]) * 1.2 * b;
    const float colour[4] = {0, 0, 1, float(1 - b)};
    queuequad(quadstyle{textureset::effect, 0, quadstyle::alpha, false}, e.movement.x, e.movement.y, 0, half,
              half, bank.geometry.texcoords(0), colour);
}

void displayclass::drawtargetbracket(const targetclass& t) {
    flushall();
    const int m = t.targetmodel;
    checkmodel(m, "a target bracket");
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The bracket has the size of the target's hull.
    bank.selectgeometry(0, 0, false);
    bank.bindtexture(textureset::effect, 1, false);
    glLoadIdentity();
    glTranslated(t.targetx - t.ownx, t.targety - t.owny, static_cast<double>(world.cameraz) + 0.001);
    glRotated(t.targetheading, 0, 0, 1);
    bank.drawquad(m);
    // The walk selected the target's model in the catalogue.
    bank.selectgeometry(6, 0, false);
    bank.bindtexture(textureset::effect, 2, false);
    const double k = shipcatalogue.barscale;
    glRotatef(90, 0, 0, 1);
    glTranslated(0, shipcatalogue.baroffset, 0);
    if (t.targethull > 0) {
        glColor4f(1, 0, 0, 1);
        glPushMatrix();
        glScaled(t.targethull * k, 1, 1);
        bank.drawquad(1);
        glPopMatrix();
    }
    glTranslatef(0, 0.02f, 0);
    if (t.targetshield > 0) {
        glColor4f(0, 0, 1, 1);
        glScaled(t.targetshield * k, 1, 1);
        bank.drawquad(1);
    }
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
}

void targetpointerposition(double a, double& x, double& y) {
    constexpr double aspect = 1.33333333333333, perquarter = 0.0111111111111111;
    if (a < 45) {
        x = -(a * perquarter) * 1.38 * aspect;
        y = 0.69;
    } else if (a < 135) {
        x = -0.92;
        y = (0.5 - (a - 45) * perquarter) * 1.38;
    } else if (a < 225) {
        x = ((a - 135) * perquarter - 0.5) * 1.38 * aspect;
        y = -0.69;
    } else if (a < 315) {
        x = 0.92;
        y = ((a - 225) * perquarter - 0.5) * 1.38;
    } else {
        x = (0.5 - (a - 315) * perquarter) * 1.38 * aspect;
        y = 0.69;
    }
}

void displayclass::drawtargetpointer(const targetclass& t) {
    flushall();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLoadIdentity();
    glTranslatef(0, 0, -1.8f);
    const double a = bearing(t.ownx, t.owny, t.targetx, t.targety);
    double x = 0, y = 0;
    targetpointerposition(a, x, y);
    glTranslated(x, y, 0);
    bank.selectgeometry(6, 0, false);
    bank.bindtexture(textureset::effect, 3, false);
    glRotated(a, 0, 0, 1);
    bank.drawquad(2);
    glDisable(GL_BLEND);
}

void displayclass::drawdockedcover() {
    flushall();
    glLoadIdentity();
    glTranslatef(0, 0, -18);
    glDisable(GL_ALPHA_TEST);
    // Whatever texture is bound, multiplied by black it covers the view in black.
    glColor4f(0, 0, 0, 0);
    coverview();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_ALPHA_TEST);
}
