// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers and texts the head-up display and the dock menu show, read from a headless world.
#include <gtest/gtest.h>

#include "client/shell/game.h"
#include "client/sim/catalogue.h"
#include "client/sim/target.h"
#include "client/ui/hudreadout.h"
#include "client/ui/pagereadout.h"
#include "client/ui/systemshop.h"
#include "tests/ui/uiworld.h"

namespace {

// Checks the values and strings behind the display without reading back a picture. The tests put
// known values in a world, or pass plain numbers, and compare what the readout functions return.
// The page tests share a uiworld whose menu is already open and reach a page by key presses. Some
// calls also write to the menu, in highlightedid, lastlength and tradein, so those fields are
// preset to stale values and checked afterwards. textsof drops the positions, so that a page's
// strings compare as one ordered list.
std::vector<std::string> textsof(const std::vector<pagetextclass>& texts) {
    std::vector<std::string> out;
    for (const pagetextclass& t : texts)
        out.push_back(t.text);
    return out;
}

TEST(HudReadout, CourseErrorStaysWithinHalfATurn) {
    struct row {
        double heading, course, error;
    };
    // The error is heading less course, brought back by a whole turn when it passes half a turn:
    // 10 - 350 = -340 becomes 20, and 270 - 45 = 225 becomes -135. Exactly half a turn keeps its
    // sign, so 180 and -180 are both possible results.
    const row rows[] = {{10, 350, 20},  {350, 10, -20},  {0, 0, 0},      {180, 0, 180},
                        {0, 180, -180}, {270, 45, -135}, {45, 270, 135}, {359, 0, -1}};
    for (const row& r : rows)
        EXPECT_DOUBLE_EQ(courseerror(r.heading, r.course), r.error) << r.heading << " " << r.course;
}

TEST(HudReadout, FuelTimeIsZeroWhileTheFlowIsAtMostATenth) {
    // The limit itself still counts as no flow, and the zero flow below must not reach a division.
    EXPECT_EQ(fuletime(13, 0.1), 0);
    EXPECT_EQ(fuletime(13, 0.05), 0);
    EXPECT_EQ(fuletime(13, 0), 0);
    // 13 / 0.2 = 65 seconds, given in milliseconds; the negative amount on the next line gives the
    // same positive time.
    EXPECT_DOUBLE_EQ(fuletime(13, 0.2), 65000);
    EXPECT_DOUBLE_EQ(fuletime(-13, 0.2), 65000);
}

TEST(HudReadout, FlightPanelAndNavigationReadTheShip) {
    uiworld w;
    movementclass& body = *w.player().movement;
    body.x = -12.5;
    body.y = 40.25;
    body.speed = 2;
    body.accel = 0.0003;
    body.vx = -1; // heading 90 points to -x
    body.vy = 0;
    body.heading = 100;
    w.player().fule().fule = 6.5;
    w.player().fule().flow = 0.05;
    flightreadoutclass f = flightreadout(w.player());
    // The panel's figures are scaled from the simulation's: speed 2 reads 12 and acceleration
    // 0.0003 reads 3. Fuel is a share of the tank, 6.5 of 13 being 50 percent, and its time is 0
    // because the flow of 0.05 is under the limit.
    EXPECT_DOUBLE_EQ(f.speed, 12);
    EXPECT_DOUBLE_EQ(f.accel, 3);
    EXPECT_DOUBLE_EQ(f.x, -12.5);
    EXPECT_DOUBLE_EQ(f.y, 40.25);
    EXPECT_DOUBLE_EQ(f.fulepercent, 50);
    EXPECT_EQ(f.fuletime, 0);
    navreadoutclass n = navreadout(body);
    // The course comes from the velocity, not from where the ship points: (-1, 0) lies along 90,
    // and the heading of 100 is then 10 past it.
    EXPECT_DOUBLE_EQ(n.course, 90);
    EXPECT_DOUBLE_EQ(n.error, 10);
    EXPECT_DOUBLE_EQ(n.heading, 100);
}

TEST(HudReadout, SystemRowIsSevenPercentagesInColumnOrder) {
    uiworld w;
    baseclass& s = *w.player().systems[plasmatype];
    s.trottlemax = 200;
    s.flowtarget = 100;
    s.flow = 50;
    s.inmax = 10, s.inflow = 1;
    s.psimax = 100, s.psi = 75;
    s.outmax = 20, s.outflow = 5;
    s.trottle = 200;
    s.damagemax = 100, s.damage = 3;
    auto row = systemrow(s);
    // Each figure is measured against its own maximum: target 100 and flow 50 against trottlemax
    // 200, inflow 1 against 10, psi 75 against 100, outflow 5 against 20, trottle 200 against 200
    // and damage 3 against 100.
    const double expected[systemcolumns] = {50, 25, 10, 75, 25, 100, 3};
    for (int i = 0; i < systemcolumns; ++i)
        EXPECT_DOUBLE_EQ(row[i], expected[i]) << systemcolumnlabels[i];
}

TEST(HudReadout, TargetReadoutOnlyWhileATargetIsSelected) {
    uiworld w;
    targetreadoutclass r;
    EXPECT_FALSE(targetreadout(*w.world.target, r));
    targetclass& t = *w.world.target;
    t.hastarget = true;
    t.ownx = 0, t.owny = 0;
    t.targetx = -3, t.targety = 0; // due "left" is heading 90
    t.targetdistance = 3.04;
    t.closetime = 9.5;
    t.targetmodel = 3;
    ASSERT_TRUE(targetreadout(t, r));
    // Bearing and distance come back as finished text, 3.04 being cut to one decimal, while
    // closetime stays a number for the caller to format.
    EXPECT_EQ(r.bearing, "90");
    EXPECT_EQ(r.distance, "3.0");
    EXPECT_EQ(r.closetime, 9.5);
    EXPECT_EQ(r.hullname, "TC-180");
}

TEST(HudReadout, DockedLabelOnlyWhileDockedToAShip) {
    uiworld w;
    EXPECT_EQ(dockedlabel(w.world), nullptr);
    // The label depends on pairmovement being set; a default movement is enough.
    w.world.pairmovement = std::make_unique<movementclass>();
    EXPECT_STREQ(dockedlabel(w.world), "Docked");
}

struct PageReadout : ::testing::Test {
    uiworld w;
    void SetUp() override { w.menu.openmenu(0); }
    shopclass& shop() { return *w.menu.shop; }
    void openrow(int row) { w.openrow(row); }
};

TEST_F(PageReadout, HighlightedRowFollowsTheSelectorAndAgreesWithTheKeyHandler) {
    EXPECT_EQ(highlightedrow(shop(), w.menu.selector), 0);
    // More presses than the eight entries need, so the selector has to stop at the last row, 7.
    for (int i = 0; i < 10; ++i)
        w.press(vkdown);
    EXPECT_EQ(highlightedrow(shop(), w.menu.selector), 7);
    EXPECT_EQ(shop().items[7].id, shop().highlightedid);
    w.menu.selector.vvalue = -0.5; // an Up past the top, before the next step's clamp
    // A fraction is cut towards zero, so -0.5 is still row 0; rounding down would give -1, which
    // is no row and is reached only at a full -1 below.
    EXPECT_EQ(highlightedrow(shop(), w.menu.selector), 0);
    w.menu.selector.vvalue = -1;
    EXPECT_EQ(highlightedrow(shop(), w.menu.selector), -1);
    w.world.credits = 1234.5;
    EXPECT_EQ(creditstext(w.world).text, "Credits: 1234"); // %0.0f rounds half to even
}

TEST_F(PageReadout, FuelPageShowsTheTradeTheSliderAsksFor) {
    w.player().fule().fule = 3;
    w.step();
    sliderpageclass page = fulepage(w.world, 1.0);
    // The step may change the store, so the level is compared with what the tank holds now rather
    // than with 3 / 13.
    EXPECT_NEAR(page.level, w.player().fule().fule / 13, 1e-12);
    EXPECT_EQ(page.value, 1.0);
    w.player().fule().fule = 3;
    // A page holds the figures of the moment it was made, so it is built again once the fuel is
    // back at exactly 3.
    page = fulepage(w.world, 1.0);
    auto texts = textsof(page.texts);
    char mass[64];
    std::snprintf(mass, sizeof mass, "Current Mass: %0.0f", w.player().movement->mass);
    // At slider 1.0 the trade is 13 - 3 = 10, costing 20 a unit. Mass is 1.5 a unit, and halves
    // round to the even number: 13 × 1.5 = 19.5 shows as 20, but 3 × 1.5 = 4.5 shows as 4.
    EXPECT_EQ(texts, (std::vector<std::string>{"Max Fule: 13", "Buy/Sell Fule: 10", "Current Fule: 3", mass,
                                               "Fule Max Mass: 20", "Buy/Sell Fule Mass: 15",
                                               "Current Fule Mass: 4", "Cost: 200"}));
    EXPECT_DOUBLE_EQ(page.texts[7].y, -0.25);
}

TEST_F(PageReadout, HullPageShowsASaleAsNegative) {
    w.player().hullplates = 20;
    // The slider asks for 17 of 100 plates while the ship has 20, so 3 are sold; at 2.5 each that
    // is -7.5, shown as -8.
    sliderpageclass page = hullpage(w.world, 0.17);
    EXPECT_DOUBLE_EQ(page.level, 0.2);
    EXPECT_EQ(textsof(page.texts),
              (std::vector<std::string>{"Max Hull Plates: 100", "Buy/Sell Hull Plates: -3",
                                        "Current Hull Plates: 20", "Cost: -8"}));
    EXPECT_DOUBLE_EQ(page.texts[3].y, -0.3);
}

TEST_F(PageReadout, PartChoiceBarSitsUnderTheChosenRow) {
    openrow(3); // "Engines"
    auto& page = static_cast<systembaseshopclass&>(*shop().pages[shopclass::systemslot]);
    partchoiceclass c = partchoice(page, w.menu.selector.value());
    EXPECT_EQ(c.upper.text, "Engine Tanks");
    EXPECT_EQ(c.lower.text, "Engine Systems");
    // The bar shares the y of the upper text; the lower row is 0.05 further down.
    EXPECT_DOUBLE_EQ(c.highlighty, 0.7325);
    w.press(vkdown);
    EXPECT_DOUBLE_EQ(partchoice(page, w.menu.selector.value()).highlighty, 0.6825);
}

TEST_F(PageReadout, ModelListShowsTheCostAfterTradeInAndTheRoomLeft) {
    openrow(2);        // "Fule Pumps"
    w.press(vkreturn); // the tank part
    w.press(vkdown);   // model 1
    auto& page = static_cast<systembaseshopclass&>(*shop().pages[shopclass::systemslot]);
    ASSERT_NE(page.modelpage, nullptr);
    page.modelpage->tradein = 0; // the drawing takes it again from the fitted part
    modellistclass list = modellist(*page.modelpage, w.world);
    // Building the list writes the trade-in back to the page, and the cost of 250 less this 75
    // gives the 175 expected below.
    EXPECT_EQ(page.modelpage->tradein, 75);
    EXPECT_EQ(systemcatalogue[fuletype]->model, 1);
    EXPECT_EQ(textsof(list.texts), (std::vector<std::string>{"TFT: C2", "In Max:", "Psi Max:", "Out Max:",
                                                             "Cost:", "Cost After Trade In:", "Mass:",
                                                             "Volume:", "Volume Free After Tradein:"}));
    std::vector<double> numbers;
    for (const pagenumberclass& n : list.numbers)
        numbers.push_back(n.value);
    // Hull 2 holds 100; the five fitted model-0 systems fill it, the fitted tank frees 10.
    EXPECT_EQ(numbers, (std::vector<double>{300, 300, 300, 250, 175, 20, 20, 10}));
    // Number 4 is the cost after trade-in. A tank part has three value rows, so its cost is number
    // 3 at 0.5325 and this one sits a row of 0.05 lower.
    EXPECT_DOUBLE_EQ(list.numbers[4].x, -0.12);
    EXPECT_DOUBLE_EQ(list.numbers[4].y, 0.4825);
}

TEST_F(PageReadout, SystemPartListHasFourValueRowsAndALowerCostBlock) {
    openrow(4);      // "Generators"
    w.press(vkdown); // the system part
    w.press(vkreturn);
    auto& page = static_cast<systembaseshopclass&>(*shop().pages[shopclass::systemslot]);
    ASSERT_NE(page.modelpage, nullptr);
    modellistclass list = modellist(*page.modelpage, w.world);
    // The title, four value labels and five cost labels; the numbers are one fewer because the
    // title has none.
    ASSERT_EQ(list.texts.size(), 10u);
    EXPECT_EQ(list.texts[0].text, "TES: C1");
    EXPECT_EQ(list.texts[4].text, "Repair Rate:");
    ASSERT_EQ(list.numbers.size(), 9u);
    EXPECT_EQ(list.numbers[4].value, 200); // cost
    // The chosen model is the one already fitted, and its trade-in takes 100 off the price of 200.
    EXPECT_EQ(list.numbers[5].value, 100); // after trading in the same model
    // The fourth value row pushes the cost down by 0.05 from the 0.5325 it has on a tank part's
    // list.
    EXPECT_DOUBLE_EQ(list.numbers[4].y, 0.4825);
}

} // namespace

