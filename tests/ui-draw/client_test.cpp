// SPDX-License-Identifier: GPL-3.0-or-later
// The interface as the real client draws it: a recorded game played by CorvaneClient --play on
// this test's X server, its F12 screenshots compared with reference pictures and read back glyph
// by glyph, against the world corvane-sim computes from the same recording.
#include "tests/ui-draw/drawfixture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "client/render/text.h"
#include "client/sim/catalogue.h"
#include "client/sim/systems.h"
#include "client/ui/hudreadout.h"
#include "common/virtualkeys.h"
#include "tests/runner/json.h"

namespace {

const std::string bin = std::string(CORVANE_BINARY_DIR) + "/bin/";

// A recording written pass by pass, each step 50 ms, with an F12 after the frame to be kept.
class recordingbuilder {
  public:
    recordingbuilder() {
        text << "# corvane recording 1 screen 1024x768 sound impacts 0\n# pass logon\n# pass run\n1\n# "
                "frame\n";
        steps = 1;
    }
    void hold(int key, int passes = 1) {
        for (int i = 0; i < passes; ++i)
            pass(key);
    }
    void wait(int passes) { hold(0, passes); }
    void tap(std::initializer_list<int> keys) {
        for (int key : keys) {
            pass(key);
            pass(0);
        }
    }
    // Two passes without steps draw the last step's world again, so the frame on the screen when
    // F12 comes is that world's; the screenshot is taken at the start of the next pass.
    void screenshot() {
        text << "# pass run\n# frame\n# pass run\n# frame\n# key 123\n# pass run\n# frame\n";
        shotsteps.push_back(steps);
    }
    std::string finish() { return text.str() + "# pass run\n# frame\n"; }

    std::vector<int> shotsteps; // steps run before each screenshot

  private:
    void pass(int key) {
        char line[32];
        std::snprintf(line, sizeof line, key ? "50 0x%02X\n" : "50\n", key);
        text << "# pass run\n" << line << "# frame\n";
        ++steps;
    }
    std::ostringstream text;
    int steps = 0;
};

// The game flown, a target chosen, the dock menu and its pages, the console: one screenshot each.
enum shot { flight, target, menulist, fulepage, hullpage, modellist, console, shots };

struct playedgame {
    std::string recording;
    std::vector<int> shotsteps;
    std::vector<jsonvalue> worlds; // after every step, as corvane-sim writes them
    pictureclass quiet[shots];     // the game's art without the backdrop: stars, clouds, planets
    pictureclass plain[shots];     // the same without the head-up panels, for reading text
    std::string failure;
};

std::string play(const std::filesystem::path& folder, const std::string& recording) {
    std::ofstream(folder / "game.rec") << recording;
    // No sound device: the null one. Under the leak checker, the libraries' own leaks are known.
    const std::string command = "cd '" + folder.string() +
                                "' && ALSOFT_DRIVERS=null LSAN_OPTIONS=suppressions='" + CORVANE_SOURCE_DIR +
                                "/tests/e2e/lsan.supp' timeout 120 '" + bin +
                                "CorvaneClient' --play game.rec >client.out 2>&1";
    if (std::system(command.c_str()) != 0)
        return "the client did not play the recording in " + folder.string();
    return "";
}

playedgame playgame() {
    playedgame g;
    recordingbuilder r;
    // Turn to the planet's side and thrust into it, then ease off.
    r.hold(vkright, 6);
    r.wait(20);
    r.hold(vkdown, 20);
    r.hold(vkreturn, 10);
    r.screenshot();
    r.tap({'E', 'R'}); // a computer ship, and it as target
    r.wait(4);
    r.screenshot();
    r.tap({'L'}); // landing opens the dock menu
    r.screenshot();
    r.tap({vkreturn}); // "Buy Fule"
    r.screenshot();
    r.tap({vkbackspace, vkdown, vkreturn}); // "Repair Hull"
    r.screenshot();
    r.tap({vkbackspace, vkdown, vkdown, vkreturn, vkreturn, vkdown}); // "Fule Pumps", tanks, model 1
    r.screenshot();
    r.tap({vkbackspace, vkbackspace, vkbackspace, vktab, 'H', 'I'}); // back to flight, the console
    r.screenshot();
    g.recording = r.finish();
    g.shotsteps = r.shotsteps;

    std::vector<std::string> withpanels = backdropimages;
    withpanels.insert(withpanels.end(), panelimages.begin(), panelimages.end());
    for (auto [images, pictures] : {std::pair{backdropimages, g.quiet}, std::pair{withpanels, g.plain}}) {
        const std::filesystem::path folder = artfolder(images);
        if (folder.empty())
            return g.failure = "no scratch folder", g;
        g.failure = play(folder, g.recording);
        for (int n = 0; n < shots && g.failure.empty(); ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "screenshot%03d.tga", n);
            if (!readpicture(folder / name, pictures[n]))
                g.failure = std::string("no ") + name + " in " + folder.string();
        }
        if (!g.failure.empty())
            return g; // the folder stays for a look
        std::filesystem::remove_all(folder);
    }

