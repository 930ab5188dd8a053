// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>

#include "client/sim/catalogue.h"
#include "client/ui/systemshop.h"
#include "tests/ui/uiworld.h"

namespace {

// Plays the dock menu by keys: opening and closing it, its pages, the slider trades for fuel and
// hull plates, and the trade-in of system parts. Keys change the shared selector, whose value is a
// row, a slider level or a model depending on the page shown, and the shop acts on it. Opening a
// page needs a step after Return, while a trade is already visible once the keys are delivered.
// Tests therefore use keys for presses within one poll and step or press to let time pass. Several
// tables build a new uiworld per case so that levels, credits and messages do not carry over.
struct DockMenu : ::testing::Test {
    uiworld w;

    void SetUp() override { w.menu.openmenu(0); }
    // Valid only while the menu is open: closing it resets the pointer to null.
    shopclass& shop() { return *w.menu.shop; }
    void openrow(int row) { w.openrow(row); }
    double& credits() { return w.world.credits; }
};

TEST_F(DockMenu, OpeningTakesTheKeysAndTheDockedViewAndBackspaceOnTheListCloses) {
    EXPECT_EQ(w.menu.mode, 0);
    EXPECT_EQ(w.world.inputmode, 1);
    EXPECT_EQ(w.world.viewmode, 1);
    ASSERT_NE(w.menu.shop, nullptr);
    ASSERT_EQ(shop().items.size(), 8u);
    EXPECT_STREQ(shop().items[7].text, "Exit");
    // With no page open Backspace leaves the menu; inside a page it only goes back to the list.
    w.press(vkbackspace);
    EXPECT_EQ(w.menu.shop, nullptr);
    EXPECT_EQ(w.menu.mode, -1);
    EXPECT_EQ(w.world.inputmode, 0);
    EXPECT_EQ(w.world.viewmode, 0);
}

TEST(DockMenuModes, OnlyModeZeroOpensAnything) {
    uiworld w;
    w.menu.openmenu(1);
    EXPECT_EQ(w.menu.mode, -1);
    EXPECT_EQ(w.world.inputmode, 0);
    EXPECT_EQ(w.menu.shop, nullptr);
}

TEST(DockMenuModes, ASystemPageForATypeThatDoesNotExistStopsWithAMessage) {
    uiworld w;
    // The system types run from 0 to 4, so 5 is the first beyond them. The death test runs the
    // statement in a child process, which lets the other tests go on.
    EXPECT_DEATH(systembaseshopclass(w.menu.selector, w.world, 5), "system type 5, which does not exist");
}

TEST(DockMenuLanding, LandingInsideThePlanetOpensTheMenuAndOutsideDoesNothing) {
    uiworld w;
    const planetclass& planet = w.world.planets.at(0);
    // The ship sits level with the planet's centre, so its distance is the x offset alone: 0.01
    // beyond the radius here, 0.01 within it below.
    w.player().movement->x = planet.x + planet.radius + 0.01;
    w.player().movement->y = planet.y;
    w.world.land();
    EXPECT_EQ(w.menu.shop, nullptr);
    EXPECT_EQ(w.world.inputmode, 0);
    w.player().movement->x = planet.x + planet.radius - 0.01;
    w.world.land();
    ASSERT_NE(w.menu.shop, nullptr);
    EXPECT_EQ(w.world.inputmode, 1);
    EXPECT_EQ(w.world.viewmode, 1);
    // The world runs the menu's step: Backspace on the list leaves it.
    w.press(vkbackspace);
    EXPECT_EQ(w.menu.shop, nullptr);
    EXPECT_EQ(w.world.viewmode, 0);
}

TEST_F(DockMenu, EightDownsStopOnExitAndReturnThereLeavesTheMenu) {
    // Seven presses reach the last of the eight rows; the eighth must stay there and not wrap to
    // the top.
    for (int i = 0; i < 8; ++i)
        w.press(vkdown);
    EXPECT_EQ(static_cast<int>(w.menu.selector.value()), 7);
    EXPECT_EQ(shop().highlightedid, shopclass::exitentry);
    w.press(vkreturn);
    EXPECT_EQ(w.menu.shop, nullptr);
    EXPECT_EQ(w.world.inputmode, 0);
}

TEST_F(DockMenu, EachEntryOpensItsPageInItsSlotAndBackspaceReturnsToTheFirstRow) {
    struct {
        // From row 2 on, the entry is the row plus one, and the five system rows share slot 3.
        int row, slot, entry;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 3, 3}, {3, 3, 4}, {4, 3, 5}, {5, 3, 6}, {6, 3, 7}};
    for (auto c : cases) {
        openrow(c.row);
        ASSERT_TRUE(shop().pageopen) << "row " << c.row;
        EXPECT_NE(shop().pages[c.slot], nullptr) << "row " << c.row;
        EXPECT_EQ(shop().openentry, c.entry);
        // Null for the fuel and hull pages, which have no system type. For the others entries 3 to
        // 7 give types 0 to 4.
        if (auto* page = dynamic_cast<systembaseshopclass*>(shop().pages[c.slot].get())) {
            EXPECT_EQ(page->systemtype, c.entry - 3);
        }
        w.press(vkbackspace);
        EXPECT_FALSE(shop().pageopen);
        // Going back destroys the page, so references into it must not be kept.
        EXPECT_EQ(shop().pages[c.slot], nullptr);
        EXPECT_DOUBLE_EQ(w.menu.selector.value(), 0.0);
        EXPECT_EQ(shop().highlightedid, shopclass::fuleentry);
    }
}

