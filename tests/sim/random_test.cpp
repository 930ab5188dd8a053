// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/random.h"

// Recorded games, digests and traces were all made with the C library's rand(); the game's own
// copy of the generator must give its numbers, for any seed the tests or a player's run may use.
TEST(RandomSource, DrawsTheCLibrarysSequenceForEverySeed) {
    const unsigned seeds[] = {0, 1, 2, 11, 12345, 127773, 2147483646u, 2147483647u, 2147483648u,
                              3000000000u, 4294967295u};
    for (unsigned seed : seeds) {
        randomsourceclass source(seed);
        std::srand(seed);
        for (int i = 0; i < 200000; ++i) {
            const int expected = std::rand();
            ASSERT_EQ(source.draw(), expected) << "seed " << seed << ", draw " << i;
        }
    }
}

TEST(RandomSource, StartsAsTheUnseededLibraryDoesAndReseedsFromScratch) {
    // The C library starts as if seeded with 1; the game never seeds it.
    randomsourceclass unseeded, reseeded(77);
    for (int i = 0; i < 1000; ++i)
        reseeded.draw();
    reseeded.reseed(1);
    std::srand(1);
    for (int i = 0; i < 1000; ++i) {
        const int expected = std::rand();
        ASSERT_EQ(unseeded.draw(), expected) << "draw " << i;
        ASSERT_EQ(reseeded.draw(), expected) << "draw " << i;
    }
}

TEST(RandomSource, RangedDrawsAreTheRemainderAndEmptyRangesDrawNothing) {
    randomsource.reseed(5);
    std::srand(5);
    for (int n : {1, 3, 100, 65535, 65536}) {
        const int expected = std::rand() % n;
        EXPECT_EQ(random(n), expected) << "n " << n;
    }
    EXPECT_EQ(random(0), 0);
    EXPECT_EQ(random(-4), 0);
    const int next = std::rand();
    EXPECT_EQ(randomsource.draw(), next) << "random(0) and random(-4) drew a number";
}
