// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer ships, in creation order. It owns them: removing a ship frees it, and the list's
// end frees every ship still in it.
#include <cstddef>
#include <memory>
#include <vector>

#include "client/sim/ship.h"

class externalshipclass {
  public:
    void append(std::unique_ptr<shipclass> ship) { ships.push_back(std::move(ship)); }
    // Frees the ship at index; the ships after it move up one place.
    void removeat(std::size_t index) { ships.erase(ships.begin() + static_cast<std::ptrdiff_t>(index)); }
    // Frees the ship at index and leaves its place empty until closegaps; nothing may read the
    // list in between.
    void freeat(std::size_t index) { ships[index].reset(); }
    // Removes the places freeat left empty; the ships keep their order.
    void closegaps() { std::erase(ships, nullptr); }
    void clear() { ships.clear(); }

    std::size_t size() const { return ships.size(); }
    bool empty() const { return ships.empty(); }
    shipclass& operator[](std::size_t index) const { return *ships[index]; }
    auto begin() const { return ships.begin(); }
    auto end() const { return ships.end(); }

  private:
    std::vector<std::unique_ptr<shipclass>> ships;
};