// The entry opened is the row under the highlight when Return was pressed, not one an arrow of
// the same poll moved to.
TEST_F(DockMenu, AnArrowAfterReturnInTheSameStepDoesNotChangeTheEntry) {
    // If the arrows counted, the highlight would be on row 2 and the step would open a system page
    // in place of the fuel page.
    w.keys({vkreturn, vkdown, vkdown});
    w.step();
    EXPECT_NE(shop().pages[shopclass::fuleslot], nullptr);
    EXPECT_EQ(shop().openentry, shopclass::fuleentry);
}

// The trades with the figures of the price list: a plate 2.5 credits, a fuel unit 20.
TEST_F(DockMenu, SliderTradesBuyToTheLevelTheCreditsPayForAndSellBack) {
    // In the first case the full slider asks for 80 plates, or 200 credits; 100 credits pay for
    // 40, so the hull stops at 60. Selling three plates returns 3 × 2.5 = 7.5 credits.
    struct {
        const char* name;
        int row;
        double level, max, credits;
        double slider; // the level Return trades to, as a fraction of the maximum
        double newlevel, newcredits;
        // The amount is signed, so a sale shows a minus, and a trade that changes nothing is
        // reported as a sale of 0.0.
        const char* message;
    } cases[] = {
        {"hull 20 of 100, all the credits pay for", 1, 20, 100, 100, 1.0, 60, 0,
         "You Have Bought 40.0 Armor Plates"},
        {"hull filled", 1, 20, 100, 1000, 1.0, 100, 800, "You Have Bought 80.0 Armor Plates"},
        {"three plates sold", 1, 100, 100, 0, 0.97, 97, 7.5, "You Have Sold -3.0 Armor Plates "},
        {"hull at the slider", 1, 100, 100, 100, 1.0, 100, 100, "You Have Sold 0.0 Armor Plates "},
        {"fuel 3 of 13, all the credits pay for", 0, 3, 13, 100, 1.0, 8, 0,
         "You Have Bought 5.0 Units of Fule "},
        {"fuel filled", 0, 3, 13, 1000, 1.0, 13, 800, "You Have Bought 10.0 Units of Fule "},
        {"fuel sold to empty", 0, 13, 13, 0, 0.0, 0, 260, "You Have Sold -13.0 Units of Fule "},
    };
    for (const auto& c : cases) {
        uiworld fresh;
        fresh.menu.openmenu(0);
        shipclass& ship = fresh.player();
        // The row doubles as the number of Downs: none for fuel, one for hull plates.
        for (int i = 0; i < c.row; ++i)
            fresh.press(vkdown);
        fresh.press(vkreturn);
        // Set the levels after the opening step, so the step's fuel burn does not blur them.
        if (c.row == 1) {
            ship.hullplates = c.level;
            ship.maxhullplates = c.max;
        } else {
            // Only the level is set; the maximum of 13 in the table is the one the ship already
            // has.
            ship.fule().fule = c.level;
        }
        fresh.world.credits = c.credits;
        // Moves the slider directly, since it still stands at the level the ship had when the page
        // opened.
        fresh.menu.selector.setvalue(c.slider);
        // Delivers Return without a separate step, so no fuel burns between the trade and the
        // checks.
        fresh.keys({vkreturn});
        double level = c.row == 1 ? ship.hullplates : ship.fule().fule;
        EXPECT_NEAR(level, c.newlevel, 1e-9) << c.name;
        EXPECT_NEAR(fresh.world.credits, c.newcredits, 1e-9) << c.name;
        EXPECT_EQ(fresh.newest(), c.message) << c.name;
        EXPECT_EQ(fresh.messages.list().front()->duration, 4000);
        // The slider starts again at the new level and the page stays open.
        EXPECT_NEAR(fresh.menu.selector.value(), c.newlevel / c.max, 1e-9) << c.name;
        // The latch must be released, or the slider would stay frozen and further Returns would be
        // ignored.
        EXPECT_FALSE(fresh.menu.selector.entered);
        fresh.step();
        EXPECT_TRUE(fresh.menu.shop->pageopen) << c.name;
    }
}

