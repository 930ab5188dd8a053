// SPDX-License-Identifier: GPL-3.0-or-later
// Shots carved in firing order out of shared blocks: live shots never share room, a burst fired
// together lies in order, and the room of shots gone is used again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "client/sim/projectile.h"
#include "client/sim/worldhooks.h"

namespace {

std::unique_ptr<projectileclass> shot(soundeventsclass& sound) {
    return std::make_unique<projectileclass>(0, 100, 0, 0, 0, 0, 0, 0, sound);
}

uintptr_t place(const std::unique_ptr<projectileclass>& p) {
    return reinterpret_cast<uintptr_t>(p.get());
}

TEST(ShotStore, LiveShotsNeverOverlapAndTheRoomOfShotsGoneIsUsedAgain) {
    silentsoundeventsclass sound;
    std::mt19937 pick(7);
    std::vector<std::unique_ptr<projectileclass>> live;
    std::set<uintptr_t> everused;
    for (int round = 0; round < 2000; ++round) {
        // Mostly the oldest go first, as shots do; now and then one from anywhere.
        for (int i = 0; i < 5; ++i)
            live.push_back(shot(sound));
        while (live.size() > 300) {
            std::size_t gone = pick() % 4 == 0 ? pick() % live.size() : 0;
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(gone));
        }
        std::set<uintptr_t> places;
        for (const auto& p : live) {
            places.insert(place(p));
            everused.insert(place(p));
        }
        ASSERT_EQ(places.size(), live.size()) << "two live shots in one place, round " << round;
        for (auto at = places.begin(); std::next(at) != places.end(); ++at)
            ASSERT_GE(*std::next(at) - *at, sizeof(projectileclass)) << "round " << round;
    }
    // 10000 shots were fired; their room came from far fewer places.
    EXPECT_LT(everused.size(), 3000u);

    live.clear();
    std::vector<std::unique_ptr<projectileclass>> burst;
    for (int i = 0; i < 20; ++i)
        burst.push_back(shot(sound));
    int inorder = 0;
    for (std::size_t i = 1; i < burst.size(); ++i)
        inorder += place(burst[i]) > place(burst[i - 1]);
    EXPECT_GE(inorder, 18) << "a burst is carved in firing order, but for a change of block";
}

} // namespace
