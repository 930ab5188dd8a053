// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/systemshop.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/ship.h"
#include "client/sim/systems.h"
#include "client/ui/selector.h"

namespace {
constexpr int messagems = 4000;

constexpr const char* tanklabels[5] = {"Fule Tanks", "Engine Tanks", "Generator Tanks", "Sheald Tanks",
                                       "Weapion Tanks"};
constexpr const char* systemlabels[5] = {"Fule Systems", "Engine Systems", "Generator Systems",
                                         "Sheald Systems", "Weapion Systems"};

// A system page exists only for the five system types; any other is a broken invariant.
uint16_t checkedtype(uint16_t systemtype) {
    if (systemtype >= 5) {
        std::fprintf(stderr, "corvane: a system page for system type %u, which does not exist\n", systemtype);
        std::abort();
    }
    return systemtype;
}
} // namespace

const char* tanklabel(uint16_t systemtype) {
    return systemtype < 5 ? tanklabels[systemtype] : "";
}
const char* systemlabel(uint16_t systemtype) {
    return systemtype < 5 ? systemlabels[systemtype] : "";
}

systemshopclass::systemshopclass(interfaceclass& selector, calcclass& world, uint16_t systemtype,
                                 bool tankpart)
    : systemtype(checkedtype(systemtype)), tankpart(tankpart), selector(selector), world(world),
      entry(*systemcatalogue[systemtype]), system(*world.player->systems[systemtype]) {
    double n = entry.modelcount();
    selector.setup(0, n - 1, false, 1000, true, true);
    settradein();
}

uint16_t systemshopclass::shownmodel() const {
    double m = std::trunc(selector.value());
    double last = entry.modelcount() - 1;
    if (m > last)
        m = last;
    if (m < 0)
        m = 0;
    return static_cast<uint16_t>(m);
}

double systemshopclass::price() const {
    return tankpart ? entry.tankcost : entry.systemcost;
}

uint16_t systemshopclass::fittedmodel() const {
    return tankpart ? system.tankmodel : system.systemmodel;
}

// Taken when a key is handled rather than when the list is drawn, so a Return that comes before
// the first frame charges what the list would show. The catalogue is left on the model shown.
void systemshopclass::settradein() {
    entry.selectmodel(fittedmodel());
    tradein = price() * 0.5;
    entry.selectmodel(shownmodel());
}

void systemshopclass::presskey(int key) {
    if (done)
        return;
    selector.presskey(key);
    if (selector.takeback()) {
        done = true;
        return;
    }
    if (!selector.entered)
        return;
    uint16_t m = shownmodel();
    settradein();
    double& credits = world.credits;
    // The credits test comes first.
    entry.selectmodel(m);
    if (price() - tradein > credits) {
        selector.clearentered();
        world.messages.addmessage(messagems, "Not enufe cash", 0);
        return;
    }
    if (fittedmodel() == m) {
        selector.clearentered();
        world.messages.addmessage(messagems, "You Allready Own this", 0);
        return;
    }
    // Fitting selects the catalogue itself, so the price and name are read again after.
    if (tankpart)
        system.settankmodel(m);
    else
        system.setsystemmodel(m);
    entry.selectmodel(m);
    // A price below the trade-in pays the difference out.
    credits -= price() - tradein;
    std::string text = "You Have Bought a ";
    text += tankpart ? entry.tankname : entry.systemname;
    world.messages.addmessage(messagems, text.c_str(), 0);
    done = true;
}

systembaseshopclass::systembaseshopclass(interfaceclass& selector, calcclass& world, uint16_t systemtype)
    : baseshopclass(selector, world), systemtype(checkedtype(systemtype)) {
    setupchoice();
}

void systembaseshopclass::setupchoice() {
    selector.setup(0, 1.0, true, 1000, true, true);
}

void systembaseshopclass::presskey(int key) {
    if (modelpage) {
        modelpage->presskey(key);
        return;
    }
    baseshopclass::presskey(key);
    if (selector.entered)
        modelpage = std::make_unique<systemshopclass>(selector, world, systemtype, selector.value() > 0.5);
}

void systembaseshopclass::update(unsigned ms) {
    selector.track(ms);
    if (modelpage && modelpage->done) {
        modelpage.reset();
        setupchoice();
    }
}