namespace {

TEST_F(PageReadout, AFrameLeftUndrawnMakesTheDrawingsWrites) {
    w.press(vkdown);
    // No entry is expected to have this id, so a changed value shows that the frame wrote it.
    shop().highlightedid = -1;
    menuframe(w.menu, w.world);
    EXPECT_EQ(shop().highlightedid, shopclass::hullentry);
    // lastlength is the index of the last character, one less than the length.
    EXPECT_EQ(shop().items[1].lastlength, 10) << "\"Repair Hull\" is 11 characters";
    w.press(vkreturn); // the hull page: the list is not shown, so the highlight is left alone
    shop().highlightedid = -1;
    menuframe(w.menu, w.world);
    EXPECT_EQ(shop().highlightedid, -1);
    w.press(vkbackspace);
    openrow(6);        // "Weapions"
    w.press(vkreturn); // the tank part
    auto& page = static_cast<systembaseshopclass&>(*shop().pages[shopclass::systemslot]);
    ASSERT_NE(page.modelpage, nullptr);
    // Cleared so that the 75 below can only come from the frame, which has to refresh the trade-in
    // although nothing is drawn.
    page.modelpage->tradein = 0;
    menuframe(w.menu, w.world);
    EXPECT_EQ(page.modelpage->tradein, 75);
}

} // namespace

namespace {

TEST(GameFrame, AFrameLeftUndrawnRecordsTheHighlightedEntryAsTheDrawingDoes) {
    scriptedkeyboardclass keyboard;
    silentsoundeventsclass sound;
    nolinksendclass link;
    gameclass game(sound, keyboard, link);
    // The ship has to be inside the planet before land() is called, or no shop would be there to
    // check.
    game.world.player->movement->x = 3; // inside the planet
    game.world.land();
    ASSERT_NE(game.menu.shop, nullptr);
    game.menu.shop->highlightedid = -1;
    // The whole game's frame has to reach the same menu writes that menuframe makes above; with no
    // key pressed the first entry is the highlighted one.
    game.screenlessframe();
    EXPECT_EQ(game.menu.shop->highlightedid, shopclass::fuleentry);
    EXPECT_EQ(game.menu.shop->items[0].lastlength, 7) << "\"Buy Fule\" is 8 characters";
}

} // namespace