    const std::string recfile = "/tmp/corvaneuidraw-game-" + std::to_string(getpid()) + ".rec";
    std::ofstream(recfile) << g.recording;
    FILE* sim = popen(("'" + bin + "corvane-sim' --frames " + recfile).c_str(), "r");
    std::string line;
    for (int c; sim && (c = std::fgetc(sim)) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        g.worlds.push_back(jsonreader::parse(line));
        line.clear();
    }
    if (!sim || pclose(sim) != 0)
        g.failure = "corvane-sim did not play the recording";
    std::filesystem::remove(recfile);
    return g;
}

class ClientScreens : public drawfixture {
  protected:
    void SetUp() override {
        drawfixture::SetUp();
        static const playedgame played = playgame();
        game_ = &played;
        ASSERT_EQ(played.failure, "");
        ASSERT_GE(played.worlds.size(), std::size_t(played.shotsteps.back()));
    }
    // The world the screenshot shows.
    const jsonvalue& world(shot n) const { return game_->worlds.at(std::size_t(game_->shotsteps[n] - 1)); }
    const pictureclass& quiet(shot n) const { return game_->quiet[n]; }
    const pictureclass& plain(shot n) const { return game_->plain[n]; }

  public:
    // One screenshot each: what it shows, read against the simulated world.
    void checkflight();
    void checktarget();
    void checkmenulist();
    void checkfulepage();
    void checkhullpage();
    void checkmodellist();
    void checkconsole();

  protected:
    const playedgame* game_ = nullptr;
};

void ClientScreens::checkflight() {
    expectreference(quiet(flight), "client-flight");
    const pictureclass& p = plain(flight);
    const jsonvalue& ship = world(flight)["player"];
    const double vx = ship["vx"].num(), vy = ship["vy"].num(), fule = ship["fule"].num();
    const double fulemax = fuleclass().fulemax;
    auto number = [&](double dy, int cells) { return readtext(p, -0.852 - 0.07, 0.595 + dy, cells); };
    EXPECT_EQ(number(0.12, 6), formatnumber(float(6 * std::hypot(vx, vy)), 3, false)) << "speed";
    EXPECT_EQ(number(0.04, 6), formatnumber(float(ship["x"].num()), 0, true)) << "x";
    EXPECT_EQ(number(0, 6), formatnumber(float(ship["y"].num()), 0, true)) << "y";
    EXPECT_EQ(number(-0.04, 6), formatnumber(float(fule / fulemax * 100), 3, false)) << "fuel";
    const double flow = ship["systems"][fuletype]["flow"].num();
    EXPECT_EQ(number(-0.08, 6), formattime(float(fuletime(fule, flow)))) << "fuel time";
    // The engines' row, pressure column, against the fitted tank's nominal pressure.
    const jsonvalue& engines = ship["systems"][plasmatype];
    systemcatalogue[plasmatype]->selectmodel(uint16_t(engines["tankmodel"].num()));
    const double psi = engines["psi"].num() / systemcatalogue[plasmatype]->psimax * 100;
    EXPECT_EQ(readtext(p, -0.6805 - 0.25 + 0.19 * 3 + 0.06, -0.751 + 0.043 + 0.02, 3),
              formatnumber(float(psi), 0, false));
    EXPECT_EQ(readtext(p, 0.6654, 0.4429 - 0.1, 4), formatnumber(float(ship["heading"].num()), 0, true));
    auto a = project(0.55, -0.77), b = project(1.02, -0.55);
    EXPECT_EQ(p.brightest(a[0], a[1], b[0], b[1]), 0) << "no target, nothing at the lower right";
}

