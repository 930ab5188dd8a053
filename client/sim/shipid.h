// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registry of every living ship, the player's included, by 16-bit id in ascending order.
// Targets refer to ships through it. It owns no ship.
#include <cstdint>
#include <map>

class shipclass;

class shipidclass {
  public:
    // Draws random(65535) until the id is free (so never 65535) and enters the ship under it.
    uint16_t registership(shipclass* ship);
    shipclass* find(uint16_t id) const;
    void remove(uint16_t id);
    // Lowest and highest id; null when empty.
    shipclass* first() const;
    shipclass* last() const;
    // The ship of the next higher or lower id; null past either end.
    shipclass* next(uint16_t id) const;
    shipclass* previous(uint16_t id) const;
    std::size_t size() const { return ships.size(); }

  private:
    std::map<uint16_t, shipclass*> ships;
};
