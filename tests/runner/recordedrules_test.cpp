// SPDX-License-Identifier: GPL-3.0-or-later
// The runner and the client agree on what a recording is: of many recordings mutated from a real
// one, corvane-sim --frames refuses exactly those the client's reader refuses, with its message,
// and plays every other one to its end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "client/shell/recording/recording.h"
#include "common/random.h"
#include "tools/corvane-sim/scenario.h"

namespace {

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

// The start of a recorded flight, from log-on on, with an F11 press and a console line sent in it.
std::vector<std::string> baserecording() {
    std::vector<std::string> rows = lines(CORVANE_SOURCE_DIR "/tests/client/recordings/flight.rec");
    std::vector<std::string> base;
    int runs = 0;
    for (const std::string& row : rows) {
        if (row == "# pass run" && ++runs == 40)
            break;
        if (row == "# pass run" && runs == 20)
            base.push_back("# key 122 send 1");
        if (runs == 30 && !row.empty() && row[0] != '#' && base.back() == "# pass run")
            base.push_back("# send 2");
        base.push_back(row);
    }
    return base;
}

struct verdict {
    int code;
    std::string said;
};

// The client's verdict: its reader (the screen and sound it was made with are the client's own).
verdict client(const std::string& text) {
    std::istringstream in(text);
    recordingclass recording;
    std::string error;
    return readrecording(in, recording, error) ? verdict{0, ""} : verdict{2, error};
}

// The runner's, as corvane-sim --frames FILE --summary gives it.
verdict runner(const std::string& text) {
    const std::string path = ::testing::TempDir() + "mutated-" + std::to_string(getpid()) + ".rec";
    std::ofstream(path, std::ios::binary) << text;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    scenarioinputclass in(descriptor, path);
    std::ostringstream out, err;
    randomsource.reseed(1);
    const int code = runscenario(in, out, err, true, true);
    close(descriptor);
    std::remove(path.c_str());
    std::string said = err.str();
    const std::string prefix = "corvane-sim: ";
    if (said.starts_with(prefix))
        said = said.substr(prefix.size());
    if (!said.empty() && said.back() == '\n')
        said.pop_back();
    return {code, said};
}

} // namespace

TEST(RecordedRules, TheRunnerRefusesWhatTheClientRefusesAndPlaysTheRest) {
    const std::vector<std::string> base = baserecording();
    ASSERT_GT(base.size(), 200u);
    ASSERT_EQ(client(joined(base)).code, 0) << client(joined(base)).said;
    // The lines a mutation puts in: the recording's own kinds, a step, and one that is none.
    const std::vector<std::string> inserted = {"# frame",  "# pass logon", "# pass run", "# key 122 send 1",
                                               "# key 65", "# send 1",     "16",         "1 0x28",
                                               "200",      "# message 4000 0 song"};
    std::mt19937 draw(20);
    int refused = 0, played = 0;
    for (int n = 0; n < 160; ++n) {
        std::vector<std::string> rows = base;
        const std::size_t at = 1 + draw() % (rows.size() - 1);
        std::string what;
        switch (draw() % 4) {
        case 0:
            what = "line " + std::to_string(at + 1) + " \"" + rows[at] + "\" deleted";
            rows.erase(rows.begin() + long(at));
            break;
        case 1:
            what = "line " + std::to_string(at + 1) + " \"" + rows[at] + "\" doubled";
            rows.insert(rows.begin() + long(at), rows[at]);
            break;
        case 2:
            if (at + 1 < rows.size())
                std::swap(rows[at], rows[at + 1]);
            what = "lines " + std::to_string(at + 1) + " and " + std::to_string(at + 2) + " swapped";
            break;
        default: {
            const std::string& line = inserted[draw() % inserted.size()];
            what = "\"" + line + "\" put before line " + std::to_string(at + 1);
            rows.insert(rows.begin() + long(at), line);
        }
        }
        const std::string text = joined(rows);
        const verdict expected = client(text);
        const verdict got = runner(text);
        EXPECT_EQ(got.code, expected.code) << what << ": the client says \"" << expected.said
                                           << "\", the runner \"" << got.said << "\"";
        EXPECT_EQ(got.said, expected.said) << what;
        (expected.code == 0 ? played : refused) += 1;
    }
    // Both kinds are met, so the agreement says something.
    EXPECT_GT(refused, 30);
    EXPECT_GT(played, 30);
}
