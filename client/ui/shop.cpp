// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/shop.h"

#include <cmath>
#include <cstdio>

#include "client/sim/calc.h"
#include "client/sim/ship.h"
#include "client/sim/systems.h"
#include "client/ui/selector.h"
#include "client/ui/systemshop.h"

namespace {
constexpr int messagems = 4000;

// The texts keep their own spacing: the hull's sale has a trailing space, its purchase none.
constexpr slidershopclass::tradeterms fuleterms = {20, 0.05, "You Have Bought %0.1f Units of Fule ",
                                                   "You Have Sold %0.1f Units of Fule "};
constexpr slidershopclass::tradeterms hullterms = {2.5, 0.4, "You Have Bought %0.1f Armor Plates",
                                                   "You Have Sold %0.1f Armor Plates "};

// The slider's position for a level out of a maximum; an empty maximum reads as empty.
double fraction(double level, double max) {
    return max > 0 ? level / max : 0;
}
} // namespace

void baseshopclass::presskey(int key) {
    selector.presskey(key);
    if (selector.takeback())
        done = true;
}

void baseshopclass::update(unsigned ms) {
    selector.track(ms);
}

void baseshopclass::setupslider() {
    selector.setup(0, 1.0, true, 1000, false, false);
}

slidershopclass::slidershopclass(interfaceclass& selector, calcclass& world, const tradeterms& terms)
    : baseshopclass(selector, world), terms(terms) {
    setupslider();
}

void slidershopclass::presskey(int key) {
    baseshopclass::presskey(key);
    if (selector.entered)
        trade();
}

void slidershopclass::trade() {
    double& credits = world.credits;
    // Buying more than the credits pay for buys what they pay for.
    double amount = selector.value() * maximum() - level();
    const bool cut = amount * terms.price > credits;
    if (cut)
        amount = credits * terms.affordable;
    // Selling (a negative amount) pays the same price per unit. A purchase cut to the
    // credits spends them all: subtracting its price in doubles can leave a speck below zero,
    // which the docked screen would show as "-0".
    add(amount);
    credits = cut ? 0 : credits - amount * terms.price;
    // The slider starts again at the new level.
    setupslider();
    selector.setvalue(fraction(level(), maximum()));
    char text[96];
    std::snprintf(text, sizeof text, amount > 0 ? terms.boughttext : terms.soldtext, amount);
    world.messages.addmessage(messagems, text, 0);
}

buyfuleshopclass::buyfuleshopclass(interfaceclass& selector, calcclass& world)
    : slidershopclass(selector, world, fuleterms) {}

double buyfuleshopclass::level() const {
    return world.player->fule().fule;
}

double buyfuleshopclass::maximum() const {
    return world.player->fule().fulemax;
}

void buyfuleshopclass::add(double amount) {
    world.player->fule().addfule(amount);
}

repairhullshopclass::repairhullshopclass(interfaceclass& selector, calcclass& world)
    : slidershopclass(selector, world, hullterms) {}

double repairhullshopclass::level() const {
    return world.player->hullplates;
}

double repairhullshopclass::maximum() const {
    return world.player->maxhullplates;
}

// The plates go to the hull and to each of its sections.
void repairhullshopclass::add(double amount) {
    world.player->repairhull(amount);
}

shopclass::shopclass(interfaceclass& selector, calcclass& world) : selector(selector), world(world) {
    items = {{"Buy Fule", fuleentry}, {"Repair Hull", hullentry}, {"Fule Pumps", 3},
             {"Engines", 4},          {"Generators", 5},          {"Shealds", 6},
             {"Weapions", 7},         {"Exit", exitentry}};
    setuplist();
}

void shopclass::setuplist() {
    selector.setup(0, items.size() - 0.5, false, 200, true, true);
    sethighlight();
}

// The highlight follows the selector's row, held to the list as the next track will hold it,
// until Return makes the choice: the entry opened is the one the list showed then, whatever
// arrows the same poll brings after it.
void shopclass::sethighlight() {
    double row = std::trunc(selector.value());
    int last = static_cast<int>(items.size()) - 1;
    int k = row < 0 ? 0 : row > last ? last : static_cast<int>(row);
    highlightedid = items[k].id;
}

void shopclass::update(unsigned ms) {
    if (!pageopen) {
        selector.track(ms);
        if (selector.entered) {
            if (highlightedid == exitentry)
                exitrequested = true;
            else
                openpage(highlightedid);
        }
        if (selector.takeback())
            exitrequested = true;
    }
    for (auto& page : pages) {
        if (!page)
            continue;
        page->update(ms);
        if (page->done) {
            pageopen = false;
            openentry = -1;
            page.reset();
            setuplist();
        }
    }
}

// The page constructors set the selector up for themselves, which clears entered.
void shopclass::openpage(int id) {
    if (id == fuleentry)
        pages[fuleslot] = std::make_unique<buyfuleshopclass>(selector, world);
    else if (id == hullentry)
        pages[hullslot] = std::make_unique<repairhullshopclass>(selector, world);
    else if (id >= firstsystementry && id <= lastsystementry)
        pages[systemslot] = std::make_unique<systembaseshopclass>(selector, world, id - firstsystementry);
    else
        return;
    pageopen = true;
    openentry = id;
}

void shopclass::presskey(int key) {
    if (!pageopen) {
        bool wasentered = selector.entered;
        selector.presskey(key);
        if (!wasentered)
            sethighlight();
    }
    for (auto& page : pages)
        if (page)
            page->presskey(key);
}
