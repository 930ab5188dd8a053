// SPDX-License-Identifier: GPL-3.0-or-later
// The docked screen: the dock menu's list and pages, drawn from a played game and read back.
#include "tests/ui-draw/drawfixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "client/sim/systems.h"
#include "client/ui/systemshop.h"
#include "common/virtualkeys.h"
#include "tests/render/tgafixture.h"
#include "tests/support/glcontext.h"

namespace {

class DockMenuDrawing : public drawfixture {
  protected:
    // Lands on the planet: the ship is put inside it first.
    void land() {
        player().movement->x = 3;
        pass({});
        tap({'L'});
        ASSERT_EQ(world().viewmode, 1);
        ASSERT_NE(game->menu.shop, nullptr);
    }
    // Down row times on the list, then Return.
    void openrow(int row) {
        for (int i = 0; i < row; ++i)
            tap({vkdown});
        tap({vkreturn});
    }
    shopclass& shop() { return *game->menu.shop; }
    // Each text read where it is drawn: the centre of its first character on the head-up plane.
    struct placedtext {
        std::string text;
        double x, y;
    };
    void expecttexts(const pictureclass& p, const std::vector<placedtext>& texts) {
        for (const placedtext& t : texts)
            EXPECT_EQ(readtext(p, t.x, t.y, int(t.text.size())), t.text) << "at " << t.x << ", " << t.y;
    }
    static std::string printed(const char* pattern, double value) {
        char text[96];
        std::snprintf(text, sizeof text, pattern, value);
        return text;
    }
};

TEST_F(DockMenuDrawing, TheListShowsEveryEntryTheHighlightAndTheCredits) {
    land();
    tap({vkdown, vkdown});
    shop().highlightedid = -1; // the drawing records it again
    pictureclass p = drawframe();
    expectreference(p, "menu");
    EXPECT_EQ(shop().highlightedid, 3) << "the highlighted row is \"Fule Pumps\"";
    for (std::size_t k = 0; k < shop().items.size(); ++k) {
        const menuentryclass& entry = shop().items[k];
        EXPECT_EQ(entry.lastlength, int(std::strlen(entry.text)) - 1);
    }
    // Row k at (-0.895, 0.732 - 0.05 k), the highlighted row over its bar.
    const char* rows[] = {"Buy Fule",   "Repair Hull", "Fule Pumps", "Engines",
                          "Generators", "Shealds",     "Weapions",   "Exit"};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(readtext(p, -0.895, 0.732 - 0.05 * k, int(std::strlen(rows[k]))), rows[k]) << "row " << k;
    EXPECT_EQ(readtext(p, -1.0, -0.75, 12), "Credits: 100");
}

TEST_F(DockMenuDrawing, TheDockedScreenShowsNothingOfTheSpaceView) {
    land();
    pictureclass p = drawframe();
    // Where the space view's readouts would be: navigation, frames per second, systems panel.
    for (auto [x0, y0, x1, y1] :
         {std::array<double, 4>{0.6, 0.3, 1.0, 0.5}, {0.8, 0.6, 1.0, 0.75}, {-0.4, -0.77, 0.7, -0.6}}) {
        auto a = project(x0, y0), b = project(x1, y1);
        EXPECT_EQ(p.brightest(a[0], a[1], b[0], b[1]), 0) << x0 << ", " << y0;
    }
}

TEST_F(DockMenuDrawing, TheFuelPageShowsTheBarsAndTheTrade) {
    player().fule().fule = 3;
    land();
    openrow(0);
    player().fule().fule = 3; // the world burns none on the docked screen, but be sure
    tap({vkdown});            // the slider moves continuously while held; let it go at once
    pictureclass p = drawframe();
    expectreference(p, "fulepage");
    const double max = player().fule().fulemax, fuel = player().fule().fule;
    const double amount = game->menu.selector.value() * max - fuel;
    expecttexts(p, {{printed("Max Fule: %0.0f", max), 0, 0.1},
                    {printed("Buy/Sell Fule: %0.0f", amount), 0, 0.05},
                    {printed("Current Fule: %0.0f", fuel), 0, 0},
                    {printed("Current Mass: %0.0f", player().movement->mass), 0, -0.05},
                    {printed("Fule Max Mass: %0.0f", max * 1.5), 0, -0.1},
                    {printed("Buy/Sell Fule Mass: %0.0f", amount * 1.5), 0, -0.15},
                    {printed("Current Fule Mass: %0.0f", fuel * 1.5), 0, -0.2},
                    {printed("Cost: %0.0f", amount * 20), 0, -0.25}});
    EXPECT_EQ(readtext(p, -1.0, -0.75, 12), "Credits: 100");
}

TEST_F(DockMenuDrawing, TheHullPageShowsTheBarsAndTheTrade) {
    player().hullplates = 20;
    land();
    openrow(1);
    pictureclass p = drawframe();
    expectreference(p, "hullpage");
    ASSERT_EQ(game->menu.selector.value(), 1) << "the slider opens full";
    const double max = player().maxhullplates;
    expecttexts(p, {{printed("Max Hull Plates: %0.0f", max), 0, 0.1},
                    {printed("Buy/Sell Hull Plates: %0.0f", max - 20), 0, 0.05},
                    {"Current Hull Plates: 20", 0, 0},
                    {printed("Cost: %0.0f", (max - 20) * 2.5), 0, -0.3}});
}

TEST_F(DockMenuDrawing, ASystemPageShowsThePartChoiceThenTheModelList) {
    land();
    openrow(3); // "Engines"
    pictureclass choice = drawframe();
    expectreference(choice, "partchoice");
    expecttexts(choice, {{"Engine Tanks", -0.9, 0.7325}, {"Engine Systems", -0.9, 0.6825}});
    tap({vkreturn, vkdown}); // the tank part, model 1
    auto& page = static_cast<systembaseshopclass&>(*shop().pages[shopclass::systemslot]);
    ASSERT_NE(page.modelpage, nullptr);
    page.modelpage->tradein = 0; // the drawing takes it again from the fitted part
    pictureclass list = drawframe();
    expectreference(list, "modellist");
    EXPECT_EQ(page.modelpage->tradein, 75);
    // The engine tank of model 1 ("TET: C2": in, pressure and out 200, price 250, mass 20, volume
    // 17) in place of the fitted model 0 (price 150, volume 10). The room left is the hull's
    // volume less all the fitted parts but the one traded in.
    double used = 0;
    for (const baseclass* system : player().systems)
        used += system->tankvolume + system->systemvolume;
    const double hullvolume[4] = {40, 70, 100, 400};
    const double free = hullvolume[player().model] - (used - 10);
    const double y0 = 0.5325;
    expecttexts(list, {{"TET: C2", -0.9, 0.7325},
                       {"In Max:", -0.9, 0.6825},
                       {"200", -0.64, 0.6825},
                       {"Psi Max:", -0.9, 0.6325},
                       {"200", -0.6, 0.6325},
                       {"Out Max:", -0.9, 0.5825},
                       {"200", -0.6, 0.5825},
                       {"Cost:", -0.9, y0},
                       {"250", -0.72, y0},
                       {"Cost After Trade In:", -0.9, y0 - 0.05},
                       {"175", -0.12, y0 - 0.05},
                       {"Mass:", -0.9, y0 - 0.1},
                       {"20", -0.72, y0 - 0.1},
                       {"Volume:", -0.9, y0 - 0.15},
                       {"17", -0.6, y0 - 0.15},
                       {"Volume Free After Tradein:", -0.9, y0 - 0.2},
                       {printed("%0.0f", free), 0.12, y0 - 0.2}});
}

// The slider pages with the bar image plain white and the font left out: only the bars are drawn.
// The image's alpha, 200, counts only where the green bar is blended, where 0.7 × 200 gives
// exactly 140 steps of green; the red and blue bars are drawn without blending.
class DockMenuBars : public DockMenuDrawing {
  protected:
    std::vector<std::string> ownimages() const override { return {"effect2.tga", "txt0.tga"}; }
    void writeimages(const std::filesystem::path& texture) const override {
        const std::array<uint8_t, 4> white{255, 255, 255, 200};
        writequarters(texture / "effect2.tga", white, white, white, white);
    }
};

// The red bar, 0.16 by 0.8 centred at (-0.3, 0.05), is the whole range; the blue bar over it is
// the level now and the green one, added at 0.7 of its alpha, the level Return trades to, both rising
// from the red bar's bottom edge, each left out at a level of 0.001 or less.
TEST_F(DockMenuBars, SliderBarsRiseToTheLevelAndTheSlidersReading) {
    land();
    struct barcase {
        int row;             // 0 the fuel page, 1 the hull page
        double level, value; // of the ship's store, and the slider's reading
    };
    for (const barcase& c : {barcase{1, 0.2, 0.6}, barcase{0, 3.0 / 13, 0.1}, barcase{1, 0, 0}}) {
        openrow(c.row);
        player().hullplates = c.level * player().maxhullplates;
        player().fule().fule = c.level * player().fule().fulemax;
        game->menu.selector.setvalue(c.value);
        bank->bindtexture(textureset::effect, 2, false);
        samplenearest();
        pictureclass p = drawframe();
        auto expected = [&](double x, double y) -> std::array<int, 3> {
            const double bottom = 0.05 - 0.4;
            if (std::abs(x + 0.3) > 0.08 || y < bottom || y > bottom + 0.8)
                return {0, 0, 0};
            std::array<int, 3> seen = c.level > 0.001 && y <= bottom + 0.8 * c.level
                                          ? std::array<int, 3>{0, 0, 255}
                                          : std::array<int, 3>{255, 0, 0};
            if (c.value > 0.001 && y <= bottom + 0.8 * c.value)
                seen[1] = 140;
            return seen;
        };
        EXPECT_TRUE(drawnas(p.rgb, width, height, hudz, expected))
            << "row " << c.row << ", level " << c.level;
        tap({vkbackspace});
    }
}

} // namespace
