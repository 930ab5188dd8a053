// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/view/frameview.h"

#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/particlestream.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/shealddisplay.h"
#include "client/sim/target.h"
#include "common/random.h"

#include <cmath>

namespace {

// Walks one frame from the far background to the interface, settling the world's per-frame values
// just before the painter receives each thing. walkframe picks the view; in space, one camera
// taken from the player's movement serves every layer. The other ships' onscreen flags are written
// in the first pass over them, and the later passes and the target marker rely on those flags.
// Because floors, colours and random draws are written back or consumed along the way, changing
// the order of calls changes the world as well as the picture.
void drawspaceview(calcclass& world, framepainterclass& painter, frameoverlayclass& overlay);
void targetmarker(calcclass& world, framepainterclass& painter);

} // namespace

// The distance must be above zero, since both offsets are divided by it. At distance 10 an offset
// of (5, 4) gives 0.5 and 0.4 and is in view, while (6, 0) gives 0.6 and is not.
bool inview(double dx, double dy, double distance) {
    return std::fabs(dx) / distance <= 0.58 && std::fabs(dy) / distance <= 0.46;
}

// Taking off the radius lets a planet count while its centre is outside: at distance 10, a centre
// 7 away in x with radius 2 gives 0.5. With the camera above the planet the value turns negative
// and still passes.
bool planetinview(const planetclass& planet, const cameraclass& camera) {
    const double distance = camera.distance();
    return (std::fabs(planet.x - camera.x) - planet.radius) / distance <= 0.58 &&
           (std::fabs(planet.y - camera.y) - planet.radius) / distance <= 0.46;
}

cameraclass spacecamera(const calcclass& world) {
    const movementclass& m = *world.player->movement;
    return {m.x, m.y, world.cameraz};
}

// An off-screen ship keeps the camera position of the last frame in which it was drawn.
bool beginshiplayer(shipclass& ship, const cameraclass& camera) {
    if (!ship.onscreen)
        return false;
    ship.lastviewx = camera.x;
    ship.lastviewy = camera.y;
    return true;
}

void settleparticle(particleclass& p) {
    // The floor is stored in the particle and also keeps the division below from meeting zero.
    if (p.life < 10)
        p.life = 10;
    // An age of 25 in a life of 100 with a phaseoffset of 0.25 gives d = 0.5, an even mix of both
    // colours. Nothing clamps d, so an offset can carry the mix beyond the end colour.
    const float d = static_cast<float>(p.age) / static_cast<float>(p.life) + p.phaseoffset;
    for (int i = 0; i < 4; ++i)
        p.colournow[i] = (1 - d) * p.startcolour[i] + d * p.endcolour[i];
}

rippleshade settleripple(shealdrippleclass& r) {
    if (r.duration < 10)
        r.duration = 10;
    // fade divides in both branches below, so its floor must come first.
    if (r.fade < 0.01)
        r.fade = 0.01;
    rippleshade shade;
    const double life = static_cast<double>(r.age) / r.duration;
    // With a fade of 1 and a duration of 100, ages 25 and 75 both give an alpha of 0.25.
    if (r.age < r.duration / 2)
        shade.alpha = 1 - (1 - life) / r.fade;
    else
        shade.alpha = 1 - life / r.fade;
    // Each draw is a statement of its own, which fixes the order red, green, blue in the random
    // sequence.
    const int red = random(100);
    const int green = random(100);
    const int blue = random(100);
    shade.red = red * 0.01;
    shade.green = green * 0.01;
    shade.blue = blue * 0.01;
    return shade;
}

void settleprojectile(projectileclass& p) {
    if (p.lifetime < 10)
        p.lifetime = 10;
    const double e = static_cast<double>(p.age) / p.lifetime + p.colourshift;
    for (int i = 0; i < 4; ++i)
        p.colournow[i] = (1 - e) * p.startcolour[i] + e * p.endcolour[i];
}