// 61 × 0.05 × 20 is a little over 61 in doubles: the credits must come out as none, not as a
// rounding error below zero that the docked screen shows as "-0".
TEST_F(DockMenu, APurchaseCutToTheCreditsLeavesExactlyNone) {
    for (int row : {0, 1}) {
        for (double money : {61.0, 7.0}) {
            uiworld fresh;
            fresh.menu.openmenu(0);
            for (int i = 0; i < row; ++i)
                fresh.press(vkdown);
            fresh.press(vkreturn);
            // A low level makes the full slider cost far more than 61 credits: 99 × 2.5 = 247.5
            // for the hull, about 260 for fuel. Each purchase is thus cut to the credits.
            if (row == 1)
                fresh.player().hullplates = 1;
            else
                fresh.player().fule().fule = 0;
            fresh.world.credits = money;
            fresh.keys({vkreturn});
            EXPECT_EQ(fresh.world.credits, 0.0) << "row " << row << ", " << money << " credits";
            char shown[32];
            std::snprintf(shown, sizeof shown, "Credits: %0.0f", fresh.world.credits);
            // The text is compared too because -0.0 equals 0.0 and would pass the check above, yet
            // prints as "-0".
            EXPECT_STREQ(shown, "Credits: 0") << "row " << row << ", " << money << " credits";
        }
    }
}

TEST_F(DockMenu, HullPlatesGoToEverySectionAndASecondOfDownEmptiesTheSlider) {
    openrow(1);
    // Lowered after the page opened, so the slider still stands at full and Return buys 50 plates
    // for 125 credits.
    w.player().hullplates = 50;
    for (double& s : w.player().hullsections)
        s = 50;
    credits() = 1000;
    w.keys({vkreturn});
    for (double s : w.player().hullsections)
        EXPECT_DOUBLE_EQ(s, 100);
    w.keydown[vkdown] = 1;
    // Five steps of 200 ms make up the second in which a held arrow crosses the whole slider.
    for (int i = 0; i < 5; ++i)
        w.step(200);
    EXPECT_DOUBLE_EQ(w.menu.selector.value(), 0.0);
    w.keydown[vkdown] = 0;
    w.keys({vkreturn});
    EXPECT_DOUBLE_EQ(w.player().hullplates, 0);
    // 50 plates bought at 2.5 cost 125, and 100 sold bring 250, which leaves 1125.
    EXPECT_DOUBLE_EQ(credits(), 1000 - 125 + 250);
}

