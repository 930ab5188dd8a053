// SPDX-License-Identifier: GPL-3.0-or-later
// The side thread: every job runs to its end before finish returns, in the order given, on its
// own thread when there is one and at once without one; a side job's progress along a list is seen
// by the main thread item by item.
#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>
#include <vector>

#include "client/sim/sidework.h"

namespace {

class Sidework : public ::testing::TestWithParam<bool> {};

TEST_P(Sidework, EveryJobHasRunToItsEndWhenFinishReturns) {
    sideworkclass side(GetParam());
    EXPECT_EQ(side.threaded(), GetParam());
    std::vector<int> order;
    std::thread::id ranon;
    for (int job = 0; job < 1000; ++job) {
        side.start([&, job] {
            ranon = std::this_thread::get_id();
            order.push_back(job);
        });
        side.finish();
        ASSERT_EQ(order.size(), static_cast<std::size_t>(job + 1));
        ASSERT_EQ(order.back(), job);
    }
    EXPECT_EQ(ranon == std::this_thread::get_id(), !GetParam());
}

TEST_P(Sidework, TheMainThreadUsesEachItemAsSoonAsTheJobIsPastIt) {
    sideworkclass side(GetParam());
    sideprogressclass progress;
    std::vector<uint64_t> items(100000);
    for (int round = 0; round < 20; ++round) {
        progress.reset();
        side.start([&] {
            for (uint32_t i = 0; i < items.size(); ++i) {
                items[i] = static_cast<uint64_t>(i) * round;
                progress.reached(i + 1);
            }
        });
        uint64_t sum = 0;
        for (uint32_t i = 0; i < items.size(); ++i) {
            progress.waitpast(i);
            sum += items[i];
        }
        side.finish();
        EXPECT_EQ(sum, static_cast<uint64_t>(round) * (items.size() - 1) * items.size() / 2);
    }
}

TEST_P(Sidework, TheThreadCanBeTurnedOnAndOffBetweenJobs) {
    sideworkclass side(GetParam());
    int runs = 0;
    for (bool threaded : {true, false, true, true, false}) {
        side.setthreaded(threaded);
        EXPECT_EQ(side.threaded(), threaded);
        side.start([&] { ++runs; });
        side.finish();
    }
    EXPECT_EQ(runs, 5);
}

// A system that cannot start another thread (here: every new thread asks for a stack larger than
// the address space) leaves the world on one thread, its jobs run at once.
TEST(SideworkLimits, AThreadThatCannotStartMeansWorkingOnOneThread) {
    pthread_attr_t normal, huge;
    ASSERT_EQ(pthread_getattr_default_np(&normal), 0);
    ASSERT_EQ(pthread_attr_init(&huge), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, size_t(1) << 46), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    bool threaded = true;
    int runs = 0;
    try {
        sideworkclass side(true);
        threaded = side.threaded();
        side.start([&] { ++runs; });
        side.finish();
    } catch (const std::exception& failure) {
        ADD_FAILURE() << "the side thread's failure was not handled: " << failure.what();
    }
    pthread_setattr_default_np(&normal);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&normal);
    EXPECT_FALSE(threaded);
    EXPECT_EQ(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Threads, Sidework, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithSideThread" : "OnTheMainThread"; });

} // namespace
