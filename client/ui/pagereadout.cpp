// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/pagereadout.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/ship.h"
#include "client/sim/systems.h"
#include "client/ui/menu.h"
#include "client/ui/selector.h"
#include "client/ui/shop.h"
#include "client/ui/systemshop.h"

namespace {
// The bars of a page trading a level towards the slider's reading; texts are the page's own.
sliderpageclass sliderpage(double level, double max, double value) {
    sliderpageclass page;
    // max must not be zero. A store of 300 out of 1000 gives level 0.3, on the same 0 to 1 scale
    // as value.
    page.level = level / max;
    page.value = value;
    return page;
}

pagetextclass text(const char* pattern, double value, double x, double y) {
    char buffer[96];
    // Bounded by the buffer: a longer result is cut to 95 characters.
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return {buffer, x, y};
}
} // namespace

// The whole part of the selector's value is the row: 2.7 gives row 2, and anything above -1 and
// below 1 gives row 0. With five items 5.0 gives -1, as does every value for an empty list. The
// range is tested as a double, before the cast to int.
int highlightedrow(const shopclass& shop, const interfaceclass& selector) {
    double row = std::trunc(selector.value());
    if (row < 0 || row >= static_cast<double>(shop.items.size()))
        return -1;
    return static_cast<int>(row);
}

pagetextclass creditstext(const calcclass& world) {
    return text("Credits: %0.0f", world.credits, -1.0, -0.75);
}

sliderpageclass fulepage(const calcclass& world, double value) {
    const fuleclass& store = world.player->fule();
    double fule = store.fule, max = store.fulemax;
    // Positive buys, negative sells. With 300 in a store of 1000, a slider at 0.5 gives 200 and
    // one at 0.2 gives -100.
    double amount = value * max - fule;
    sliderpageclass page = sliderpage(fule, max, value);
    // Mass is 1.5 and cost 20 per unit: buying 200 shows a mass of 300 and a cost of 4000. The
    // traded figures keep their sign, so a sale shows a negative cost, while the maximum and
    // current ones are shown as absolute values.
    page.texts = {text("Max Fule: %0.0f", std::fabs(max), 0, 0.1),
                  text("Buy/Sell Fule: %0.0f", amount, 0, 0.05),
                  text("Current Fule: %0.0f", std::fabs(fule), 0, 0),
                  text("Current Mass: %0.0f", std::fabs(world.player->movement->mass), 0, -0.05),
                  text("Fule Max Mass: %0.0f", std::fabs(max * 1.5), 0, -0.1),
                  text("Buy/Sell Fule Mass: %0.0f", amount * 1.5, 0, -0.15),
                  text("Current Fule Mass: %0.0f", std::fabs(fule * 1.5), 0, -0.2),
                  text("Cost: %0.0f", amount * 20, 0, -0.25)};
    return page;
}

sliderpageclass hullpage(const calcclass& world, double value) {
    const shipclass& ship = *world.player;
    double hull = ship.hullplates, max = ship.maxhullplates;
    // Signed like the fule amount: from 40 plates of 100, a slider at 1 buys 60 for 60 * 2.5 =
    // 150.
    double amount = value * max - hull;
    sliderpageclass page = sliderpage(hull, max, value);
    page.texts = {text("Max Hull Plates: %0.0f", std::fabs(max), 0, 0.1),
                  text("Buy/Sell Hull Plates: %0.0f", amount, 0, 0.05),
                  text("Current Hull Plates: %0.0f", std::fabs(hull), 0, 0),
                  text("Cost: %0.0f", amount * 2.5, 0, -0.3)};
    return page;
}

partchoiceclass partchoice(const systembaseshopclass& page, double value) {
    partchoiceclass choice;
    choice.upper = {tanklabel(page.systemtype), -0.9, 0.7325};
    choice.lower = {systemlabel(page.systemtype), -0.9, 0.6825};
    // The two heights must equal those of the upper and lower texts above. Exactly 0.5 picks the
    // lower row.
    choice.highlighty = value > 0.5 ? 0.7325 : 0.6825;
    return choice;
}

