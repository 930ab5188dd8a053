// SPDX-License-Identifier: GPL-3.0-or-later
// A frame visits the world back to front and writes what later steps read: which ships are on
// screen, the camera each drawn ship keeps for its exhaust, the 10 ms floors, the blended colours,
// the ripples' random flicker and the loss of a vanished target.
#include "client/render/view/frameview.h"
#include "client/sim/calc.h"
#include "client/sim/particlestream.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/shealddisplay.h"
#include "client/sim/target.h"
#include "common/random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Everything a frame hands over, as one line each, in order.
class paintlog final : public framepainterclass, public frameoverlayclass {
  public:
    std::vector<std::string> lines;
    // Has to be set before the first ship is logged, since shipname() looks ships up through it.
    calcclass* world = nullptr;

    // Identifies a ship by address, not by id, so only the world's own objects get a name; a copy
    // would be logged as "?" and fail the comparison.
    std::string shipname(const shipclass& s) const {
        if (&s == world->playership())
            return "player";
        for (std::size_t i = 0; i < world->others.size(); ++i)
            if (&world->others[i] == &s)
                return "ship" + std::to_string(i);
        return "?";
    }
    void beginspaceview(const cameraclass& c) override {
        // std::to_string prints six decimals, which is why expected camera lines read like
        // -7.000000.
        lines.push_back("camera " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
                        std::to_string(c.z));
    }
    void drawstarfield(const cameraclass&) override { lines.push_back("stars"); }
    void drawplanet(const planetclass&, const cameraclass&) override { lines.push_back("planet"); }
    void drawparticles(const shipclass& s) override { lines.push_back("exhaust " + shipname(s)); }
    void drawshipbody(const shipclass& s) override { lines.push_back("body " + shipname(s)); }
    void drawripple(const shipclass& s, const shealdrippleclass&, const rippleshade&) override {
        lines.push_back("ripple " + shipname(s));
    }
    void drawprojectile(const projectileclass&) override { lines.push_back("projectile"); }
    void drawexplosion(const explosioneffectclass&) override { lines.push_back("explosion"); }
    void drawtargetbracket(const targetclass&) override { lines.push_back("bracket"); }
    void drawtargetpointer(const targetclass&) override { lines.push_back("pointer"); }
    void drawdockedcover() override { lines.push_back("cover"); }
    void drawdockedlabel() override { lines.push_back("docked label"); }
    void drawconsoleline() override { lines.push_back("console"); }
    void drawhud() override { lines.push_back("hud"); }
    void drawdockmenu() override { lines.push_back("menu"); }
    void drawmessages() override { lines.push_back("messages"); }
};

class FrameView : public ::testing::Test {
  protected:
    // A fixed seed makes every run draw the same random numbers. The members already exist when
    // this body runs, so the log can take the world's address.
    FrameView() {
        randomsource.reseed(1);
        log.world = &world;
    }
    // Returns the world's own element. Tests keep such references while spawning more ships, so
    // the container must leave its elements in place.
    shipclass& spawn(double x, double y) {
        world.spawnship();
        shipclass& s = world.others[world.others.size() - 1];
        s.movement->x = x;
        s.movement->y = y;
        return s;
    }
    void addprojectile(double x, double y) {
        world.projectiles->add(std::make_unique<projectileclass>(0, 50, x, y, 0, 0, 0, 0, world.sound));
    }
    // The log serves as both painter and overlay, so calls from the two interfaces land in one
    // list and their relative order can be checked.
    void frame() { walkframe(world, log, log); }

    // Declared before world, which is constructed with these three, so they are built earlier and
    // destroyed later than it.
    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world{sound, messages, dockmenu};
    paintlog log;
};

TEST_F(FrameView, DrawsBackToFrontWithAllExhaustUnderAllHullsAndAllShieldsOverThem) {
    world.player->movement->x = 1;
    world.player->movement->y = 2;
    spawn(1, 2);
    spawn(2, 2);
    // Only the second ship gets a ripple, so the expected list also shows that a ship without one
    // produces no ripple line.
    world.others[1].shielddisplay->addripple(1, 100, 0, 0, 0);
    world.player->shielddisplay->addripple(1, 100, 0, 0, 0);
    addprojectile(1, 2);
    world.explosions.addexplosion(*world.player->movement, sound);
    world.target->hastarget = true;
    // The target is named by ship id, not by index. This ship is in view, so a bracket is expected
    // between the hud and the messages.
    world.target->targetid = world.others[0].shipid;
    frame();
    const std::vector<std::string> expected = {
        "camera 1.000000 2.000000 -7.000000",
        "stars",
        "planet",
        "exhaust ship0",
        "exhaust ship1",
        "body ship0",
        "body ship1",
        "ripple ship1",
        "exhaust player",
        "body player",
        "ripple player",
        "projectile",
        "explosion",
        "docked label",
        "console",
        "hud",
        "bracket",
        "messages",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST_F(FrameView, DockedViewShowsOnlyTheCoverTheMenuAndTheMessages) {
    shipclass& far = spawn(50, 0);
    // Deliberately stale: at x = 50 a space view would clear this flag, so finding it still set
    // proves that the visibility step did not run.
    far.onscreen = true;
    far.lastviewx = 7;
    world.viewmode = dockedview;
    frame();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"cover", "menu", "messages"}));
    EXPECT_TRUE(far.onscreen) << "keeps its last value while the space view is not drawn";
    EXPECT_EQ(far.lastviewx, 7);
}

