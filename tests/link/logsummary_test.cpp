// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/logsummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The lines a log wrote, read back from its memory stream.
struct capturedlog {
    char* text = nullptr;
    std::size_t size = 0;
    // The stream stores its buffer's address and size in the two members above. They must be
    // declared before it, or their own initialisers would run later and overwrite what it stored.
    std::FILE* out = open_memstream(&text, &size);
    uint32_t now = 0xFFFFFE00u; // the clock wraps in the middle
    ~capturedlog() {
        // Closing may still write to the buffer, so the buffer is freed only afterwards.
        std::fclose(out);
        std::free(text);
    }
    std::vector<std::string> lines() {
        // The buffer's address and size are valid only after a flush, and later writes may move
        // it.
        std::fflush(out);
        std::vector<std::string> all;
        std::istringstream in(std::string(text, size));
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }
};
} // namespace

TEST(LogSummary, WritesTenLinesOfAKindASecondAndCountsTheRest) {
    capturedlog log;
    {
        // The inner scope ends the summary before the log is read for the last time, because its
        // end writes the last counts.
        logsummaryclass summary([&] { return log.now; }, log.out);
        // The 25 rounds take 250 ms, within one second. Ten lines of each kind are written and 15
        // counted; the kind is the format, so a changing number does not start a new one.
        for (int k = 0; k < 25; ++k) {
            summary.report("bad block %d\n", k);
            summary.report("bad window\n");
            log.now += 10;
        }
        EXPECT_EQ(log.lines().size(), 20u) << "ten of each kind within the second";
        summary.flush();
        EXPECT_EQ(log.lines().size(), 20u) << "the second is not over";
        log.now += 1000;
        summary.flush();
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 22u);
        EXPECT_EQ(lines[0], "bad block 0");
        EXPECT_EQ(lines[19], "bad window");
        EXPECT_EQ(
            std::count(lines.begin(), lines.end(), "15 more like \"bad block %d\" within a second of it"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "15 more like \"bad window\" within a second of it"),
                  1);
        // A new second starts with lines written again; its count is written when the log ends.
        for (int k = 0; k < 12; ++k)
            summary.report("bad block %d\n", 100 + k);
        EXPECT_EQ(log.lines()[22], "bad block 100");
    }
    const auto lines = log.lines();
    // 22 lines from before, ten of the twelve new ones, and one count for the other two.
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines.back(), "2 more like \"bad block %d\" within a second of it");
}
