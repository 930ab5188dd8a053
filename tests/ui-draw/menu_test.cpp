// SPDX-License-Identifier: GPL-3.0-or-later
// The docked screen: the dock menu's list and pages, drawn from a played game and read back.
#include "tests/ui-draw/drawfixture.h"

#include <cstring>

#include "client/render/text.h"
#include "client/ui/pagereadout.h"
#include "client/ui/systemshop.h"
#include "common/virtualkeys.h"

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
    // Where the page's texts are read: each is drawn where its readout says.
    void expecttexts(const pictureclass& p, const std::vector<pagetextclass>& texts) {
        for (const pagetextclass& t : texts)
            EXPECT_EQ(readtext(p, t.x, t.y, int(t.text.size())), t.text) << "at " << t.x << ", " << t.y;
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
    EXPECT_EQ(readtext(p, menux, menutop, 8), "Buy Fule");
    EXPECT_EQ(readtext(p, menux, menutop - menurow * 7, 4), "Exit");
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
    const sliderpageclass page = fulepage(world(), game->menu.selector.value());
    expecttexts(p, page.texts);
    EXPECT_EQ(readtext(p, -1.0, -0.75, 12), "Credits: 100");
}

TEST_F(DockMenuDrawing, TheHullPageShowsTheBarsAndTheTrade) {
    player().hullplates = 20;
    land();
    openrow(1);
    pictureclass p = drawframe();
    expectreference(p, "hullpage");
    const sliderpageclass page = hullpage(world(), game->menu.selector.value());
    ASSERT_EQ(page.texts.size(), 4u);
    EXPECT_EQ(page.texts[3].text, "Cost: 200");
    expecttexts(p, page.texts);
}

TEST_F(DockMenuDrawing, ASystemPageShowsThePartChoiceThenTheModelList) {
    land();
    openrow(3); // "Engines"
    pictureclass choice = drawframe();
    expectreference(choice, "partchoice");
    EXPECT_EQ(readtext(choice, -0.9, 0.7325, 12), "Engine Tanks");
    tap({vkreturn, vkdown}); // the tank part, model 1
    auto& page = static_cast<systembaseshopclass&>(*shop().pages[shopclass::systemslot]);
    ASSERT_NE(page.modelpage, nullptr);
    page.modelpage->tradein = 0; // the drawing takes it again from the fitted part
    pictureclass list = drawframe();
    expectreference(list, "modellist");
    EXPECT_EQ(page.modelpage->tradein, 75);
    const modellistclass readout = modellist(*page.modelpage, world());
    expecttexts(list, readout.texts);
    for (const pagenumberclass& n : readout.numbers) {
        const std::string shown = formatnumber(float(n.value), 0, false);
        EXPECT_EQ(readtext(list, n.x, n.y, int(shown.size())), shown) << "at " << n.x << ", " << n.y;
    }
    EXPECT_EQ(readtext(list, -0.12, 0.5325 - 0.05, 3), "175") << "the price after the trade-in";
}

} // namespace
