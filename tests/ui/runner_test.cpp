// SPDX-License-Identifier: GPL-3.0-or-later
// The dock menu and the console played through corvane-sim, the game's own key poll and world
// step: the keys arrive in poll order, with repeats, as a player's would.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class scenariobuilder {
  public:
    // One step of ms with these keys held; returns the step's index in the output.
    std::size_t step(unsigned ms, const std::string& keys = "") {
        text += std::to_string(ms) + (keys.empty() ? "" : " " + keys) + "\n";
        return count++;
    }
    // A key press: one step holding it, one releasing it. Returns the pressing step's index.
    std::size_t press(const std::string& keys) {
        std::size_t at = step(16, keys);
        step(16);
        return at;
    }
    std::string text;
    std::size_t count = 0;
};

std::vector<std::string> runscenario(const std::string& scenario) {
    char path[] = "/tmp/corvane-ui-scenarioXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    std::ofstream(path) << scenario;
    std::string command = std::string(CORVANE_BINARY_DIR) + "/bin/corvane-sim " + path;
    std::vector<std::string> lines;
    if (FILE* out = popen(command.c_str(), "r")) {
        std::string line;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            if (c == '\n')
                lines.push_back(std::exchange(line, {}));
            else
                line += static_cast<char>(c);
        }
        pclose(out);
    }
    std::remove(path);
    return lines;
}

bool has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

TEST(DockMenuRunner, LandTradeLeaveAndTypeACommandWithTheGamesKeys) {
    scenariobuilder s;
    // Turn to face the planet east of the start, thrust, and coast through it pressing 'L': the
    // first press inside lands, the menu ignores the later ones.
    for (int i = 0; i < 6; ++i)
        s.step(50, "0x27");
    for (int i = 0; i < 10; ++i)
        s.step(100);
    for (int i = 0; i < 5; ++i)
        s.step(100, "0x28");
    for (int i = 0; i < 15; ++i)
        s.step(100);
    for (int i = 0; i < 10; ++i)
        s.step(100, i % 2 ? "" : "76");
    std::size_t landed = s.step(16);
    std::size_t tabinmenu = s.press("9");
    std::size_t fulepage = s.press("13");
    for (int i = 0; i < 5; ++i)
        s.step(100, "0x28"); // the slider down to half
    std::size_t sold = s.press("13");
    std::size_t pageclosed = s.press("8");
    s.press("0x28");
    s.press("0x28");
    std::size_t systempage = s.press("13");
    s.press("13");
    s.press("0x28");
    std::size_t boughttank = s.press("13");
    s.press("0x28");
    s.press("13");
    s.press("0x28");
    std::size_t refused = s.press("13");
    s.press("8");
    s.press("8");
    std::size_t closed = s.press("8");
    std::size_t opened = s.press("9");
    s.press("0x10 0x31");
    std::size_t typed = s.press("0x58");
    std::size_t entered = s.press("13");

    std::vector<std::string> out = runscenario(s.text);
    ASSERT_EQ(out.size(), s.count);
    EXPECT_TRUE(has(out[landed], "\"inputmode\":1,\"viewmode\":1")) << out[landed];
    EXPECT_TRUE(has(out[landed], "\"dockmenu\":{\"open\":true,\"page\":null"));
    EXPECT_TRUE(has(out[tabinmenu], "\"inputmode\":1")) << "Tab in the dock menu opens no console";
    EXPECT_TRUE(has(out[fulepage], "\"page\":\"Buy Fule\""));
    EXPECT_TRUE(has(out[sold], "\"messages\":[\"You Have Sold -6.5 Units of Fule \"")) << out[sold];
    EXPECT_TRUE(has(out[pageclosed], "\"page\":null,\"highlighted\":0"));
    EXPECT_TRUE(has(out[systempage], "\"page\":\"Fule Pumps\""));
    EXPECT_TRUE(has(out[boughttank], "\"messages\":[\"You Have Bought a TFT: C2\"")) << out[boughttank];
    EXPECT_TRUE(has(out[boughttank], "\"modellist\":null"));
    EXPECT_TRUE(has(out[refused], "\"messages\":[\"Not enufe cash\"")) << out[refused];
    EXPECT_TRUE(has(out[closed], "\"inputmode\":0,\"viewmode\":0"));
    EXPECT_TRUE(has(out[closed], "\"dockmenu\":{\"open\":false"));
    EXPECT_TRUE(has(out[opened], "\"inputmode\":2"));
    EXPECT_TRUE(has(out[typed], "\"console\":{\"open\":true,\"line\":\"!x\"}")) << out[typed];
    EXPECT_TRUE(has(out[entered], "\"messages\":[\"Invalid Command\"")) << out[entered];
    EXPECT_TRUE(has(out[entered], "\"inputmode\":0"));
}

} // namespace
