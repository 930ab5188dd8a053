// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system pages of the dock menu, one per system type: first the choice of the part to trade
// (the tank or the system part), then the list of that part's catalogue models. Return on a model
// buys it: the fitted part is traded in for half its catalogue price and the new one is fitted at
// once.
#include <cstdint>
#include <memory>

#include "client/ui/shop.h"

class baseclass;
class systemdatabaseclass;

// The model list of one part of one system type. The model shown is the selector's row.
class systemshopclass {
  public:
    systemshopclass(interfaceclass& selector, calcclass& world, uint16_t systemtype, bool tankpart);

    // Up and Down change the model, Return buys it, Backspace sets done. Once done (bought or
    // left) the list takes no more keys: the selector still holds the purchase's Return until the
    // list is deleted in the next update.
    void presskey(int key);
    // The model shown: the selector's row, held within the catalogue's models even while the
    // selector sits past an end before its next track.
    uint16_t shownmodel() const;

    uint16_t systemtype; // 0 to 4
    bool done = false;
    bool tankpart;      // true: the tank part is traded; false: the system part
    double tradein = 0; // credits: half the catalogue price of the part now fitted

  private:
    // The price of the part of the catalogue's current model.
    double price() const;
    uint16_t fittedmodel() const;
    void settradein();

    interfaceclass& selector;
    calcclass& world;
    systemdatabaseclass& entry;
    baseclass& system;
};

class systembaseshopclass final : public baseshopclass {
  public:
    // systemtype 0 to 4; the part choice opens with the upper row, the tank part, chosen.
    systembaseshopclass(interfaceclass& selector, calcclass& world, uint16_t systemtype);

    void presskey(int key) override;
    void update(unsigned ms) override;

    uint16_t systemtype;
    std::unique_ptr<systemshopclass> modelpage; // null while the part choice is shown

  private:
    void setupchoice();
};

// The labels of the part choice for a system type: upper row the tank part, lower the system.
const char* tanklabel(uint16_t systemtype);
const char* systemlabel(uint16_t systemtype);