// A system page: Return on the upper row opens the tank models, Down then Return on the lower
// row the system models.
struct SystemPage : DockMenu {
    // Expects the entry list with its first row highlighted, and leaves the model list open. The
    // system rows start at row 2, in the order of the types.
    void openmodels(int systemtype, bool tank) {
        openrow(2 + systemtype);
        if (!tank)
            w.press(vkdown);
        w.press(vkreturn);
    }
    // The cast holds because this slot takes system pages only. Call it while such a page is open,
    // as the slot is null otherwise.
    systembaseshopclass& page() {
        return static_cast<systembaseshopclass&>(*shop().pages[shopclass::systemslot]);
    }
};

TEST_F(SystemPage, TankTradesInForHalfItsPriceAndBuysBackForTheDifference) {
    credits() = 200;
    // The reference stays good through the purchases: a new model changes the same system object
    // and does not replace it.
    baseclass& fule = *w.player().systems[fuletype];
    openmodels(fuletype, true);
    ASSERT_NE(page().modelpage, nullptr);
    EXPECT_TRUE(page().modelpage->tankpart);
    // Half of the 150 that the fitted tank, model 0, costs.
    EXPECT_DOUBLE_EQ(page().modelpage->tradein, 75);
    w.press(vkdown);
    w.press(vkreturn);
    EXPECT_DOUBLE_EQ(credits(), 25); // 250 - 75
    EXPECT_EQ(fule.tankmodel, 1);
    EXPECT_DOUBLE_EQ(fule.psimax, 300);
    EXPECT_EQ(w.newest(), "You Have Bought a TFT: C2");
    // The list closed in that step; the part choice is back on the upper row.
    EXPECT_EQ(page().modelpage, nullptr);
    // The choice is an inverted two-row list, so 1.0 is the upper row and 0.0 the lower.
    EXPECT_DOUBLE_EQ(w.menu.selector.value(), 1.0);
    w.press(vkreturn);
    EXPECT_DOUBLE_EQ(page().modelpage->tradein, 125);
    // The list opens on model 0 even though model 1 is fitted, so Return alone buys the first tank
    // back.
    w.press(vkreturn);
    EXPECT_DOUBLE_EQ(credits(), 0); // 150 - 125
    EXPECT_EQ(fule.tankmodel, 0);
    EXPECT_EQ(w.newest(), "You Have Bought a TFT: C1");
}

TEST_F(SystemPage, SystemPartRefitsTheSystemAtOnce) {
    credits() = 1000;
    baseclass& weapion = *w.player().systems[weapiontype];
    openmodels(weapiontype, false);
    EXPECT_FALSE(page().modelpage->tankpart);
    EXPECT_DOUBLE_EQ(page().modelpage->tradein, 100);
    w.press(vkdown);
    w.press(vkreturn);
    EXPECT_EQ(weapion.systemmodel, 1);
    // The limit has to follow the model number, which shows that the figures of the new part were
    // taken over.
    EXPECT_DOUBLE_EQ(weapion.trottlemax, 200);
    EXPECT_DOUBLE_EQ(credits(), 1000 - (200 - 100));
    EXPECT_EQ(w.newest(), "You Have Bought a TSS: C2");
}

TEST_F(SystemPage, APriceBelowTheTradeInPaysTheDifferenceOut) {
    // Exactly the price of the dearer tank less the trade-in, 350 - 75: credits equal to the
    // difference are enough.
    credits() = 275;
    baseclass& power = *w.player().systems[powertype];
    openmodels(powertype, true);
    w.press(vkdown);
    w.press(vkreturn); // 350 - 75
    EXPECT_DOUBLE_EQ(credits(), 0);
    EXPECT_EQ(power.tankmodel, 1);
    w.press(vkreturn);
    w.press(vkreturn); // model 0: 150 - 175
    // The trade-in is half of 350, so the difference is 150 - 175 = -25. It passes the cash test
    // with no credits left and adds 25.
    EXPECT_DOUBLE_EQ(credits(), 25);
    EXPECT_EQ(power.tankmodel, 0);
}

