// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "client/sim/shipid.h"
#include "common/random.h"

namespace {

// The registry never reads the ships, so addresses of anything stand in for them.
TEST(ShipRegistry, StepsThroughTheIdsInOrderAndNotPastEitherEnd) {
    // With the seed fixed, ids that come from the random source are the same in every run.
    randomsource.reseed(1);
    shipidclass registry;
    int ships[50];
    // The set sorts the ids, so its neighbours give the order the registry must step in, whatever
    // the order of registration.
    std::set<uint16_t> ids;
    for (int& s : ships) {
        const uint16_t id = registry.registership(reinterpret_cast<shipclass*>(&s));
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " given twice";
        EXPECT_NE(id, 65535);
        EXPECT_EQ(registry.find(id), reinterpret_cast<shipclass*>(&s));
    }
    EXPECT_EQ(registry.first(), registry.find(*ids.begin()));
    EXPECT_EQ(registry.last(), registry.find(*ids.rbegin()));
    EXPECT_EQ(registry.next(*ids.rbegin()), nullptr);
    EXPECT_EQ(registry.previous(*ids.begin()), nullptr);

    // Each round uses an id and its successor, so the loop stops one short: 50 ids make 49 pairs.
    for (auto it = ids.begin(); std::next(it) != ids.end(); ++it) {
        EXPECT_EQ(registry.next(*it), registry.find(*std::next(it)));
        EXPECT_EQ(registry.previous(*std::next(it)), registry.find(*it));
    }

    // From an id that is gone, the neighbours are those of where it stood.
    const auto gone = std::next(ids.begin(), 10);
    // Only the registry forgets the id; the set keeps it, so gone can still be read after the
    // removal.
    const uint16_t below = *std::prev(gone), above = *std::next(gone);
    registry.remove(*gone);
    EXPECT_EQ(registry.find(*gone), nullptr);
    EXPECT_EQ(registry.next(*gone), registry.find(above));
    EXPECT_EQ(registry.previous(*gone), registry.find(below));
    EXPECT_EQ(registry.size(), 49u);
}

TEST(ShipRegistry, AnEmptyRegistryHasNoFirstOrLast) {
    shipidclass registry;
    EXPECT_EQ(registry.first(), nullptr);
    EXPECT_EQ(registry.last(), nullptr);
    // 0 and 65535 are the two ends of the id type, so each search has the whole range before it.
    EXPECT_EQ(registry.next(0), nullptr);
    EXPECT_EQ(registry.previous(65535), nullptr);
}

} // namespace
