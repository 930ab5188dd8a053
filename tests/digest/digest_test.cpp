// SPDX-License-Identifier: GPL-3.0-or-later
// The world's exact numbers, the same in every build: one step of full thrust from rest, and two
// random battles whose every step's digest was recorded once and must never change. A change to
// the world's rules changes the digests on purpose; record them again with
// CORVANE_RECORD_DIGESTS=1 build/bin/test_digest, and say why in the commit.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/random.h"
#include "tests/digest/randombattle.h"

namespace {

TEST(ExactThrust, OneStepOfFullThrustFromRestGivesTheRoundedForcesVelocity) {
    randomsource.reseed(1);
    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world(sound, messages, dockmenu);
    world.player->controller->changetrust(1, 16, 1);
    world.update(16);
    // The force reaches the movement as a 32-bit float; unrounded, vy ends in ...2539944195.
    EXPECT_EQ(world.player->movement->force, static_cast<double>(static_cast<float>(0.016)));
    EXPECT_EQ(world.player->movement->vy, 0.013099593162141453);
}

std::string fixturepath(const char* name) {
    return std::string(CORVANE_SOURCE_DIR) + "/tests/digest/" + name;
}

std::vector<uint64_t> readdigests(const std::string& path) {
    std::vector<uint64_t> digests;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            digests.push_back(std::strtoull(line.c_str(), nullptr, 16));
    return digests;
}

void writedigests(const std::string& path, const std::string& what, const std::vector<uint64_t>& digests) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr) << path;
    std::fprintf(out, "# %s: the world's digest after each step\n", what.c_str());
    for (uint64_t d : digests)
        std::fprintf(out, "%016" PRIx64 "\n", d);
    std::fclose(out);
}

struct recordedbattle {
    const char* name;
    const char* fixture;
    battleplan plan;
};

void PrintTo(const recordedbattle& b, std::ostream* os) {
    *os << b.name;
}

// Each battle alone on the main thread and with the world's side thread.
class RecordedBattles : public ::testing::TestWithParam<std::tuple<recordedbattle, bool>> {};

TEST_P(RecordedBattles, EveryStepMatchesItsRecordedDigest) {
    recordedbattle b = std::get<0>(GetParam());
    b.plan.sidethread = std::get<1>(GetParam());
    std::vector<uint64_t> digests;
    std::string bad;
    battlestats stats = runbattle(b.plan, [&](calcclass&, const digestclass& d, int) {
        digests.push_back(d.value);
        if (bad.empty())
            bad = d.bad;
    });
    EXPECT_EQ(bad, "");
    // A battle worth comparing: ships lost and replaced, shots fired and landing.
    EXPECT_GT(stats.kills, 5);
    EXPECT_GT(stats.hits, 100);
    EXPECT_GE(stats.undocks, 1);
    const std::string path = fixturepath(b.fixture);
    if (std::getenv("CORVANE_RECORD_DIGESTS") && !b.plan.sidethread) {
        writedigests(path, b.name, digests);
        return;
    }
    const std::vector<uint64_t> recorded = readdigests(path);
    ASSERT_EQ(recorded.size(), digests.size()) << path;
    for (std::size_t step = 0; step < digests.size(); ++step)
        ASSERT_EQ(digests[step], recorded[step]) << "the world parts from the recorded one at step " << step;
}

battleplan plan(int steps, std::size_t maxships, std::size_t keepships) {
    battleplan p;
    p.steps = steps;
    p.maxships = maxships;
    p.keepships = keepships;
    return p;
}

// The swarm is the benchmark's size: a thousand ships on the player, hundreds of hits a step.
INSTANTIATE_TEST_SUITE_P(
    Battles, RecordedBattles,
    ::testing::Combine(
        ::testing::Values(recordedbattle{"Short", "shortbattle.digests", plan(1000, 40, 0)},
                          recordedbattle{"LongCrowded", "longbattle.digests", plan(4000, 150, 120)},
                          recordedbattle{"ThousandShipSwarm", "swarmbattle.digests", plan(400, 1000, 1000)}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WithSideThread" : "");
    });

} // namespace
