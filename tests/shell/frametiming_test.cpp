// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/frametiming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct recordedsteps final : simulationclass {
    void simulationstep(unsigned ms) override { steps.push_back(ms); }
    std::vector<unsigned> steps;
};

struct timingfixture {
    scriptedclockclass clock;
    recordedsteps simulation;
    frametimingclass timing{clock, simulation};

    // One pass at the given clock reading; the steps it ran.
    std::vector<unsigned> passat(uint32_t now) {
        clock.milliseconds = now;
        simulation.steps.clear();
        timing.periodicstep();
        return simulation.steps;
    }
};

TEST(FrameTiming, CutsElapsedTimeIntoStepsOfAtMost200ms) {
    struct row {
        uint32_t start;
        uint32_t elapsed;
        std::vector<unsigned> steps;
    };
    const std::vector<row> rows = {
        {5000, 450, {200, 200, 50}},
        {5000, 400, {200, 200}},
        {5000, 200, {200}},
        {5000, 201, {200, 1}},
        {5000, 1, {1}},
        {5000, 0, {}},
        {5000, 1000, {200, 200, 200, 200, 200}},
        // The clock wraps between the passes: the unsigned difference is the true time.
        {UINT32_MAX - 99, 450, {200, 200, 50}},
        {UINT32_MAX, 1, {1}},
    };
    for (const row& r : rows) {
        timingfixture f;
        EXPECT_EQ(f.passat(r.start), std::vector<unsigned>{1}) << "the first pass runs one step of 1 ms";
        EXPECT_EQ(f.passat(r.start + r.elapsed), r.steps) << "start " << r.start << " elapsed " << r.elapsed;
    }
}

TEST(FrameTiming, PassesInTheSameMillisecondRunNothingAndLeaveTheFigure) {
    timingfixture f;
    f.passat(100);
    for (int k = 0; k < 7; ++k)
        f.timing.countframe();
    EXPECT_EQ(f.passat(1200), (std::vector<unsigned>{200, 200, 200, 200, 200, 100}));
    EXPECT_STREQ(f.timing.fpstext, "7");
    f.timing.countframe();
    EXPECT_TRUE(f.passat(1200).empty());
    EXPECT_STREQ(f.timing.fpstext, "7");
    EXPECT_EQ(f.timing.framecount, 1u);
}

TEST(FrameTiming, FigureCountsTheFramesOfJustOverASecond) {
    timingfixture f;
    EXPECT_STREQ(f.timing.fpstext, "0");
    f.passat(10000);
    EXPECT_STREQ(f.timing.fpstext, "0");
    // One frame per 10 ms pass: the figure appears on the first pass more than 1000 ms later.
    uint32_t now = 10000;
    for (int k = 0; k < 100; ++k) {
        f.timing.countframe();
        now += 10;
        f.passat(now);
    }
    EXPECT_STREQ(f.timing.fpstext, "0") << "exactly 1000 ms is not yet over the second";
    f.timing.countframe();
    f.passat(now + 10);
    EXPECT_STREQ(f.timing.fpstext, "101");
    EXPECT_EQ(f.timing.framecount, 0u);
    EXPECT_EQ(f.timing.fpstime, now + 10);
}

TEST(FrameTiming, FigureKeepsRefreshingAcrossTheClocksWrap) {
    // The last figure was taken in the final millisecond before the wrap; the next one is due just
    // over a second later, on the other side.
    timingfixture f;
    f.passat(UINT32_MAX - 2000);
    f.passat(UINT32_MAX);
    ASSERT_EQ(f.timing.fpstime, UINT32_MAX);
    for (int k = 0; k < 3; ++k)
        f.timing.countframe();
    f.passat(500);
    EXPECT_EQ(f.timing.fpstime, UINT32_MAX);
    f.passat(1001);
    EXPECT_STREQ(f.timing.fpstext, "3");
    EXPECT_EQ(f.timing.fpstime, 1001u);
}

TEST(FrameTiming, ReadsTheFineCounterInWholeMillisecondsWhenThereIsOne) {
    struct row {
        int64_t frequency;
        int64_t counts;
        uint32_t tick;
        uint32_t expected;
    };
    const std::vector<row> rows = {
        {0, 123456789, 4242, 4242},                 // no counter: the tick
        {1000000000, 1999999999, 7, 1999},          // truncated, not rounded
        {3579545, 3579545LL * 10, 7, 10000},        // an odd frequency
        {1000000000, 4294967296LL * 1000000, 7, 0}, // 2^32 ms of counter wrap to 0
        {1000000000, 4294967297LL * 1000000, 7, 1},
    };
    for (const row& r : rows) {
        scriptedclockclass clock;
        clock.frequency = r.frequency;
        clock.counts = r.counts;
        clock.milliseconds = r.tick;
        recordedsteps simulation;
        frametimingclass timing(clock, simulation);
        EXPECT_EQ(timing.hasperformancecounter, r.frequency > 0);
        EXPECT_EQ(timing.readclock(), r.expected) << "frequency " << r.frequency << " counts " << r.counts;
    }
}

} // namespace
