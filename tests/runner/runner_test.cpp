// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/random.h"
#include "tests/runner/json.h"
#include "tools/corvane-sim/scenario.h"

namespace {

// Tests corvane-sim in two ways: as a built program run through the shell, and in this process, by
// calling the line parser and stepping the scenario world directly. runsim writes a scenario to a
// temporary file, runs the program on it and returns its exit code and output lines, which
// jsonreader turns into states to check. A scenario has a line for each step: its milliseconds,
// then the keys held. Tests that step the world here reseed the shared random source first, so
// that its draws start from a known point.
struct runresult {
    int code = -1;
    std::vector<std::string> lines; // standard output
    std::string errors;             // standard error
};

std::string readall(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built corvane-sim with the scenario on standard input.
runresult runsim(const std::string& arguments, const std::string& scenario) {
    // The process id and the test's name keep parallel runs apart. A second run in one test uses
    // the same names again, after the first has read and removed its files.
    std::string base = ::testing::TempDir() + "corvane-sim-" + std::to_string(getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The unnamed stream closes at the end of this statement, so the whole scenario is in the file
    // before the program reads it.
    std::ofstream(base + ".in", std::ios::binary) << scenario;
    // The path is quoted for the shell but the arguments are not, so "a b" reaches the program as
    // two.
    std::string command = std::string("'") + CORVANE_BINARY_DIR + "/bin/corvane-sim' " + arguments + " < '" +
                          base + ".in' > '" + base + ".out' 2> '" + base + ".err'";
    int status = std::system(command.c_str());
    runresult result;
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream out(readall(base + ".out"));
    for (std::string line; std::getline(out, line);)
        result.lines.push_back(line);
    result.errors = readall(base + ".err");
    for (const char* suffix : {".in", ".out", ".err"})
        std::remove((base + suffix).c_str());
    return result;
}

std::string repeat(const std::string& line, int times) {
    std::string text;
    for (int k = 0; k < times; ++k)
        text += line + "\n";
    return text;
}

TEST(CorvaneSim, FullForwardThrustSettlesTheSystemsAndBurnsTheFuelInAbout325s) {
    // Down held for a second brings the throttle to 100, where it stays once released; then 360 s
    // of flight in 200 ms steps.
    runresult run = runsim("", "# full thrust\n" + repeat("200 0x28", 5) + "\n" + repeat("200", 1800));
    ASSERT_EQ(run.code, 0) << run.errors;
    // 5 steps of thrust and 1800 without a key; the comment and the blank line write no state.
    ASSERT_EQ(run.lines.size(), 1805u);

    double fulegone = 0;
    for (const std::string& line : run.lines) {
        jsonvalue state = jsonreader::parse(line);
        const jsonvalue& player = state["player"];
        // Step 5 gives 1 s, the end of the held key, and step 500 gives exactly 100, so the
        // comparison with 100 below holds on a double.
        double t = state["step"].num() * 200 / 1000.0;
        if (t >= 1 && t <= 330) {
            ASSERT_EQ(player["trust"].num(), 100) << "at " << t << " s";
        }
        const jsonvalue& systems = player["systems"];
        if (t == 100) {
            EXPECT_NEAR(systems[plasmatype]["psi"].num(), 93, 1) << "engines";
            EXPECT_NEAR(systems[plasmatype]["flow"].num(), 100, 0.5) << "engines";
            EXPECT_NEAR(systems[fuletype]["flow"].num(), 40, 0.5) << "pumps";
            EXPECT_NEAR(systems[powertype]["flow"].num(), 16, 0.5) << "generators";
        }
        // 0 stands for not yet seen, so the time of the first dry state is kept. Fuel that never
        // ran out would leave 0 and fail the check for 325.
        if (fulegone == 0 && player["fule"].num() == 0)
            fulegone = t;
    }
    EXPECT_NEAR(fulegone, 325, 5);
    // With the fuel gone the pumps' tank runs dry, and then the engines' pressure drains away.
    jsonvalue last = jsonreader::parse(run.lines.back());
    EXPECT_EQ(last["player"]["systems"][fuletype]["psi"].num(), 0);
    EXPECT_LT(last["player"]["systems"][plasmatype]["psi"].num(), 20);
}

TEST(CorvaneSim, MalformedLineStopsTheRunNamingItsLineWithExitCode2) {
    struct row {
        std::string scenario;
        int line;        // the line named
        std::size_t out; // states written before it
    };
    const std::vector<row> rows = {
        {"0\n", 1, 0},
        {"201\n", 1, 0},
        {"200\n\n# comment\n  \nabc\n200\n", 5, 1},
        {"50 40\n-5\n", 2, 1},
        {"1.5\n", 1, 0},
        {"0x10\n", 1, 0},
        {"200 0x\n", 1, 0},
        {"200 255\n", 1, 0},
        {"200 0x100\n", 1, 0},
        {"200 12a\n", 1, 0},
        {"200 -1\n", 1, 0},
        {"200 99999999999999999999\n", 1, 0},
        {"200,40\n", 1, 0},
        {std::string("200 4\0"
                     "0\n",
                     8),
         1, 0},
    };
    for (const row& r : rows) {
        runresult run = runsim("", r.scenario);
        EXPECT_EQ(run.code, 2) << r.scenario;
        EXPECT_NE(run.errors.find("line " + std::to_string(r.line) + ":"), std::string::npos)
            << r.scenario << " gave: " << run.errors;
        EXPECT_EQ(run.lines.size(), r.out) << r.scenario;
    }
}

TEST(CorvaneSim, AcceptsKeysInDecimalAndHexAndSkipsBlankAndCommentLines) {
    struct row {
        const char* line;
        scenarioline kind;
        unsigned ms;
        std::vector<int> keys;
    };
    // Leading zeros do not mean octal: 007 is 7 ms and 0x0FE is 254. Repeated keys are kept in
    // order, and a carriage return at the end counts as a blank. A # opens a comment only as the
    // first character that is not blank, so "200 #" is malformed.
    const std::vector<row> rows = {
        {"200 0x28 40", scenarioline::step, 200, {0x28, 40}},
        {"  1\t87  0X1f\r", scenarioline::step, 1, {87, 0x1F}},
        {"007 0x0FE 254 0", scenarioline::step, 7, {254, 254, 0}},
        {"", scenarioline::skipped, 0, {}},
        {" \t\r", scenarioline::skipped, 0, {}},
        {"# 200 40", scenarioline::skipped, 0, {}},
        {"  #", scenarioline::skipped, 0, {}},
        {"200 #", scenarioline::malformed, 0, {}},
    };
    for (const row& r : rows) {
        scenariostep step;
        std::string error;
        ASSERT_EQ(parsescenarioline(r.line, step, error), r.kind) << r.line;
        if (r.kind == scenarioline::step) {
            EXPECT_EQ(step.ms, r.ms) << r.line;
            EXPECT_EQ(step.keys, r.keys) << r.line;
        }
    }
}

TEST(CorvaneSim, SummaryIsTheLastStateAndEveryNumberReadsBackAsTheSameDouble) {
    // Turning under thrust, firing, spawning and targeting: positions, headings and pressures with
    // many digits.
    std::string scenario = repeat("16 0x28 0x25", 40) + repeat("16 87 69", 3) + repeat("16", 3) +
                           repeat("16 82", 2) + repeat("33 0x27 0x22 0x10", 30) + repeat("7", 20);
    runresult full = runsim("", scenario);
    runresult summary = runsim("--summary", scenario);
    ASSERT_EQ(full.code, 0) << full.errors;
    ASSERT_EQ(summary.code, 0) << summary.errors;
    ASSERT_EQ(summary.lines.size(), 1u);
    EXPECT_EQ(summary.lines[0], full.lines.back());

    // The same steps played here by the runner's own code, from the generator's unseeded start.
    randomsource.reseed(1);
    scenarioworldclass run;
    std::istringstream lines(scenario);
    // Kept outside the loop because the last step's length, 7 ms, goes into the state written
    // after it.
    scenariostep step;
    std::string error;
    for (std::string line; std::getline(lines, line);)
        if (parsescenarioline(line, step, error) == scenarioline::step)
            run.step(step);
    EXPECT_EQ(worldstatejson(run.game, run.stepcount, step.ms), full.lines.back());

    // The check above compares texts; these compare the doubles read back with those in memory,
    // with no tolerance, so a number written with too few digits fails.
    jsonvalue last = jsonreader::parse(full.lines.back());
    const movementclass& m = *run.game.world.playership()->movement;
    EXPECT_EQ(last["player"]["x"].num(), m.x);
    EXPECT_EQ(last["player"]["y"].num(), m.y);
    EXPECT_EQ(last["player"]["heading"].num(), m.heading);
    EXPECT_EQ(last["player"]["vx"].num(), m.vx);
    EXPECT_EQ(last["player"]["systems"][weapiontype]["psi"].num(),
              run.game.world.playership()->systems[weapiontype]->psi);
    EXPECT_EQ(last["cameraz"].num(), static_cast<double>(run.game.world.cameraz));
    ASSERT_EQ(last["ships"].items.size(), run.game.world.others.size());
    EXPECT_EQ(last["ships"][0]["x"].num(), run.game.world.others[0].movement->x);
    EXPECT_TRUE(last["target"]["hastarget"].flag);
}

TEST(CorvaneSim, ShowsTheDockMenusOpenPagesAndTheConsolesLine) {
    // Into the planet's radius (centre (4, 0), radius 4), land, open the fuel page, leave the page
    // and the menu with Backspace, then type into the console.
    std::string flight = "150 0x27\n" + repeat("100", 10) + repeat("200 0x28", 3) + repeat("200", 10);
    // Twelve lines, one state each. The 16 without a key lets Backspace up between its two
    // presses, so that the second is a new press.
    std::string keys = "16 76\n16 0x28\n16 13\n16\n16 8\n16\n16 8\n16\n16 9\n16\n16 0x10 0x52\n16\n";
    runresult run = runsim("", flight + keys);
    ASSERT_EQ(run.code, 0) << run.errors;
    // The 1 + 10 + 3 + 10 flight lines fill the indices 0 to 23.
    const std::size_t landed = 24; // index of the state after 'L'
    ASSERT_EQ(run.lines.size(), landed + 12);
    struct row {
        std::size_t after; // keys lines after landing
        int inputmode, viewmode;
        bool open;
        const char* page; // null: the list
        bool console;
        const char* line;
    };
    const std::vector<row> rows = {
        {0, 1, 1, true, nullptr, false, ""}, // 'L' inside the radius
        {1, 1, 1, true, nullptr, false, ""}, // Down, the thrust key, moves the highlight; thrust stays 0
        {2, 1, 1, true, "Repair Hull", false, ""},
        {4, 1, 1, true, nullptr, false, ""},   // Backspace leaves the page
        {6, 0, 0, false, nullptr, false, ""},  // and then the menu
        {8, 2, 0, false, nullptr, true, ""},   // Tab opens the console
        {10, 2, 0, false, nullptr, true, "R"}, // Shift+R types 'R'
    };
    for (const row& r : rows) {
        jsonvalue state = jsonreader::parse(run.lines[landed + r.after]);
        EXPECT_EQ(state["inputmode"].num(), r.inputmode) << r.after;
        EXPECT_EQ(state["viewmode"].num(), r.viewmode) << r.after;
        EXPECT_EQ(state["dockmenu"]["open"].flag, r.open) << r.after;
        // The page member must be there either way: the lookup throws when it is missing, and a
        // JSON null stands for the menu's list.
        if (r.page) {
            EXPECT_EQ(state["dockmenu"]["page"].text, r.page) << r.after;
        } else {
            EXPECT_EQ(state["dockmenu"]["page"].type, jsonvalue::null) << r.after;
        }
        if (r.viewmode == 1) {
            EXPECT_EQ(state["player"]["trust"].num(), 0) << r.after;
        }
        EXPECT_EQ(state["console"]["open"].flag, r.console) << r.after;
        EXPECT_EQ(state["console"]["line"].text, r.line) << r.after;
        if (r.console) {
            EXPECT_EQ(state["messages"][0].text, std::string("[:>") + r.line) << "the typing line shows";
        }
    }
}

// Every number of a state, with where it is; null marks a value that was not finite.
void findnonfinite(const jsonvalue& v, const std::string& where, std::vector<std::string>& found) {
    // Places where null is a proper value. The whole path must match, so a null at
    // .ships[0].docked would still be reported.
    static const std::vector<std::string> nullable = {".docked", ".dockmenu.page", ".dockmenu.modellist"};
    if (v.type == jsonvalue::null && std::find(nullable.begin(), nullable.end(), where) == nullable.end())
        found.push_back(where);
    // A scalar has neither members nor items, so the recursion ends there. Paths grow like
    // .player.systems[2].psi.
    for (const auto& [name, member] : v.members)
        findnonfinite(member, where + "." + name, found);
    for (std::size_t k = 0; k < v.items.size(); ++k)
        findnonfinite(v.items[k], where + "[" + std::to_string(k) + "]", found);
}

TEST(CorvaneSim, RandomKeysInEveryModeKeepEveryNumberFinite) {
    // Random keys and step lengths, a few computer ships: flight, firing, landing and the dock
    // menu's pages, the console.
    const int keys[] = {0x28, 0x26, 0x25, 0x27, 'W',  'R',  'T', 'L', 'D',  9,   13,  8,   0x10, 0x11,
                        0x22, 0x23, 0x2E, 0x21, 0x24, 0xDC, 'P', 'Z', 0xC0, '1', 'O', 'A', 0x20};
    // 1 and 16 stand twice so that they come up twice as often as the others. The draw below takes
    // its index modulo 7, which must stay the number of entries.
    const unsigned lengths[] = {1, 1, 5, 16, 16, 33, 200};
    // The shared source and the test's own choices use separate generators. Both seeds are fixed,
    // so a failing step comes again on the next run.
    randomsource.reseed(1);
    std::mt19937 chance(11);
    scenarioworldclass run;
    std::set<int> modes;
    for (int n = 0; n < 4000; ++n) {
        scenariostep step;
        step.ms = chance() % 8 == 7 ? 1 + chance() % 200 : lengths[chance() % 7];
        for (unsigned k = chance() % 4; k > 0; --k)
            step.keys.push_back(keys[chance() % std::size(keys)]);
        if (chance() % 400 == 0)
            step.keys.push_back('E');
        run.step(step);
        modes.insert(run.game.world.inputmode);
        // Modes are noted on every step, but only one state in 25 is written out and searched, 160
        // in all.
        if (n % 25 != 0)
            continue;
        jsonvalue state = jsonreader::parse(worldstatejson(run.game, run.stepcount, step.ms));
        std::vector<std::string> found;
        findnonfinite(state, "", found);
        ASSERT_TRUE(found.empty()) << "step " << n << ": " << found.front();
    }
    // Without this the walk could stay in one mode, and finite numbers there would say nothing of
    // the others.
    EXPECT_EQ(modes, (std::set<int>{0, 1, 2}));
    EXPECT_FALSE(run.game.world.others.empty());
}

TEST(CorvaneSim, CommandLineErrors) {
    struct row {
        std::string arguments;
        int code;
        std::string says; // on standard output for --help, else standard error
    };
    const std::vector<row> rows = {
        {"--help", 0, "MS [KEY ...]"},
        {"--frobnicate", 2, "unknown option"},
        {"a b", 2, "more than one"},
        {"/nonexistent/scenario.txt", 1, "cannot read /nonexistent/scenario.txt"},
    };
    for (const row& r : rows) {
        runresult run = runsim(r.arguments, "200\n");
        EXPECT_EQ(run.code, r.code) << r.arguments;
        std::string all = run.errors;
        for (const std::string& line : run.lines)
            all += line + "\n";
        EXPECT_NE(all.find(r.says), std::string::npos) << r.arguments << " gave: " << all;
    }
}

TEST(CorvaneSim, InputThatCannotBeReadExitsOneAndSaysSo) {
    struct row {
        std::string command; // after the program's path
        std::string says;
    };
    const std::string folder = ::testing::TempDir();
    // Each of these can be opened but fails when read: a folder has no bytes to give, and nothing
    // is mapped at address 0 of /proc/self/mem. With /dev/null as standard input, a program that
    // ignored its argument would find an empty scenario and not report the error.
    const std::vector<row> rows = {
        {"'" + folder + "' < /dev/null", "cannot read " + folder},
        {"/proc/self/mem < /dev/null", "cannot read /proc/self/mem"},
        {"< '" + folder + "'", "cannot read standard input"},
        {"- < '" + folder + "'", "cannot read standard input"},
    };
    for (const row& r : rows) {
        // runsim would add its own redirection of standard input, which is part of what the rows
        // vary here.
        const std::string errors = ::testing::TempDir() + "corvane-sim-unreadable.err";
        const std::string command =
            std::string("'") + CORVANE_BINARY_DIR + "/bin/corvane-sim' " + r.command + " 2> '" + errors + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << r.command << ": status " << status;
        const std::string said = readall(errors);
        EXPECT_NE(said.find(r.says), std::string::npos) << r.command << " said: " << said;
        std::remove(errors.c_str());
    }
}

TEST(CorvaneSim, ALineFarLongerThanAStepCanHoldIsMalformed) {
    std::string keys;
    for (int k = 0; k < 100000; ++k)
        keys += " 0x28";
    runresult run = runsim("--summary", "16 0x28\n16" + keys + "\n16\n");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.errors.find("line 2: longer than 65536 bytes"), std::string::npos) << run.errors;
    // Even with --summary, a run that stops on an error writes the last state it reached.
    ASSERT_EQ(run.lines.size(), 1u) << "the state before the long line";
    EXPECT_NE(run.lines[0].find("\"step\":1"), std::string::npos) << run.lines[0];
}

} // namespace