modellistclass modellist(systemshopclass& list, const calcclass& world) {
    // The catalogue entry shows one model at a time: selectmodel changes what its fields hold. The
    // order below matters for that reason: the shown model, then the fitted one, then the shown
    // one again.
    systemdatabaseclass& entry = *systemcatalogue[list.systemtype];
    const baseclass& fitted = *world.player->systems[list.systemtype];
    const uint16_t m = list.shownmodel();
    modellistclass page;
    auto label = [&](const char* s, double y) { page.texts.push_back({s, -0.9, y}); };
    auto number = [&](double v, double x, double y) { page.numbers.push_back({v, x, y}); };
    // The model's values.
    entry.selectmodel(m);
    if (list.tankpart) {
        label(entry.tankname, 0.7325);
        // The comma joins a label and its number into one statement; both take the same y to share
        // a row.
        label("In Max:", 0.6825), number(entry.inmax, -0.64, 0.6825);
        label("Psi Max:", 0.6325), number(entry.psimax, -0.6, 0.6325);
        label("Out Max:", 0.5825), number(entry.outmax, -0.6, 0.5825);
    } else {
        label(entry.systemname, 0.7325);
        label("Trottle Max:", 0.6825), number(entry.trottlemax, -0.44, 0.6825);
        label("Coeffic:", 0.6325), number(entry.coeffic, -0.56, 0.6325);
        label("Damage Max:", 0.5825), number(entry.damagemax, -0.48, 0.5825);
        label("Repair Rate:", 0.5325), number(entry.repairrate, -0.44, 0.5325);
    }
    // The trade-in, from the part now fitted; the key handler takes it the same way.
    entry.selectmodel(list.tankpart ? fitted.tankmodel : fitted.systemmodel);
    // Half the fitted part's price, stored in the list itself. If the fitted part cost 1000 and
    // the shown one 1800, the trade-in is 500 and the price after it 1300.
    list.tradein = (list.tankpart ? entry.tankcost : entry.systemcost) * 0.5;
    // Saved now, because selecting model m again replaces the fitted part's figures.
    double fittedvolume = list.tankpart ? entry.tankvolume : entry.systemvolume;
    // The part of model m.
    entry.selectmodel(m);
    double cost = list.tankpart ? entry.tankcost : entry.systemcost;
    double mass = list.tankpart ? entry.tankmass : entry.systemmass;
    double volume = list.tankpart ? entry.tankvolume : entry.systemvolume;
    // Room in the hull once the fitted part is out.
    double used = 0;
    // Sums both parts of every system aboard, so the fitted part is counted here and taken out
    // again below.
    for (const auto& system : world.player->systems)
        used += system->tankvolume + system->systemvolume;
    shipcatalogue.selectmodel(world.player->model);
    // With a hull of 100, 80 used and a fitted part of 15, 100 - (80 - 15) = 35 is free. The shown
    // model's own volume is not subtracted; it stands on the row above for comparison.
    double free = shipcatalogue.volume - (used - fittedvolume);
    // Continues one row of 0.05 below the model's values: a tank part has its last at 0.5825, a
    // system part, with one row more, at 0.5325.
    double y0 = list.tankpart ? 0.5325 : 0.4825;
    label("Cost:", y0), number(cost, -0.72, y0);
    label("Cost After Trade In:", y0 - 0.05), number(cost - list.tradein, -0.12, y0 - 0.05);
    label("Mass:", y0 - 0.1), number(mass, -0.72, y0 - 0.1);
    label("Volume:", y0 - 0.15), number(volume, -0.6, y0 - 0.15);
    label("Volume Free After Tradein:", y0 - 0.2), number(free, 0.12, y0 - 0.2);
    return page;
}

// Fills the menu fields that drawing the menu also fills, without any GL call: text lengths, the
// highlighted id and the trade-in.
void menuframe(menuclass& menu, const calcclass& world) {
    shopclass* shop = menu.shop.get();
    if (!shop)
        return;
    if (!shop->pageopen) {
        // The length is stored as the index of the last character: a text of five characters gives
        // 4, an empty one -1.
        for (menuentryclass& entry : shop->items)
            entry.lastlength = static_cast<int>(std::strlen(entry.text)) - 1;
        const int row = highlightedrow(*shop, menu.selector);
        if (row >= 0)
            shop->highlightedid = shop->items[static_cast<std::size_t>(row)].id;
    }
    // modellist is called only for the tradein it stores; the texts it returns are dropped. A null
    // slot casts to null and is passed over.
    for (auto& page : shop->pages)
        if (auto* system = dynamic_cast<systembaseshopclass*>(page.get()); system && system->modelpage)
            modellist(*system->modelpage, world);
}
