// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/shipid.h"

#include <cstdio>
#include <cstdlib>

#include "common/random.h"

// Maps ids to ship pointers in a sorted map, so stepping to a neighbour is an ordered search that
// works even from an id whose ship has been removed.
uint16_t shipidclass::registership(shipclass* ship) {
    // Ids are drawn from 0 to 65534; with all of them taken the draw would never end.
    if (ships.size() >= 65535) {
        std::fprintf(stderr, "corvane: all 65535 ship ids are in use; no further ship can be registered\n");
        std::abort();
    }
    for (;;) {
        const uint16_t id = static_cast<uint16_t>(random(65535));
        // emplace leaves an existing entry alone, so a clash only costs another draw.
        if (ships.emplace(id, ship).second)
            return id;
    }
}

shipclass* shipidclass::find(uint16_t id) const {
    const auto it = ships.find(id);
    return it == ships.end() ? nullptr : it->second;
}

void shipidclass::remove(uint16_t id) {
    ships.erase(id);
}

shipclass* shipidclass::first() const {
    return ships.empty() ? nullptr : ships.begin()->second;
}

shipclass* shipidclass::last() const {
    return ships.empty() ? nullptr : ships.rbegin()->second;
}

shipclass* shipidclass::next(uint16_t id) const {
    const auto it = ships.upper_bound(id);
    return it == ships.end() ? nullptr : it->second;
}

shipclass* shipidclass::previous(uint16_t id) const {
    // With 5 and 9 registered, 7 and 9 both lead back to 5; from 5, or in an empty map, the search
    // gives begin and so null.
    auto it = ships.lower_bound(id);
    if (it == ships.begin())
        return nullptr;
    --it;
    return it->second;
}