// In a viewmode other than these two only the messages are drawn.
void walkframe(calcclass& world, framepainterclass& painter, frameoverlayclass& overlay) {
    if (world.viewmode == spaceview) {
        drawspaceview(world, painter, overlay);
    } else if (world.viewmode == dockedview) {
        painter.drawdockedcover();
        overlay.drawdockmenu();
    }
    overlay.drawmessages();
}

namespace {

void particles(shipclass& ship, const cameraclass& camera, framepainterclass& painter) {
    if (!beginshiplayer(ship, camera))
        return;
    // Only an on-screen ship gets here, so the particles of the others keep their life and colours
    // as they were.
    for (particleclass& p : ship.exhaust->particles)
        settleparticle(p);
    painter.drawparticles(ship);
}

void body(shipclass& ship, const cameraclass& camera, framepainterclass& painter) {
    if (beginshiplayer(ship, camera))
        painter.drawshipbody(ship);
}

void ripples(shipclass& ship, const cameraclass& camera, framepainterclass& painter) {
    if (!beginshiplayer(ship, camera))
        return;
    for (auto& slot : ship.shielddisplay->slots) {
        if (!slot)
            continue;
        // The selection is state shared through the catalogue, so it is made anew for each slot's
        // model before the ripple is drawn.
        shipcatalogue.selectmodel(slot->model);
        const rippleshade shade = settleripple(*slot);
        painter.drawripple(ship, *slot, shade);
    }
}

void drawspaceview(calcclass& world, framepainterclass& painter, frameoverlayclass& overlay) {
    const cameraclass camera = spacecamera(world);
    painter.beginspaceview(camera);
    painter.drawstarfield(camera);
    for (const planetclass& planet : world.planets)
        painter.drawplanet(planet, camera);
    for (const auto& ship : world.others) {
        const movementclass& m = *ship->movement;
        // This must precede the layers below, as beginshiplayer tests the flag in each of them.
        ship->onscreen = inview(m.x - camera.x, m.y - camera.y, camera.distance());
        particles(*ship, camera, painter);
    }
    // Bodies wait until every other ship's exhaust is drawn, and ripples until every body is, so
    // no ship's exhaust covers another's hull.
    for (const auto& ship : world.others)
        body(*ship, camera, painter);
    for (const auto& ship : world.others)
        ripples(*ship, camera, painter);
    // Layer 3 draws nothing but still takes the camera.
    shipclass& player = *world.player;
    // The player's onscreen flag is not computed here; its layers go by the value it already
    // holds.
    particles(player, camera, painter);
    body(player, camera, painter);
    ripples(player, camera, painter);
    beginshiplayer(player, camera);
    for (const auto& p : world.projectiles->list) {
        // Settling comes before the view test, so projectiles out of view get their floor and
        // colour too.
        settleprojectile(*p);
        const movementclass& m = *p->movement;
        if (inview(m.x - camera.x, m.y - camera.y, camera.distance()))
            painter.drawprojectile(*p);
    }
    for (const auto& ship : world.others)
        beginshiplayer(*ship, camera);
    for (const auto& effect : world.explosions.effects)
        painter.drawexplosion(*effect);
    overlay.drawdockedlabel();
    overlay.drawconsoleline();
    overlay.drawhud();
    targetmarker(world, painter);
}

void targetmarker(calcclass& world, framepainterclass& painter) {
    targetclass& target = *world.target;
    if (!target.hastarget)
        return;
    // The target is held by id and looked up each frame, so a ship that has left the registry ends
    // the targeting here.
    const shipclass* ship = world.registry.find(target.targetid);
    if (ship == nullptr) {
        target.hastarget = false;
        return;
    }
    if (ship->onscreen) {
        shipcatalogue.selectmodel(target.targetmodel);
        painter.drawtargetbracket(target);
    } else {
        painter.drawtargetpointer(target);
    }
}

} // namespace