TEST_F(FrameView, ShipAtTheEdgeOfTheViewIsDrawnAndOneFartherOutIsNot) {
    world.player->movement->x = 3;
    world.player->movement->y = -1;
    // The window reaches 0.58 times the camera distance sideways and 0.46 times up and down: 4.06
    // and 3.22 at distance 7. This ship sits exactly on the limit, which counts as inside; the
    // next two lie 1e-9 past it, one to the left and one below.
    shipclass& edge = spawn(3 + 0.58 * 7, -1);
    shipclass& beyond = spawn(3 - 0.58 * 7 - 1e-9, -1);
    shipclass& below = spawn(3, -1 - 0.46 * 7 - 1e-9);
    beyond.shielddisplay->addripple(1, 100, 0, 0, 0);
    frame();
    EXPECT_TRUE(edge.onscreen);
    // The stored camera is the player's position, 3 and -1, not the ship's own.
    EXPECT_EQ(edge.lastviewx, 3);
    EXPECT_EQ(edge.lastviewy, -1);
    for (shipclass* s : {&beyond, &below}) {
        EXPECT_FALSE(s->onscreen);
        EXPECT_EQ(s->lastviewx, 0) << "an off-screen ship keeps its last camera";
        EXPECT_EQ(s->lastviewy, 0);
    }
    // Neither the far ship's exhaust nor its shield is drawn, nor are their times touched.
    for (const std::string& line : log.lines)
        EXPECT_TRUE(line.find("ship1") == std::string::npos && line.find("ship2") == std::string::npos)
            << line;
    EXPECT_EQ(beyond.shielddisplay->slots[0]->age, 0);

    // Zoomed out to -24 the window grows with the distance.
    world.cameraz = -24;
    frame();
    EXPECT_TRUE(beyond.onscreen);
    EXPECT_TRUE(below.onscreen);
    // inview takes the offsets from the camera and a positive distance. Both limits are inclusive,
    // so the exact corner is in view.
    EXPECT_TRUE(inview(0.58 * 24, 0.46 * 24, 24));
    EXPECT_FALSE(inview(0.58 * 24 + 1e-9, 0, 24));
}

TEST_F(FrameView, PlanetReachingIntoTheViewCountsFromItsNearestEdge) {
    planetclass planet;
    // The centre is at 7.96 and the window ends at 4.06. Radius 4 brings the near edge to 3.96,
    // inside; radius 3.8 leaves it at 4.16, outside.
    planet.x = 0.58 * 7 + 3.9; // the centre is far outside the view window
    planet.y = 0;
    planet.radius = 4;
    EXPECT_TRUE(planetinview(planet, cameraclass{0, 0, -7}));
    planet.radius = 3.8;
    EXPECT_FALSE(planetinview(planet, cameraclass{0, 0, -7}));
    planet.x = 0;
    // The same test downwards, with a negative offset: the centre is 7.12 away and the limit is
    // 3.22, so radius 3.8 ends at 3.32 and radius 4 at 3.12.
    planet.y = -(0.46 * 7 + 3.9);
    EXPECT_FALSE(planetinview(planet, cameraclass{0, 0, -7}));
    planet.radius = 4;
    EXPECT_TRUE(planetinview(planet, cameraclass{0, 0, -7}));
}

TEST_F(FrameView, ProjectilesGetTheirFloorAndColourEvenOutOfView) {
    addprojectile(0, 0);
    addprojectile(40, 0);
    for (auto& p : world.projectiles->list) {
        // The floor must come before the blend. Raised to 10, the lifetime gives 2 / 10 plus the
        // shift of 0.1, so the colour goes 0.3 of the way from 1 to 0; the unraised 3 would give 2
        // / 3 plus the shift.
        p->lifetime = 3;
        p->age = 2;
        p->colourshift = 0.1;
        for (int i = 0; i < 4; ++i) {
            p->startcolour[i] = 1;
            p->endcolour[i] = 0;
        }
    }
    frame();
    for (auto& p : world.projectiles->list) {
        EXPECT_EQ(p->lifetime, 10u);
        EXPECT_DOUBLE_EQ(p->colournow[0], 1 - (0.2 + 0.1));
    }
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "projectile"), 1)
        << "only the one in view is drawn";
}