void ClientScreens::checktarget() {
    expectreference(quiet(target), "client-target");
    const jsonvalue& t = world(target)["target"];
    ASSERT_TRUE(t["hastarget"].flag);
    char distance[32];
    std::snprintf(distance, sizeof distance, "%0.1f", t["targetdistance"].num());
    EXPECT_EQ(readtext(plain(target), 0.66, -0.64 - 0.1, 6), distance);
    shipcatalogue.selectmodel(uint16_t(t["targetmodel"].num()));
    EXPECT_EQ(readtext(plain(target), 0.76, -0.64 + 0.05, 8), shipcatalogue.name);
}

void ClientScreens::checkmenulist() {
    expectreference(quiet(menulist), "client-menu");
    char credits[32];
    std::snprintf(credits, sizeof credits, "Credits: %0.0f", world(menulist)["credits"].num());
    EXPECT_EQ(readtext(plain(menulist), -1.0, -0.75, 14), credits);
    EXPECT_EQ(readtext(plain(menulist), -0.895, 0.732, 9), "Buy Fule");
    // Nothing of the space view: the systems panel, the navigation readout, the frames per second.
    for (auto [x0, y0, x1, y1] :
         {std::array<double, 4>{-0.3, -0.77, 0.7, -0.6}, {0.6, 0.3, 1.0, 0.5}, {0.8, 0.6, 1.0, 0.75}}) {
        auto a = project(x0, y0), b = project(x1, y1);
        EXPECT_EQ(quiet(menulist).brightest(a[0], a[1], b[0], b[1]), 0) << x0 << ", " << y0;
    }
}

void ClientScreens::checkfulepage() {
    expectreference(quiet(fulepage), "client-fulepage");
    const jsonvalue& w = world(fulepage);
    const double amount = w["dockmenu"]["selector"].num() * fuleclass().fulemax - w["player"]["fule"].num();
    char cost[32];
    std::snprintf(cost, sizeof cost, "Cost: %0.0f", amount * 20);
    EXPECT_EQ(readtext(plain(fulepage), 0, -0.25, 12), cost);
}

void ClientScreens::checkhullpage() {
    expectreference(quiet(hullpage), "client-hullpage");
    char hull[48];
    std::snprintf(hull, sizeof hull, "Current Hull Plates: %0.0f",
                  world(hullpage)["player"]["hullplates"].num());
    EXPECT_EQ(readtext(plain(hullpage), 0, 0, 26), hull);
}

void ClientScreens::checkmodellist() {
    expectreference(quiet(modellist), "client-modellist");
    const jsonvalue& list = world(modellist)["dockmenu"]["modellist"];
    ASSERT_TRUE(list["tankpart"].flag);
    systemcatalogue[fuletype]->selectmodel(uint16_t(list["model"].num()));
    const double after = systemcatalogue[fuletype]->tankcost - list["tradein"].num();
    EXPECT_EQ(readtext(plain(modellist), -0.12, 0.5325 - 0.05, 4), formatnumber(float(after), 0, false));
    EXPECT_EQ(readtext(plain(modellist), -0.9, 0.7325, 8), systemcatalogue[fuletype]->tankname);
}

void ClientScreens::checkconsole() {
    expectreference(quiet(console), "client-console");
    const jsonvalue& c = world(console)["console"];
    ASSERT_TRUE(c["open"].flag);
    EXPECT_EQ(readtext(plain(console), -0.99, -0.495, 12), "[:>" + c["line"].text);
}

// One recorded game, played twice by the client (once for the pictures, once for reading), serves
// every screen; each is checked in turn.
TEST_F(ClientScreens, ShowTheRecordedGameAsTheSimulationPlayedIt) {
    const std::pair<const char*, void (ClientScreens::*)()> screens[] = {
        {"the flight panel after the flight", &ClientScreens::checkflight},
        {"the selected target's readout", &ClientScreens::checktarget},
        {"the dock menu's list", &ClientScreens::checkmenulist},
        {"the fuel page", &ClientScreens::checkfulepage},
        {"the hull page", &ClientScreens::checkhullpage},
        {"a system page's model list", &ClientScreens::checkmodellist},
        {"the open console", &ClientScreens::checkconsole}};
    for (const auto& [what, check] : screens) {
        SCOPED_TRACE(what);
        (this->*check)();
    }
}

} // namespace
