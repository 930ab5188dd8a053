// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/menu.h"

#include "client/sim/calc.h"

menuclass::menuclass(calcclass& world, const unsigned char* keydown) : selector(keydown), world(world) {}

// Only the dock menu exists. Another mode would hand the keys to a menu that is not there and
// could never be closed, so it opens nothing and leaves the modes as they are.
void menuclass::openmenu(int mode) {
    if (mode != 0)
        return;
    this->mode = mode;
    world.inputmode = dockmenumode;
    world.viewmode = dockedview;
    if (!shop)
        shop = std::make_unique<shopclass>(selector, world);
}

void menuclass::update(unsigned dt) {
    if (!shop)
        return;
    shop->update(dt);
    // Closing: the list only asks to leave while no page is open, so no page is left behind.
    if (shop->exitrequested) {
        mode = -1;
        world.inputmode = flyingmode;
        world.viewmode = spaceview;
        shop.reset();
    }
}

void menuclass::presskey(int key) {
    if (shop)
        shop->presskey(key);
}
