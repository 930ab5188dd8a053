// SPDX-License-Identifier: GPL-3.0-or-later
// The head-up display over the space view, drawn from a played game and read back.
#include "tests/ui-draw/drawfixture.h"

#include <cmath>

#include "client/render/text.h"
#include "client/sim/target.h"
#include "client/ui/hudreadout.h"
#include "common/virtualkeys.h"
#include "tests/render/tgafixture.h"
#include "tests/support/glcontext.h"

namespace {

// Adds a repeatable flight and a reader for the flight panel. The real panel images are drawn
// here, so text over them cannot be relied on to read back.
class HeadUpDisplay : public drawfixture {
  protected:
    // A short flight: thrust and a turn, so every readout has a value of its own.
    void fly() {
        // Sixty steps of 50 ms make three seconds of thrust, the first of them turning. Afterwards
        // key 0 fills the turn key's place in the list.
        for (int i = 0; i < 60; ++i)
            pass({vkup, i < 20 ? vkleft : 0}, 50);
    }
    // The flight panel's number on row dy.
    std::string flightnumber(const pictureclass& p, double dy) {
        // Six cells from the first one's centre; a longer number would be cut off, and a shorter
        // one loses its trailing blanks.
        return readtext(p, -0.852 - 0.07, 0.595 + dy, 6);
    }
};

// The same with the panels' images left out, for reading the numbers on them.
class HeadUpNumbers : public HeadUpDisplay {
  protected:
    bool plainpanels() const override { return true; }
};

TEST_F(HeadUpDisplay, LooksAsItDidAfterTheSameFlight) {
    fly();
    expectreference(drawframe(), "hud");
}

TEST_F(HeadUpNumbers, AreTheFlightTheSimulationFlew) {
    fly();
    pictureclass p = drawframe();
    keep(p, "hudnumbers");
    // The expected texts come from the simulation's own readouts, so no pass may come between the
    // drawing and here, or the two would describe different moments.
    const flightreadoutclass f = flightreadout(player());
    EXPECT_EQ(flightnumber(p, 0.12), formatnumber(float(f.speed), 3, false)) << "speed";
    EXPECT_EQ(flightnumber(p, 0.04), formatnumber(float(f.x), 0, true)) << "x";
    EXPECT_EQ(flightnumber(p, 0), formatnumber(float(f.y), 0, true)) << "y";
    EXPECT_EQ(flightnumber(p, -0.04), formatnumber(float(f.fulepercent), 3, false)) << "fuel";
    EXPECT_EQ(flightnumber(p, -0.08), formattime(float(f.fuletime))) << "fuel time";
    // The engine row of the systems panel, pressure column.
    const auto row = systemrow(*player().systems[plasmatype]);
    // Column 3, with columns 0.19 apart: the first cell is centred at (-0.3005, -0.688).
    EXPECT_EQ(readtext(p, -0.6805 - 0.25 + 0.19 * 3 + 0.06, -0.751 + 0.043 + 0.02, 3),
              formatnumber(float(row[3]), 0, false));
    // The text drawframe passes by default. Reading four cells also shows that nothing follows it.
    EXPECT_EQ(readtext(p, 0.87, 0.68, 4), "60");
    const navreadoutclass n = navreadout(*player().movement);
    EXPECT_EQ(readtext(p, 0.6654, 0.4429 - 0.1, 6), formatnumber(float(n.heading), 0, true));
}

TEST_F(HeadUpDisplay, WithoutATargetTheLowerRightStaysEmpty) {
    fly();
    pictureclass p = drawframe();
    // The lower left and upper right corners. The first lies just under the drawing's edge, which
    // brightest cuts off at row 0; one lit channel in any pixel is enough to fail.
    auto a = project(0.55, -0.77), b = project(1.02, -0.55);
    EXPECT_EQ(p.brightest(a[0], a[1], b[0], b[1]), 0);
}

TEST_F(HeadUpDisplay, ASelectedTargetShowsBearingClosingTimeDistanceAndHull) {
    tap({'E'});
    player().movement->x = 1.5;
    player().movement->y = -2;
    tap({'R'});
    ASSERT_TRUE(world().target->hastarget);
    pass({});
    pictureclass p = drawframe();
    expectreference(p, "target");
    targetreadoutclass r;
    ASSERT_TRUE(targetreadout(*world().target, r));
    // These rows lie in the corner that the test above finds black without a target, so they are
    // read with the panels in place.
    EXPECT_EQ(readtext(p, 0.66, -0.64, 6), r.bearing);
    EXPECT_EQ(readtext(p, 0.66, -0.64 - 0.05, 8), formattime(float(r.closetime)));
    EXPECT_EQ(readtext(p, 0.66, -0.64 - 0.1, 8), r.distance);
    EXPECT_EQ(readtext(p, 0.76, -0.64 + 0.05, 7), r.hullname);
}

TEST_F(HeadUpNumbers, FuelTimeReadsZeroWhileTheFlowIsAtMostATenth) {
    for (double flow : {0.1, 0.02}) {
        // Set directly and drawn without a pass, so no simulation step can change the flow first.
        // 0.1 tries the limit itself.
        player().fule().flow = flow;
        pictureclass p = drawframe();
        EXPECT_EQ(flightnumber(p, -0.08), "0.00") << flow;
    }
}

TEST_F(HeadUpNumbers, CourseErrorReadsTwentyEitherWayAcrossNorth) {
    struct row {
        double heading, vx, vy;
        const char* course;
        const char* error;
    };
    // Velocity along heading h is (-sin h, cos h).
    const double s = std::sin(10 * M_PI / 180), c = std::cos(10 * M_PI / 180);
    // Heading 10 with velocity (s, c) is a course of -10, shown as 350; 10 - 350 = -340, which
    // wraps to 20. The mirrored row gives 350 - 10 = 340, which wraps to -20.
    for (const row& r : {row{10, s, c, "350", "20"}, row{350, -s, c, "10", "-20"}}) {
        movementclass& body = *player().movement;
        body.heading = r.heading;
        body.vx = r.vx;
        body.vy = r.vy;
        pictureclass p = drawframe();
        EXPECT_EQ(readtext(p, 0.6654, 0.4429, 6), r.course);
        EXPECT_EQ(readtext(p, 0.6654, 0.4429 - 0.05, 6), r.error);
    }
}

TEST_F(HeadUpNumbers, DockedToAShipTheLabelShows) {
    pictureclass undocked = drawframe();
    // The label lies at its own depth, -1.8, which readtext needs to find the cells. Reading them
    // blank first shows that the word comes from the pairing.
    EXPECT_EQ(readtext(undocked, -0.96, 0.46, 6, -1.8), "");
    world().pairmovement = std::make_unique<movementclass>();
    pictureclass docked = drawframe();
    EXPECT_EQ(readtext(docked, -0.96, 0.46, 6, -1.8), "Docked");
    world().pairmovement.reset();
}

// The systems panel's images in plain colours, and nothing else: the flight panel and the font are
// left transparent. The end image is red over yellow on its left half and green over cyan on its
// right; the middle piece is green on its lowest quarter and blue above, so that the inset shows.
class SystemsPanelShape : public drawfixture {
  protected:
    const quarters end{{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
    std::vector<std::string> ownimages() const override {
        return {"hud0.tga", "hud1.tga", "hud2.tga", "txt0.tga"};
    }
    void writeimages(const std::filesystem::path& texture) const override {
        end.write(texture / "hud1.tga");
        writepattern(texture / "hud2.tga", 32, [](int, int j) {
            return j < 8 ? std::array<uint8_t, 4>{0, 255, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255};
        });
    }
};

// The left end, 0.08 by 0.246, sits at (-0.9805, -0.641); the right end, 1.32 farther right, is its
// mirror image from left to right and not upside down; the middle piece, 1.24 wide, fills the
// space between them. All three show their image inset by 0.02 on every side.
TEST_F(SystemsPanelShape, EndsAreMirrorImagesEitherSideOfTheMiddlePiece) {
    for (int image : {1, 2}) {
        bank->bindtexture(textureset::hud, image, false);
        samplenearest();
    }
    const pictureclass p = drawframe();
    const double left = -0.6805 - 0.3, right = left + 1.32, middle = right - 0.66, centre = -0.751 + 0.11;
    auto inset = [](double f) { return 0.02 + 0.96 * f; };
    auto expected = [&](double x, double y) -> std::array<int, 3> {
        if (std::abs(y - centre) > 0.123)
            return {0, 0, 0};
        const double t = inset((y - centre + 0.123) / 0.246);
        const std::array<uint8_t, 4>* texel = nullptr;
        if (std::abs(x - left) <= 0.04)
            texel = &end.at(inset((x - left + 0.04) / 0.08), t);
        else if (std::abs(x - right) <= 0.04)
            texel = &end.at(inset((right + 0.04 - x) / 0.08), t);
        else if (std::abs(x - middle) <= 0.62)
            return t < 0.25 ? std::array<int, 3>{0, 255, 0} : std::array<int, 3>{0, 0, 255};
        else
            return {0, 0, 0};
        return {(*texel)[0], (*texel)[1], (*texel)[2]};
    };
    EXPECT_TRUE(drawnas(p.rgb, width, height, hudz, expected));
}

} // namespace