TEST_F(FrameView, ParticlesOfADrawnShipGetTheirFloorAndColour) {
    shipclass& s = spawn(0, 0);
    s.exhaust->particles.emplace_back();
    particleclass& p = s.exhaust->particles.front();
    // Raised to 10, this life puts age 5 halfway between the colours, at 0.5. Left at 4, the age
    // would already exceed the life.
    p.life = 4;
    p.age = 5;
    p.phaseoffset = 0;
    p.startcolour[1] = 0;
    p.endcolour[1] = 1;
    frame();
    EXPECT_EQ(p.life, 10);
    EXPECT_FLOAT_EQ(p.colournow[1], 0.5f);
}

TEST_F(FrameView, RipplesGetTheirFloorsAndThreeRandomDrawsEach) {
    // Both values lie under their floors: the fade of 0.001 is raised to 0.01 and the duration of
    // -5 to 10.
    world.player->shielddisplay->addripple(0.001, -5, 0, 0, 0);
    world.player->shielddisplay->addripple(1, 100, 0, 0, 0);
    world.player->shielddisplay->slots[1]->age = 25;
    randomsource.reseed(7);
    // Braced initialisers are evaluated left to right, so these are the draws in sequence. The
    // seventh, kept in after, shows below whether the frame used exactly six.
    const int draws[6] = {randomsource.draw() % 100, randomsource.draw() % 100, randomsource.draw() % 100,
                          randomsource.draw() % 100, randomsource.draw() % 100, randomsource.draw() % 100};
    const int after = randomsource.draw();
    randomsource.reseed(7);
    struct shades final : framepainterclass {
        std::vector<rippleshade> seen;
        void drawripple(const shipclass&, const shealdrippleclass&, const rippleshade& s) override {
            seen.push_back(s);
        }
    } painter;
    frameoverlayclass overlay;
    walkframe(world, painter, overlay);
    EXPECT_EQ(randomsource.draw(), after) << "six draws, no more";
    const shealdrippleclass& weak = *world.player->shielddisplay->slots[0];
    EXPECT_EQ(weak.duration, 10);
    EXPECT_DOUBLE_EQ(weak.fade, 0.01);
    ASSERT_EQ(painter.seen.size(), 2u);
    // The first ripple takes draws 0 to 2 as red, green and blue, the second draws 3 to 5. Each
    // draw modulo 100 is scaled by 0.01, giving 0 to 0.99.
    EXPECT_DOUBLE_EQ(painter.seen[0].red, draws[0] * 0.01);
    EXPECT_DOUBLE_EQ(painter.seen[0].green, draws[1] * 0.01);
    EXPECT_DOUBLE_EQ(painter.seen[0].blue, draws[2] * 0.01);
    EXPECT_DOUBLE_EQ(painter.seen[1].blue, draws[5] * 0.01);
    // Fade 1 rises from 0 to a half at half the duration, then falls back.
    EXPECT_DOUBLE_EQ(painter.seen[1].alpha, 1 - (1 - 0.25));
    world.player->shielddisplay->slots[1]->age = 50;
    walkframe(world, painter, overlay);
    // Each walk adds two shades with the weak ripple first, so the strong one is found at indexes
    // 1, 3 and 5.
    EXPECT_DOUBLE_EQ(painter.seen[3].alpha, 0.5);
    world.player->shielddisplay->slots[1]->age = 75;
    walkframe(world, painter, overlay);
    EXPECT_DOUBLE_EQ(painter.seen[5].alpha, 0.25);
}

TEST_F(FrameView, TargetMarkerFollowsTheTargetsPlaceOnScreenAndDropsAVanishedOne) {
    shipclass& near = spawn(1, 0);
    shipclass& far = spawn(30, 0);
    world.target->hastarget = true;
    world.target->targetid = near.shipid;
    frame();
    // The log keeps growing over the frames and each frame ends with "messages", so the entry
    // before the last is the marker of the latest frame.
    EXPECT_EQ(log.lines[log.lines.size() - 2], "bracket");
    // A target that leaves the view gets the pointer in the very next frame.
    world.target->targetid = far.shipid;
    frame();
    EXPECT_EQ(log.lines[log.lines.size() - 2], "pointer");
    // An id no ship has any more ends the targeting.
    world.target->targetid = uint16_t(near.shipid ^ far.shipid ^ 1);
    // The xor alone does not promise an unused id: it yields far's id when near's is 1. The
    // registry is therefore asked before the frame runs.
    ASSERT_EQ(world.registry.find(world.target->targetid), nullptr);
    frame();
    EXPECT_FALSE(world.target->hastarget);
    // With the target dropped there is no marker line, so the hud comes directly before the
    // messages.
    EXPECT_EQ(log.lines[log.lines.size() - 2], "hud");
}

} // namespace
