// SPDX-License-Identifier: GPL-3.0-or-later
// The tray icon in a real tray host (trayer) on the test's own X server.
#include "platform/platform.h"
#include "tests/platform/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sstream>

namespace {

// Docks an icon into a trayer process and checks it from outside, with xdotool and image tools.
// The fixture makes a hidden owner window and fills in the icon's data; each test then starts the
// host and adds the icon, in either order. Docking and clicks are taken in as messages are pumped,
// so tests pump before they look at the docked state or at mouse, where the owner's procedure
// collects the icon's notifications.
class TrayIcon : public testing::Test {
  protected:
    void SetUp() override {
        owner = createwindow("corvane tray owner", 0, 0, 10, 10, false,
                             [this](windowhandle, uint32_t message, uint32_t wparam, uint32_t lparam) {
                                 // The procedure reads icon through this when a message arrives.
                                 // Messages of the window itself pass by; for the icon's own,
                                 // wparam carries the id and lparam the mouse message.
                                 if (message == icon.callbackmessage) {
                                     EXPECT_EQ(wparam, icon.id);
                                     mouse.push_back(lparam);
                                 }
                             });
        icon.window = owner;
        icon.id = 12341345;
        icon.callbackmessage = registermessage("iconcorvanemessage");
        icon.icon = loadicon("MAINICON");
        icon.tip = "Corvane Server";
    }
    void TearDown() override {
        // A test may already have removed the icon; the call then returns false, which does not
        // matter here. The icon goes before the window that owns it.
        removetrayicon(icon);
        destroywindow(owner);
    }
    void starthost(const std::vector<std::string>& options = {}) {
        std::vector<std::string> command{"/usr/bin/trayer", "--edge", "top"};
        command.insert(command.end(), options.begin(), options.end());
        host = std::make_unique<childprocess>(command);
    }
    void stophost() {
        // SIGTERM gives the host an orderly end. Only if it is still running after the wait does
        // the destructor called by reset kill it.
        host->signal(SIGTERM);
        host->wait();
        host.reset();
    }
    bool docked() {
        return pumpuntil([&] { return trayicondocked(owner, icon.id); });
    }

