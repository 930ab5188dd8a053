// SPDX-License-Identifier: GPL-3.0-or-later
// The frame drawn with GL: each part where and how the game shows it, read back before the swap.
#include "client/render/display.h"
#include "client/render/text.h"
#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/explosion.h"
#include "client/sim/particlestream.h"
#include "client/sim/projectile.h"
#include "client/sim/shealddisplay.h"
#include "client/sim/target.h"
#include "common/random.h"
#include "tests/render-support/glfixture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>

namespace {

using rgb = std::array<int, 3>;

// Within a few steps of the software renderer's rounding.
::testing::AssertionResult near(const rgb& got, const rgb& want, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << got[0] << ", " << got[1] << ", " << got[2] << "), want (" << want[0] << ", "
                   << want[1] << ", " << want[2] << ")";
    return ::testing::AssertionSuccess();
}

class DisplayDrawing : public glfixture {
  protected:
    void SetUp() override {
        glfixture::SetUp();
        randomsource.reseed(1);
        display = std::make_unique<displayclass>(game, *bank, overlay);
    }
    // A test image made exact (samplenearest): loaded now, read at its nearest texel.
    void nearest(int set, int index) {
        bank->bindtexture(set, index, false);
        samplenearest();
    }
    // Cleared to this grey, so that blending shows in what lies under a drawing.
    void cleargrey(float grey) {
        glClearColor(grey, grey, grey, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
    }
    // The pixel under a world point (x, y) with the camera at (0, 0) and distance 7.
    rgb world(const std::vector<uint8_t>& pixels, double x, double y) {
        auto p = project(x, y, -7);
        return pixel(pixels, p[0], p[1]);
    }

    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass game{sound, messages, dockmenu};
    frameoverlayclass overlay;
    std::unique_ptr<displayclass> display;
};

TEST_F(DisplayDrawing, LightMapQuarterFollowsTheShipsHeading) {
    writeimage("texture/ship2.tga", 8, 8, {0, 0, 0, 255});
    writequarters("texture/shiplightmap2.tga", {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                  {255, 255, 255, 255});
    shipclass& ship = *game.player;
    display->beginspaceview(cameraclass{0, 0, -7});
    struct headingcase {
        double heading;
        rgb seen;
    };
    // Up lights from the upper-left quarter, left from the upper-right, down from the lower-left and
    // right from the lower-right, each at weight 0.5; between them two quarters share.
    for (headingcase c :
         {headingcase{0, {128, 0, 0}}, headingcase{90, {0, 128, 0}}, headingcase{180, {0, 0, 128}},
          headingcase{270, {128, 128, 128}}, headingcase{-90, {128, 128, 128}}, headingcase{45, {90, 90, 0}},
          headingcase{405, {90, 90, 0}}}) {
        glClear(GL_COLOR_BUFFER_BIT);
        ship.movement->heading = c.heading;
        display->drawshipbody(ship);
        display->flushall();
        EXPECT_TRUE(near(world(readback(), 0, 0), c.seen)) << "heading " << c.heading;
    }
    EXPECT_TRUE(failures.paths.empty());
}

// Hulls of ships apart are drawn together, but where two meet the later hull still covers the light
// map of the earlier one, as ship by ship drawing gives: also when a ship far off comes between
// them, and for a second pair far from the first.
TEST_F(DisplayDrawing, LaterHullCoversTheLightOfTheShipUnderIt) {
    writeimage("texture/ship2.tga", 8, 8, {0, 0, 0, 255});
    writequarters("texture/shiplightmap2.tga", {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                  {255, 255, 255, 255});
    const double xs[] = {-0.05, 2, 0.05, -2.5, -2.45};
    for (double x : xs) {
        game.spawnship();
        game.others[game.others.size() - 1].model = 2;
        game.others[game.others.size() - 1].movement->x = x;
    }
    display->beginspaceview(cameraclass{0, 0, -7});
    for (const auto& s : game.others)
        display->drawshipbody(*s);
    display->flushall();
    auto pixels = readback();
    EXPECT_TRUE(near(world(pixels, 0, 0), {128, 0, 0})) << "one light over the black hulls";
    EXPECT_TRUE(near(world(pixels, 2, 0), {128, 0, 0}));
    EXPECT_TRUE(near(world(pixels, -2.475, 0), {128, 0, 0})) << "the second pair";
}

// A point (x, y) of a plane in the frame of a quad centred at (cx, cy) and turned counter-clockwise
// by angle degrees: along its width and along its height.
std::array<double, 2> inquad(double x, double y, double cx, double cy, double angle) {
    const double a = angle * M_PI / 180, dx = x - cx, dy = y - cy;
    return {std::cos(a) * dx + std::sin(a) * dy, -std::sin(a) * dx + std::cos(a) * dy};
}

// The bracket has the size of the target's hull and is drawn half transparent here. The bars turn
// with it a further quarter turn: the red hull bar lies baroffset from the target's centre across
// its axis, the blue shield bar beside it farther out, each 0.02 wide and 0.04 × barscale ×
// percentage long. The camera is closer than the zoom allows, so that the bars are whole pixels
// wide; the drawing is the same at every distance.
TEST_F(DisplayDrawing, TargetBarsHaveTheHullsPercentagesScaledBesideABracketOfTheHullsSize) {
    writeimage("texture/effect1.tga", 8, 8, {255, 255, 255, 128});
    writeimage("texture/effect2.tga", 8, 8, {255, 255, 255, 255});
    nearest(textureset::effect, 1);
    nearest(textureset::effect, 2);
    game.cameraz = -2;
    struct bracketcase {
        int model;
        double halfwidth, halfheight; // the hull quad of the model
        double baroffset, barscale;   // the model's catalogue entry
        double heading, hull, shield;
    };
    for (const bracketcase& c :
         {bracketcase{3, 0.21, 0.4, 0.22, 0.2, 0, 50, 75}, bracketcase{0, 0.1, 0.2, 0.12, 0.1, 90, 100, 0},
          bracketcase{2, 0.11, 0.2, 0.12, 0.1, 30, 0, 40}}) {
        glClear(GL_COLOR_BUFFER_BIT);
        targetclass t;
        t.ownx = 1;
        t.owny = 2;
        t.targetx = 1.3;
        t.targety = 1.9;
        t.targetmodel = uint16_t(c.model);
        t.targetheading = c.heading;
        t.targethull = c.hull;
        t.targetshield = c.shield;
        shipcatalogue.selectmodel(t.targetmodel); // as the frame's walk does before the marker
        display->drawtargetbracket(t);
        auto expected = [&](double x, double y) -> rgb {
            const auto [u, v] = inquad(x, y, 0.3, -0.1, c.heading);
            // In the bars' own frame: along the bar, and across it from the hull bar's centre line.
            const double along = v, across = -u - c.baroffset;
            if (std::abs(along) <= 0.02 * c.shield * c.barscale && std::abs(across - 0.02) <= 0.01)
                return {0, 0, 255};
            if (std::abs(along) <= 0.02 * c.hull * c.barscale && std::abs(across) <= 0.01)
                return {255, 0, 0};
            if (std::abs(u) <= c.halfwidth && std::abs(v) <= c.halfheight)
                return {128, 128, 128};
            return {0, 0, 0};
        };
        EXPECT_TRUE(drawnas(readback(), width, height, -2 + 0.001, expected)) << "model " << c.model;
    }
}

// Exhaust is added to what lies under it at its alpha. Each particle is a square of its own
// half-size turned by its heading plus its rotation offset, and its colour runs from opaque red at
// its birth to transparent yellow at the end of its life.
TEST_F(DisplayDrawing, ExhaustAddsItsRedToYellowRampOnTurnedSquares) {
    writeimage("texture/particle0.tga", 8, 8, {255, 255, 255, 255});
    nearest(textureset::particle, 0);
    shipclass& ship = *game.player;
    ship.movement->x = 0.5;
    ship.movement->y = -0.2;
    ship.exhaust->updatestream(16, 0, 0, 0, 0); // idle flames of image 0
    ASSERT_GE(ship.exhaust->particles.size(), 2u);
    ship.exhaust->particles.resize(2);
    struct flame {
        double x, y, heading, rotation, size;
        int age, life;
    };
    const flame flames[2] = {{0, 0, 30, 15, 0.12, 50, 80}, {0.12, 0.05, 350, 25, 0.08, 60, 80}};
    for (int i = 0; i < 2; ++i) {
        particleclass& p = ship.exhaust->particles[std::size_t(i)];
        p.movement.x = flames[i].x;
        p.movement.y = flames[i].y;
        p.movement.heading = flames[i].heading;
        p.rotationoffset = flames[i].rotation;
        p.size = flames[i].size;
        p.age = flames[i].age;
        p.life = flames[i].life;
        settleparticle(p);
    }
    cleargrey(0.2f);
    display->beginspaceview(cameraclass{0, 0, -2});
    display->drawparticles(ship);
    display->flushall();
    auto expected = [&](double x, double y) -> rgb {
        int sum[3] = {51, 51, 51};
        for (const flame& f : flames) {
            const auto [u, v] = inquad(x, y, 0.5 + f.x, -0.2 + f.y, f.heading + f.rotation);
            if (std::abs(u) > f.size || std::abs(v) > f.size)
                continue;
            // (1, d, 0) at alpha 1 - d, d = age / life.
            const double d = double(f.age) / f.life, alpha = 1 - d;
            // Each addition is rounded to a colour step.
            sum[0] += int(std::lround(255 * alpha));
            sum[1] += int(std::lround(255 * d * alpha));
        }
        return {sum[0], sum[1], sum[2]};
    };
    EXPECT_TRUE(drawnas(readback(), width, height, -2, expected));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
}

// A shot is drawn without blending: where the alpha test passes, the texel's colour times the
// shot's tint replaces what lies under it; the test drops each texel whose alpha times the tint's
// alpha is 0.1 or less. The tint runs from white at launch to (0.5, 1, 1) at the end of its life.
TEST_F(DisplayDrawing, ShotsReplaceWhatIsUnderThemWhereTheirAlphaPassesATenth) {
    // Alphas 1, 0.27, 0.11 and 0.098: the last is dropped as fired, the last two at tint alpha 0.4.
    const quarters image{{255, 255, 255, 255}, {128, 255, 0, 69}, {0, 128, 255, 28}, {255, 0, 255, 25}};
    image.write("texture/projectile0.tga");
    nearest(textureset::projectile, 0);
    projectileclass shot(0, 50, 0, 0, 0, 0, 0, 0, sound);
    ASSERT_EQ(shot.lifetime, 1000u);
    struct shotcase {
        unsigned age;
        double alpha; // of the tint; 1 as fired
    };
    for (const shotcase& c : {shotcase{0, 1}, shotcase{500, 1}, shotcase{250, 0.4}}) {
        shot.startcolour[3] = shot.endcolour[3] = c.alpha;
        shot.age = c.age;
        shot.movement->x = 0.05;
        shot.movement->y = -0.03;
        shot.movement->heading = 30;
        settleprojectile(shot);
        cleargrey(0.2f);
        display->beginspaceview(cameraclass{0, 0, -1});
        display->drawprojectile(shot);
        display->flushall();
        const double e = c.age / 1000.0, tint[3] = {1 - 0.5 * e, 1, 1};
        auto expected = [&](double x, double y) -> rgb {
            const auto [u, v] = inquad(x, y, 0.05, -0.03, 30);
            if (std::abs(u) > 0.025 || std::abs(v) > 0.025)
                return {51, 51, 51};
            const auto& texel = image.at((u + 0.025) / 0.05, (v + 0.025) / 0.05);
            if (texel[3] / 255.0 * c.alpha <= 0.1)
                return {51, 51, 51};
            return {int(std::lround(texel[0] * tint[0])), int(std::lround(texel[1] * tint[1])),
                    int(std::lround(texel[2] * tint[2]))};
        };
        EXPECT_TRUE(drawnas(readback(), width, height, -1, expected))
            << "age " << c.age << ", alpha " << c.alpha;
    }
}

// The hull is its image times the ship's colour, blended over what lies under it by the colour's
// alpha; the light map (black here) adds nothing.
TEST_F(DisplayDrawing, HullIsItsImageTintedByTheShipsColourAndBlendedByItsAlpha) {
    const quarters image{{255, 255, 255, 255}, {255, 128, 0, 255}, {0, 255, 255, 255}, {200, 100, 50, 255}};
    image.write("texture/ship3.tga");
    writeimage("texture/shiplightmap3.tga", 8, 8, {0, 0, 0, 255});
    nearest(textureset::ship, 3);
    shipclass& ship = *game.player;
    ship.model = 3;
    ship.movement->x = 0.1;
    ship.movement->y = 0.05;
    ship.movement->heading = 20;
    struct tintcase {
        std::array<double, 4> tint;
        int tolerance; // the blend rounds each of its two terms, so a sum may be a step off
    };
    for (const tintcase& c : {tintcase{{0.8, 0.4, 1.0, 1}, 0}, tintcase{{0.8, 0.4, 1.0, 0.6}, 1}}) {
        std::copy(c.tint.begin(), c.tint.end(), ship.colour);
        cleargrey(0.2f);
        display->beginspaceview(cameraclass{0, 0, -2});
        display->drawshipbody(ship);
        display->flushall();
        auto expected = [&](double x, double y) -> rgb {
            // The hull quad of model 3 is 0.42 by 0.8.
            const auto [u, v] = inquad(x, y, 0.1, 0.05, 20);
            if (std::abs(u) > 0.21 || std::abs(v) > 0.4)
                return {51, 51, 51};
            const auto& texel = image.at((u + 0.21) / 0.42, (v + 0.4) / 0.8);
            const double alpha = c.tint[3];
            rgb seen{};
            for (std::size_t i = 0; i < 3; ++i)
                seen[i] = int(std::lround(texel[i] * c.tint[i] * alpha + 51 * (1 - alpha)));
            return seen;
        };
        EXPECT_TRUE(drawnas(readback(), width, height, -2, expected, c.tolerance)) << "alpha " << c.tint[3];
    }
}

TEST_F(DisplayDrawing, TargetPointerSitsAtTheEdgeTowardsTheTarget) {
    writeimage("texture/effect3.tga", 8, 8, {255, 255, 255, 255});
    targetclass t;
    t.targetx = -50; // straight to the left: bearing 90
    display->drawtargetpointer(t);
    auto pixels = readback();
    auto at = [&](double x, double y) {
        auto p = project(x, y, -1.8);
        return pixel(pixels, p[0], p[1]);
    };
    EXPECT_TRUE(near(at(-0.92, 0), {255, 255, 255}));
    EXPECT_TRUE(near(at(0.92, 0), {0, 0, 0}));
    EXPECT_TRUE(near(at(0, -0.69), {0, 0, 0}));
    double x = 0, y = 0;
    targetpointerposition(180, x, y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_DOUBLE_EQ(y, -0.69);
    targetpointerposition(90, x, y);
    EXPECT_DOUBLE_EQ(x, -0.92);
    EXPECT_NEAR(y, 0, 1e-12);
    targetpointerposition(300, x, y);
    EXPECT_DOUBLE_EQ(x, 0.92);
    EXPECT_NEAR(y, (75 * 0.0111111111111111 - 0.5) * 1.38, 1e-12);
}

TEST_F(DisplayDrawing, ExplosionAtHalfItsLifeIsHalfGrownAndHalfFaded) {
    writeimage("texture/effect0.tga", 8, 8, {255, 255, 255, 255});
    game.explosions.addexplosion(*game.player->movement, sound);
    explosioneffectclass& e = *game.explosions.effects.front();
    e.age = 500;
    display->beginspaceview(cameraclass{0, 0, -7});
    display->drawexplosion(e);
    display->flushall();
    auto pixels = readback();
    // Half-size 0.6 scaled by 0.6.
    EXPECT_TRUE(near(world(pixels, 0.3, 0.3), {0, 0, 128}));
    EXPECT_TRUE(near(world(pixels, 0.4, 0), {0, 0, 0}));
}

TEST_F(DisplayDrawing, StarFieldMovesOneImageWidthPerFortyUnits) {
    writequarters("texture/effect4.tga", {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 0, 0, 255},
                  {0, 255, 0, 255});
    auto starsat = [&](double camerax) {
        glClear(GL_COLOR_BUFFER_BIT);
        display->drawstarfield(cameraclass{camerax, 0, -7});
        auto pixels = readback();
        auto p = project(-3, 0, -18);
        return pixel(pixels, p[0], p[1]);
    };
    // 3 units left of the centre on the star plane (24 units wide) the image is red; with the
    // camera 10 units to the right it has moved a quarter image on and shows green there.
    EXPECT_TRUE(near(starsat(0), {255, 0, 0}));
    EXPECT_TRUE(near(starsat(10), {0, 255, 0}));
    GLdouble matrix[16];
    glGetDoublev(GL_TEXTURE_MATRIX, matrix);
    EXPECT_EQ(matrix[12], 0) << "the texture matrix is left as it was";
}

TEST_F(DisplayDrawing, PlanetShowsItsGroundUnderItsCloudsAndIsSkippedOutOfView) {
    writeimage("texture/planet0.tga", 8, 8, {255, 0, 0, 255});
    writeimage("texture/effect5.tga", 8, 8, {255, 255, 255, 255});
    planetclass planet; // at (4, 0), radius 4
    display->beginspaceview(cameraclass{0, 0, -7});
    display->drawplanet(planet, cameraclass{0, 0, -7});
    // The clouds cover the ground at 0.45.
    EXPECT_TRUE(near(world(readback(), 2, 0), {255, 115, 115}));
    glClear(GL_COLOR_BUFFER_BIT);
    planet.x = 20;
    display->drawplanet(planet, cameraclass{0, 0, -7});
    for (uint8_t v : readback())
        ASSERT_EQ(v, 0);
    EXPECT_FALSE(bank->loaded(textureset::planet, 1));
}

TEST_F(DisplayDrawing, ShieldRippleShowsItsFlickerColourAtItsAlpha) {
    writeimage("texture/sheald0.tga", 8, 8, {255, 255, 255, 255});
    shipclass& ship = *game.player;
    ship.shielddisplay->addripple(1, 100, 0, 0, 0);
    shealdrippleclass& ripple = *ship.shielddisplay->slots[0];
    ripple.age = 50; // half its life: alpha 0.5
    randomsource.reseed(3);
    const int r = randomsource.draw() % 100, g = randomsource.draw() % 100, b = randomsource.draw() % 100;
    randomsource.reseed(3);
    const rippleshade shade = settleripple(ripple);
    ASSERT_DOUBLE_EQ(shade.alpha, 0.5);
    display->beginspaceview(cameraclass{0, 0, -7});
    shipcatalogue.selectmodel(ripple.model);
    display->drawripple(ship, ripple, shade);
    display->flushall();
    // The brightest pixel of the bubble, away from the image's clamped edges, shows the colour at
    // half strength over black.
    const auto pixels = readback();
    rgb brightest{0, 0, 0};
    for (double x = -0.15; x <= 0.15; x += 0.01)
        for (double y = -0.15; y <= 0.15; y += 0.01) {
            const rgb p = world(pixels, x, y);
            if (p[0] + p[1] + p[2] > brightest[0] + brightest[1] + brightest[2])
                brightest = p;
        }
    EXPECT_TRUE(near(brightest, {int(r * 0.01 * 0.5 * 255 + 0.5), int(g * 0.01 * 0.5 * 255 + 0.5),
                                 int(b * 0.01 * 0.5 * 255 + 0.5)}));
    GLint func = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    GLfloat ref = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_EQ(func, GL_GREATER);
    EXPECT_FLOAT_EQ(ref, 0.1f);
}

// An image of every colour and alpha, so a texture coordinate off by a little shows.
void writepattern(const std::string& path) {
    const int n = 64;
    tgabytes file = tgabytes::header(2, n, n, 32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            file.add({uint8_t(x * 4), uint8_t(y * 4), uint8_t((x * y) % 256), uint8_t(64 + (x + y) * 2)});
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    file.write(path);
}

// The spheres, made once and drawn from arrays, give every pixel gluSphere gives, and ripples and
// explosions drawn in runs that share their state give the pixels of each drawn alone: the planet
// with its clouds, ripples of three hulls one after another, and two explosion flashes over them,
// each against the same drawing done call by call with a fresh GLU quadric as the game first did
// it.
TEST_F(DisplayDrawing, SpheresAndFlashesDrawTheVeryPixelsOfTheirCallByCallDrawing) {
    writepattern("texture/sheald0.tga");
    writepattern("texture/effect0.tga");
    writepattern("texture/planet0.tga");
    writepattern("texture/effect5.tga");
    for (int i = 0; i < 3; ++i)
        game.spawnship();
    struct ripplecase {
        double x, heading, impact;
        int age, duration;
        double fade;
    };
    const ripplecase cases[] = {
        {-1.5, 0, 30, 40, 150, 1}, {0, 75, 200, 90, 120, 2.5}, {1.4, 301, 95, 5, 60, 0.7}};
    std::vector<rippleshade> shades;
    for (std::size_t i = 0; i < 3; ++i) {
        shipclass& ship = game.others[i];
        ship.model = uint16_t(i);
        ship.movement->x = cases[i].x;
        ship.movement->y = 0.3 * double(i);
        ship.movement->heading = cases[i].heading;
        ship.shielddisplay->addripple(cases[i].fade, cases[i].duration, cases[i].impact, 0, 0);
        shealdrippleclass& r = *ship.shielddisplay->slots[0];
        shipcatalogue.selectmodel(ship.model);
        r.radius = shipcatalogue.hitradius;
        r.age = cases[i].age;
        shades.push_back(settleripple(r));
        shades.back().alpha = 0.3 + 0.2 * double(i); // seen whatever the fade makes of it
    }
    planetclass planet;
    planet.x = 1;
    planet.angle = 33;
    const cameraclass camera{0, 0, -7};
    for (int i = 0; i < 2; ++i) {
        game.explosions.addexplosion(*game.others[std::size_t(i)].movement, sound);
        game.explosions.effects.back()->age = 300 + 400 * i;
    }

    display->beginspaceview(camera);
    display->drawplanet(planet, camera);
    for (std::size_t i = 0; i < 3; ++i) {
        shipcatalogue.selectmodel(game.others[i].model);
        display->drawripple(game.others[i], *game.others[i].shielddisplay->slots[0], shades[i]);
    }
    for (const auto& e : game.explosions.effects)
        display->drawexplosion(*e);
    display->flushall();
    const std::vector<uint8_t> drawn = readback();

    glClear(GL_COLOR_BUFFER_BIT);
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricTexture(q, GL_TRUE);
    glLoadIdentity();
    glTranslated(0, 0, camera.z);
    bank->bindtexture(textureset::planet, 0, true);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glPushMatrix();
    glTranslated(planet.x, planet.y, 0);
    glRotatef(90, 1, 0, 0);
    glEnable(GL_CULL_FACE);
    glRotated(planet.angle, 0, 0, 1);
    gluSphere(q, planet.radius, 30, 30);
    bank->bindtexture(textureset::effect, 5, true);
    glRotated(planet.angle * 1.5, 0, 0, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 0.45f);
    glDisable(GL_ALPHA_TEST);
    gluSphere(q, planet.radius * 1.01, 30, 30);
    glEnable(GL_ALPHA_TEST);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glPopMatrix();
    bank->bindtexture(textureset::sheald, 0, true);
    for (std::size_t i = 0; i < 3; ++i) {
        const shipclass& ship = game.others[i];
        const shealdrippleclass& r = *ship.shielddisplay->slots[0];
        shipcatalogue.selectmodel(ship.model);
        glPushMatrix();
        glTranslated(ship.movement->x, ship.movement->y, 0);
        glRotatef(90, 0, 0, 1);
        glRotated(ship.movement->heading, 0, 0, 1);
        glScaled(shipcatalogue.stretch, 1, 1);
        glRotatef(90, 1, 0, 0);
        glRotated(r.impactangle - 270 - ship.movement->heading, 0, 1, 0);
        glAlphaFunc(GL_GREATER, 0);
        glColor4d(shades[i].red, shades[i].green, shades[i].blue, shades[i].alpha);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_CULL_FACE);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glTranslated(0, static_cast<double>(r.age) / r.duration / 3, 0);
        gluSphere(q, r.radius, 20, 20);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        glAlphaFunc(GL_GREATER, 0.1f);
        glPopMatrix();
    }
    gluDeleteQuadric(q);
    for (const auto& e : game.explosions.effects) {
        glPushMatrix();
        glTranslated(e->movement.x, e->movement.y, 0);
        const double b = static_cast<double>(e->age) / e->duration;
        glScaled(1.2 * b, 1.2 * b, 1);
        bank->selectgeometry(6, 0, true);
        bank->bindtexture(textureset::effect, 0, true);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4d(0, 0, 1, 1 - b);
        glDisable(GL_ALPHA_TEST);
        bank->drawquad(0);
        glEnable(GL_ALPHA_TEST);
        glColor4f(1, 1, 1, 1);
        glDisable(GL_BLEND);
        glPopMatrix();
    }
    const std::vector<uint8_t> reference = readback();

    ASSERT_EQ(drawn.size(), reference.size());
    long differ = 0, lit = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        differ += drawn[i] != reference[i];
        lit += reference[i] > 16;
    }
    EXPECT_EQ(differ, 0) << "bytes of " << drawn.size();
    EXPECT_GT(lit, long(drawn.size() / 10)) << "the spheres are on the picture";
}

TEST_F(DisplayDrawing, DockedViewIsBlackUnderTheMenuAndTheMessages) {
    writeimage("texture/effect4.tga", 8, 8, {255, 255, 255, 255});
    display->drawstarfield(cameraclass{});
    game.viewmode = dockedview;
    struct drawnlast final : frameoverlayclass {
        std::vector<std::string> parts;
        void drawdockmenu() override { parts.push_back("menu"); }
        void drawmessages() override { parts.push_back("messages"); }
        void drawhud() override { parts.push_back("hud"); }
    } seen;
    displayclass docked(game, *bank, seen);
    docked.drawscene();
    for (uint8_t v : readback())
        ASSERT_EQ(v, 0);
    EXPECT_EQ(seen.parts, (std::vector<std::string>{"menu", "messages"}));
}

// The drawing state every routine may assume on entry holds again after a whole frame.
// A frame after one of many ships sends its star field and planets to the renderer before the
// ships, as a part of its own; the picture is the very one drawn in one part.
TEST_F(DisplayDrawing, ABattlesBackdropSentAheadLeavesThePictureAsItWas) {
    std::filesystem::current_path(CORVANE_BINARY_DIR "/game");
    for (int i = 0; i < 40; ++i) {
        game.spawnship();
        movementclass& m = *game.others[std::size_t(i)].movement;
        m.x = -2.8 + 0.7 * (i % 8);
        m.y = -1.6 + 0.8 * (i / 8);
        m.heading = 9.0 * i;
    }
    for (int i = 0; i < 3; ++i)
        game.update(16);
    for (const auto& ship : game.others)
        for (auto& ripple : ship->shielddisplay->slots)
            ripple.reset(); // their shades are drawn at random each frame
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        display->drawscene();
        return readback();
    };
    const std::vector<uint8_t> inonepart = frame(); // the frame before drew no ship
    const std::vector<uint8_t> backdropahead = frame();
    ASSERT_EQ(inonepart.size(), backdropahead.size());
    long differ = 0, lit = 0;
    for (std::size_t i = 0; i < inonepart.size(); ++i) {
        differ += inonepart[i] != backdropahead[i];
        lit += inonepart[i] > 16;
    }
    EXPECT_EQ(differ, 0) << "bytes of " << inonepart.size();
    EXPECT_GT(lit, long(inonepart.size() / 10));
}

TEST_F(DisplayDrawing, WholeFrameWithTheGamesArtLeavesTheSharedStateAndMissesNoImage) {
    std::filesystem::current_path(CORVANE_BINARY_DIR "/game");
    for (int i = 0; i < 4; ++i)
        game.spawnship();
    game.others[0].movement->x = 1;
    game.others[1].movement->x = 40;
    game.player->fire(0);
    game.others[0].shielddisplay->addripple(1, 150, 30, 0, 0);
    game.explosions.addexplosion(*game.others[0].movement, sound);
    game.update(16);
    game.target->hastarget = true;
    game.target->targetid = game.others[0].shipid;
    game.update(16);
    for (int frame = 0; frame < 2; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        display->drawscene();
        game.target->targetid = game.others[1].shipid;
        game.update(16);
    }
    EXPECT_TRUE(failures.paths.empty()) << failures.paths.front();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint func = 0, mode = 0;
    GLfloat ref = 0, colour[4] = {};
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(func, GL_GREATER);
    EXPECT_FLOAT_EQ(ref, 0.1f);
    EXPECT_EQ(mode, GL_MODELVIEW);
    for (float c : colour)
        EXPECT_EQ(c, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Every image the space view binds was read.
    for (auto [set, index] : std::vector<std::pair<int, int>>{
             {0, 2}, {8, 2}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {7, 0}})
        EXPECT_TRUE(bank->loaded(set, index)) << set << " " << index;
    // The picture is not empty: the planet, the stars and the ship are on it.
    auto pixels = readback();
    long lit = 0;
    for (uint8_t v : pixels)
        lit += v > 16;
    EXPECT_GT(lit, long(pixels.size() / 20));
}

} // namespace
