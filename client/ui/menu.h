// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dock menu as the world and the keyboard reach it: landing opens it, it has the keys while
// inputmode is 1, and it closes when its list asks to leave. Opening sets inputmode and viewmode
// to 1 (the docked screen, thrust held at zero); closing sets both back to 0.
#include <memory>

#include "client/sim/worldhooks.h"
#include "client/ui/selector.h"
#include "client/ui/shop.h"
#include "common/keyreceivers.h"

class calcclass;

class menuclass final : public dockmenuhookclass, public keytargetclass {
  public:
    // The world may be constructed after the menu (it takes the menu as its hook) but must exist
    // before the first call. keydown: the 256 held-key flags of the keyboard poll, read by the
    // selector's track; it must outlive the menu.
    menuclass(calcclass& world, const unsigned char* keydown);

    // Mode 0 opens the dock menu; any other mode changes nothing. An open dock menu stays as it is.
    void openmenu(int mode) override;
    // Once a world step while inputmode is 1: the dock menu's step, then the closing check.
    void update(unsigned dt) override;
    // One key event while inputmode is 1.
    void presskey(int key) override;

    int mode = -1; // -1 no menu open, 0 the dock menu
    interfaceclass selector;
    std::unique_ptr<shopclass> shop; // null while no dock menu is open

  private:
    calcclass& world;
};