    windowhandle owner = 0;
    trayicondata icon;
    std::vector<uint32_t> mouse;
    std::unique_ptr<childprocess> host;
};

TEST_F(TrayIcon, WaitsForAHostAndDocksAgainWhenItRestarts) {
    ASSERT_NE(icon.icon, nullptr);
    EXPECT_EQ(loadicon("OTHERICON"), nullptr);
    ASSERT_TRUE(addtrayicon(icon));
    EXPECT_FALSE(addtrayicon(icon)) << "one icon per owner and id";
    // Pumping for a while gives a wrong docking time to happen before the check.
    pumpmessagesfor(100);
    EXPECT_FALSE(trayicondocked(owner, icon.id)) << "no host yet";

    starthost();
    ASSERT_TRUE(docked());
    std::string name;
    shell("xdotool getwindowname " + std::to_string(trayiconwindow(owner, icon.id)), &name);
    EXPECT_EQ(name, "Corvane Server\n") << "the tooltip";

    stophost();
    EXPECT_TRUE(pumpuntil([&] { return !trayicondocked(owner, icon.id); }));
    starthost();
    EXPECT_TRUE(docked()) << "docked again in the new host";

    // The handle has to be fetched before the removal, since the check that the window is gone
    // needs it afterwards.
    windowhandle iconwindow = trayiconwindow(owner, icon.id);
    EXPECT_TRUE(removetrayicon(icon));
    EXPECT_FALSE(removetrayicon(icon));
    pumpmessages();
    EXPECT_FALSE(iswindow(iconwindow));
    stophost();
}

TEST_F(TrayIcon, IsDrawnToTheSizeTheHostGives) {
    starthost();
    ASSERT_TRUE(addtrayicon(icon));
    ASSERT_TRUE(docked());
    // Being docked does not mean that the picture is already on the screen, so drawing gets 200 ms
    // more.
    pumpmessagesfor(200);
    std::string w = std::to_string(trayiconwindow(owner, icon.id));
    std::string figures;
    // Size, then the badge's night blue and the comet's tail, then the teal cockpit that only the
    // 32 x 32 picture has, from a picture of the icon as shown.
    shell("xdotool getwindowgeometry --shell " + w +
              " | sed -n 's/^\\(WIDTH\\|HEIGHT\\)=//p'; xwd -silent -id " + w +
              " | convert xwd:- -depth 8 txt:- > /tmp/icon$$.txt; grep -ci -E '#1B3A6B|#FF9A2E' "
              "/tmp/icon$$.txt; "
              "grep -ci '#2EC4A0' /tmp/icon$$.txt; rm -f /tmp/icon$$.txt",
          &figures);
    std::istringstream values(figures);
    long width = 0, height = 0, badge = 0, cockpit = 0;
    values >> width >> height >> badge >> cockpit;
    EXPECT_GE(std::min(width, height), 16) << figures;
    // The shorter side is taken as a square: for a 16 x 16 slot more than 256 / 4 = 64 pixels must
    // have one of the two colours.
    EXPECT_GT(badge, std::min(width, height) * std::min(width, height) / 4)
        << figures << " the picture fills the slot";
    EXPECT_EQ(cockpit, 0) << figures << " a 16-pixel slot shows the 16 x 16 picture";
    stophost();
}

TEST_F(TrayIcon, ClicksReachTheOwnerAsIconNotifications) {
    starthost();
    ASSERT_TRUE(addtrayicon(icon));
    ASSERT_TRUE(docked());
    std::string w = std::to_string(trayiconwindow(owner, icon.id));
    struct clicking {
        std::string clicks;
        std::vector<uint32_t> mouse;
    };
    // Two presses 80 ms apart make a double click, two presses 0.6 s apart stay single. In a
    // triple click the third press starts afresh, so it arrives as wmlbuttondown and not as a
    // second double click.
    const clicking cases[] = {
        {"click --repeat 2 --delay 80 1", {wmlbuttondown, wmlbuttonup, wmlbuttondblclk, wmlbuttonup}},
        {"click 1 sleep 0.6 click 1", {wmlbuttondown, wmlbuttonup, wmlbuttondown, wmlbuttonup}},
        {"click --repeat 3 --delay 80 1",
         {wmlbuttondown, wmlbuttonup, wmlbuttondblclk, wmlbuttonup, wmlbuttondown, wmlbuttonup}},
        {"click 3", {wmrbuttondown, wmrbuttonup}},
    };
    for (const clicking& c : cases) {
        mouse.clear();
        ASSERT_EQ(shell("xdotool mousemove --window " + w + " 3 3 " + c.clicks), 0);
        pumpuntil([&] { return mouse.size() >= c.mouse.size(); });
        // Collects late and surplus messages as well, so that one too many fails the comparison.
        pumpmessagesfor(50);
        // Moving the pointer onto the icon brings a number of move messages that is not fixed, so
        // they are taken out before comparing.
        mouse.erase(std::remove(mouse.begin(), mouse.end(), wmmousemove), mouse.end());
        EXPECT_EQ(mouse, c.mouse) << c.clicks;
        // Keeps the next case's first press from pairing with this one's last.
        sleepms(550);
    }
    stophost();
}

TEST_F(TrayIcon, ForgedDestroyAndManagerNoticesLeaveTheOneIconDockedAndClickable) {
    starthost();
    ASSERT_TRUE(addtrayicon(icon));
    ASSERT_TRUE(docked());
    windowhandle w = trayiconwindow(owner, icon.id);
    std::string forge = peerpath() + " forge-";
    ASSERT_EQ(shell(forge + "destroy " + std::to_string(w)), 0);
    ASSERT_EQ(shell(forge + "destroy " + std::to_string(w)), 0);
    // The icon's own window named as the host: docking into it would take the icon's clicks away.
    ASSERT_EQ(shell(forge + "manager " + std::to_string(w)), 0);
    // Leaves time for a wrong reaction to the forged notices, such as a second icon, to show
    // itself.
    pumpmessagesfor(300);
    EXPECT_EQ(trayiconwindow(owner, icon.id), w) << "the icon was made again while its window lives";
    std::string icons;
    shell("xwininfo -root -tree | grep -c '\"Corvane Server\"'", &icons);
    EXPECT_EQ(icons, "1\n") << "one icon in the tray";
    ASSERT_TRUE(docked());
    mouse.clear();
    ASSERT_EQ(shell("xdotool mousemove --window " + std::to_string(w) + " 3 3 click --repeat 2 --delay 80 1"),
              0);
    // Looks for the double click anywhere in the list, as move messages are mixed in with it.
    EXPECT_TRUE(pumpuntil([&] {
        return std::find(mouse.begin(), mouse.end(), wmlbuttondblclk) != mouse.end();
    })) << "the double click still reaches the owner";
    stophost();
}

} // namespace