TEST_F(SystemPage, RefusalsKeepTheListOpenAndCashIsTestedFirst) {
    struct {
        const char* name;
        // The fitted tank costs 150 - 75 = 75 after trade-in, so 100 credits reach the ownership
        // test and 0 do not. The dearer one costs 250 - 75 = 175, one more than 174.
        double credits;
        int model;
        const char* message;
    } cases[] = {
        {"fitted model, credits cover the difference", 100, 0, "You Allready Own this"},
        {"fitted model, no credits", 0, 0, "Not enufe cash"},
        {"dearer model, too few credits", 174, 1, "Not enufe cash"},
    };
    for (const auto& c : cases) {
        uiworld fresh;
        fresh.menu.openmenu(0);
        for (int i = 0; i < 2; ++i)
            fresh.press(vkdown);
        fresh.press(vkreturn);
        // The first Return opened the system page; this one opens the tank list, as the upper row
        // is preselected.
        fresh.press(vkreturn);
        for (int i = 0; i < c.model; ++i)
            fresh.press(vkdown);
        fresh.world.credits = c.credits;
        fresh.press(vkreturn);
        EXPECT_EQ(fresh.newest(), c.message) << c.name;
        EXPECT_DOUBLE_EQ(fresh.world.credits, c.credits) << c.name;
        EXPECT_EQ(fresh.player().systems[fuletype]->tankmodel, 0) << c.name;
        auto& sys = static_cast<systembaseshopclass&>(*fresh.menu.shop->pages[shopclass::systemslot]);
        ASSERT_NE(sys.modelpage, nullptr) << c.name;
        EXPECT_EQ(sys.modelpage->shownmodel(), c.model);
        EXPECT_FALSE(fresh.menu.selector.entered) << "Return may be pressed again";
    }
}

// After a purchase the selector holds Return until the next step: keys in the same poll must not
// buy again, past the last model or twice.
TEST_F(SystemPage, KeysAfterAPurchaseInTheSameStepBuyNothingMore) {
    // Enough for more than one purchase, so it is the held Return and not a lack of cash that
    // stops the later keys.
    credits() = 1000;
    baseclass& sheald = *w.player().systems[shealdtype];
    openmodels(shealdtype, true);
    w.press(vkdown);
    // The first Return buys model 1 for 350 - 75 = 275. The latch it sets makes the selector
    // ignore the remaining five keys.
    w.keys({vkreturn, vkdown, vkreturn, vkup, vkup, vkright});
    EXPECT_EQ(sheald.tankmodel, 1);
    EXPECT_DOUBLE_EQ(credits(), 1000 - (350 - 75));
    int bought = 0;
    // rfind with position 0 matches only at the start of the text, and each match adds 1 to the
    // count.
    for (const auto& text : w.texts())
        bought += text.rfind("You Have Bought", 0) == 0;
    EXPECT_EQ(bought, 1);
    w.step();
    EXPECT_EQ(page().modelpage, nullptr);
}

TEST_F(SystemPage, TheModelShownStaysWithinTheCatalogue) {
    openmodels(powertype, false);
    // The reference is good only while the list is open; arrows alone do not close it.
    systemshopclass& list = *page().modelpage;
    // Three Downs have to reach the last model, so the test holds for a catalogue of up to four
    // models of this system.
    w.keys({vkdown, vkdown, vkdown});
    EXPECT_EQ(list.shownmodel(), systemcatalogue[powertype]->modelcount() - 1);
    w.keys({vkup, vkup, vkup, vkup, vkup, vkup});
    EXPECT_EQ(list.shownmodel(), 0);
}

} // namespace
