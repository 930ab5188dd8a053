// SPDX-License-Identifier: GPL-3.0-or-later
// Windows and posted messages on a real X server, between this program and the peer.
#include "platform/platform.h"
#include "tests/platform/support.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// Sends messages between this program's windows, peer processes and xdotool. A recordingwindow
// appends what its procedure gets to log, and the tests pump until the expected entries are there
// and read them with of(). An echo peer first prints its window's id, which peerwindow parses;
// after that both sides talk through messages registered under the same names, a corvanetestping
// being answered by a corvanetestpong.
struct received {
    windowhandle window;
    uint32_t message, wparam, lparam;
};

// A window of this program that records what its procedure got.
class recordingwindow {
  public:
    explicit recordingwindow(bool visible = false, const char* title = "corvane test window") {
        // createwindow delivers wmcreate before it returns, so it is called in the constructor's
        // body, when log is already built. The procedure keeps this, so the object must stay where
        // it was made.
        handle = createwindow(title, 0, 0, 200, 100, visible,
                              [this](windowhandle w, uint32_t m, uint32_t wp, uint32_t lp) {
                                  log.push_back({w, m, wp, lp});
                              });
    }
    // The wmdestroy sent here is still recorded, because members outlive the destructor's body. A
    // test may have destroyed the window before; doing it twice is allowed.
    ~recordingwindow() { destroywindow(handle); }
    std::vector<received> of(uint32_t message) const {
        std::vector<received> found;
        for (const received& r : log) {
            if (r.message == message) {
                found.push_back(r);
            }
        }
        return found;
    }
    windowhandle handle;
    std::vector<received> log;
};

windowhandle peerwindow(childprocess& peer) {
    std::string line = peer.readline();
    EXPECT_EQ(line.rfind("window ", 0), 0u) << line;
    // "window " is 7 characters long and the id follows it. A peer that said nothing in time gives
    // 0, which is no window.
    return line.size() > 7 ? windowhandle(std::stoul(line.substr(7))) : 0;
}

TEST(Window, RegisteredNamesGiveTheSameIdInEveryProgram) {
    uint32_t here = registermessage("corvaneclientpacket");
    EXPECT_GE(here, firstregisteredmessage);
    EXPECT_EQ(registermessage("corvaneclientpacket"), here);
    EXPECT_NE(registermessage("corvaneservermessage"), here);
    EXPECT_EQ(registermessage(""), 0u);
    childprocess peer({peerpath(), "registered", "corvaneclientpacket"});
    EXPECT_EQ(peer.readline(), std::to_string(here));
}

TEST(Window, CreateDestroyAndTheLocalQueue) {
    std::vector<uint32_t> seen;
    windowhandle window = createwindow("corvane queue", 0, 0, 10, 10, false,
                                       [&](windowhandle, uint32_t message, uint32_t wparam, uint32_t) {
                                           // Posted test messages are recorded by their wparam and
                                           // the rest by message number, so three posts show up as
                                           // 1, 2, 3 after wmcreate.
                                           seen.push_back(message == 0x8000 ? wparam : message);
                                       });
    ASSERT_NE(window, 0u);
    ASSERT_EQ(seen, std::vector<uint32_t>{wmcreate}) << "wmcreate comes before createwindow returns";
    EXPECT_TRUE(iswindow(window));
    for (uint32_t i = 1; i <= 3; ++i) {
        EXPECT_TRUE(postmessage(window, 0x8000, i, 0));
    }
    EXPECT_EQ(seen.size(), 1u) << "a post never runs the procedure at once";
    postquitmessage(7);
    // The quit was posted after the three messages, so one call both delivers them and returns
    // true for the quit.
    EXPECT_TRUE(pumpmessages()) << "the quit is reported after what was queued";
    EXPECT_EQ(seen, (std::vector<uint32_t>{wmcreate, 1, 2, 3}));
    EXPECT_EQ(quitexitcode(), 7);
    EXPECT_FALSE(pumpmessages()) << "a quit is reported once";

    destroywindow(window);
    // destroywindow runs the procedure directly; no pumping is needed for wmdestroy.
    EXPECT_EQ(seen.back(), wmdestroy);
    EXPECT_FALSE(iswindow(window));
    EXPECT_FALSE(postmessage(window, 0x8000, 9, 0));
    // Destroying a window that has already gone must do no harm.
    destroywindow(window);
}

TEST(Window, PostedValuesCrossProcessesIntactInBothDirections) {
    recordingwindow self;
    childprocess peer({peerpath(), "echo"});
    windowhandle other = peerwindow(peer);
    ASSERT_TRUE(iswindow(other));
    uint32_t ping = registermessage("corvanetestping");
    uint32_t pong = registermessage("corvanetestpong");
    // The extremes and the values with the top bit set would show a sign extension or lost bits on
    // the way.
    const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xDEADBEEF, 0xFFFFFFFF};
    for (uint32_t value : values) {
        // The window's own handle travels in wparam as the address for the reply, and the value in
        // lparam. The peer sends the value back in wparam with its running count in lparam, which
        // is why i + 1 is expected below.
        EXPECT_TRUE(postmessage(other, ping, self.handle, value));
    }
    ASSERT_TRUE(pumpuntil([&] { return self.of(pong).size() == std::size(values); }));
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(self.of(pong)[i].wparam, values[i]) << "in posting order, all 32 bits";
        EXPECT_EQ(self.of(pong)[i].lparam, i + 1);
        EXPECT_EQ(self.of(pong)[i].window, self.handle);
    }
}

TEST(Window, BroadcastReachesHiddenWindowsOfEveryProgram) {
    recordingwindow self;
    childprocess peer({peerpath(), "echo"});
    windowhandle other = peerwindow(peer);
    ASSERT_NE(other, 0u);
    uint32_t ping = registermessage("corvanetestping");
    uint32_t pong = registermessage("corvanetestpong");
    EXPECT_TRUE(postmessage(broadcastwindow, ping, self.handle, 42));
    // Waits for both, since the answer from the peer and the broadcast to this program's own
    // window can come in either order.
    ASSERT_TRUE(pumpuntil([&] { return !self.of(pong).empty() && !self.of(ping).empty(); }));
    EXPECT_EQ(self.of(ping).size(), 1u) << "this program's own window is a top-level window too";
    EXPECT_EQ(self.of(pong)[0].wparam, 42u);
}

TEST(Window, PostingToAWindowThatHasGoneFailsQuietly) {
    childprocess peer({peerpath(), "echo"});
    windowhandle other = peerwindow(peer);
    ASSERT_TRUE(iswindow(other));
    postmessage(other, registermessage("corvanetestquit"), 0, 0);
    ASSERT_EQ(peer.wait(), 0);
    EXPECT_FALSE(iswindow(other));
    uint32_t ping = registermessage("corvanetestping");
    // The ended peer's window comes first, then 0 and ids made up for the test; all must fail in
    // the same way.
    for (windowhandle gone : {other, windowhandle(0x1234567), windowhandle(0), windowhandle(0x3FFFFFFF)}) {
        EXPECT_FALSE(postmessage(gone, ping, 1, 2)) << gone;
        EXPECT_FALSE(iswindow(gone)) << gone;
    }
    EXPECT_FALSE(pumpmessages()) << "still here, and nothing came";
    childprocess poster({peerpath(), "post", std::to_string(other), "corvanetestping", "1", "2"});
    EXPECT_EQ(poster.wait(), 1) << "another program posting to the dead window lives to say it failed";
}

TEST(Window, AWatchedWindowOfAnotherProgramReportsItsRealEndOnce) {
    recordingwindow self;
    childprocess peer({peerpath(), "echo"});
    windowhandle other = peerwindow(peer);
    // The live window is listed twice among ids that are not live. Each position gets its own
    // answer, but the repeated entry must not lead to a second notice.
    const std::vector<bool> live =
        watchwindows({windowhandle(0x1FE00001), other, broadcastwindow, 0, other}, self.handle);
    EXPECT_EQ(live, (std::vector<bool>{false, true, false, false, true})) << "one answer for each, in order";
    // Another program's forged end, then the real one as the peer quits.
    ASSERT_EQ(shell(peerpath() + " forge-destroy " + std::to_string(other)), 0);
    postmessage(other, registermessage("corvanetestquit"), 0, 0);
    ASSERT_EQ(peer.wait(), 0);
    ASSERT_TRUE(pumpuntil([&] { return !self.of(wmwatchedwindowgone).empty(); }));
    // A second notice, from the forged end or from the repeated entry, would arrive in this time
    // and spoil the count.
    pumpmessagesfor(200);
    ASSERT_EQ(self.of(wmwatchedwindowgone).size(), 1u);
    EXPECT_EQ(self.of(wmwatchedwindowgone)[0].wparam, other);
}

TEST(Window, ABlockCrossesBetweenProgramsAndComesBackReleased) {
    recordingwindow self;
    childprocess peer({peerpath(), "echo"});
    windowhandle other = peerwindow(peer);
    uint32_t ping = registermessage("corvanetestping");
    uint32_t pong = registermessage("corvanetestpong");
    uint32_t lend = registermessage("corvanetestlend");
    uint32_t lent = registermessage("corvanetestlent");
    uint32_t freeblock = registermessage("corvanetestfree");

    // Ours to the peer: it reads the real size and the bytes.
    uint32_t number = uint32_t(getpid()) & 0xFFFF;
    std::string name = "testblock" + std::to_string(number);
    sharedblock block;
    ASSERT_EQ(createsharedblock(name.c_str(), 9, block), sharedresult::ok);
    // The zero byte in the middle would cut the content short if it were handled as a string.
    memcpy(block.view, "\x05\x00\xff\xffhello", 9);
    postmessage(other, ping, self.handle, 0xB10C0000u | number);
    ASSERT_TRUE(pumpuntil([&] { return !self.of(pong).empty(); }));
    EXPECT_EQ(self.of(pong)[0].wparam, 9u);
    // The sum of the nine bytes, 1047, shows that the peer read the contents and not only the
    // size.
    EXPECT_EQ(self.of(pong)[0].lparam, 5u + 0xFF + 0xFF + 'h' + 'e' + 'l' + 'l' + 'o');
    // The peer opens the block by name, so the name has to stay until its answer has come.
    releasesharedblock(name.c_str(), block);

    // The peer's to us, then freed by our notice.
    postmessage(other, lend, self.handle, 300);
    ASSERT_TRUE(pumpuntil([&] { return !self.of(lent).empty(); }));
    std::string theirs = "peerblock" + std::to_string(peer.pid()) + "-300";
    sharedblock opened;
    ASSERT_EQ(opensharedblock(theirs.c_str(), opened), sharedresult::ok);
    ASSERT_EQ(opened.size, 300u);
    // 299 & 0xFF is 43. Checking the last byte shows that the block is filled to its end.
    EXPECT_EQ(opened.view[299], 299 & 0xFF);
    closesharedblock(opened);
    postmessage(other, freeblock, 0, 300);
    // The peer frees the block when it handles the message, some time after the post, so the name
    // is tried until it is missing.
    EXPECT_TRUE(pumpuntil([&] { return opensharedblock(theirs.c_str(), opened) == sharedresult::missing; }));
}

TEST(Window, AnotherProgramCanPostOnlyRegisteredMessagesAndCannotForgeADestruction) {
    recordingwindow self;
    uint32_t ping = registermessage("corvanetestping");
    std::string forge = peerpath() + " forge-post " + std::to_string(self.handle) + " ";
    // The layer's own numbers, which only the display's events may bring: each would start the
    // window again, end it, or type into it.
    for (std::string forged : {"1 0", "2 0", "0x10 0", "0x100 27", "0x102 27", "0x203 0"}) {
        // The value 0xF00D marks what the forging program sent, so that it can be told apart in
        // the log from the window's real messages.
        ASSERT_EQ(shell(forge + forged + " 0xF00D"), 0) << forged;
    }
    ASSERT_EQ(shell(peerpath() + " forge-destroy " + std::to_string(self.handle)), 0);
    // A registered message is let through. Sent last, it also serves as a fence: once it has
    // arrived, the forged ones sent before it have had their turn.
    ASSERT_EQ(shell(forge + "corvanetestping 1 0xF00D"), 0);
    ASSERT_TRUE(pumpuntil([&] { return !self.of(ping).empty(); }));
    for (const received& r : self.log) {
        EXPECT_TRUE(r.message == ping || r.lparam != 0xF00D) << "forged message 0x" << std::hex << r.message;
    }
    EXPECT_TRUE(self.of(wmdestroy).empty()) << "a destruction sent by another program is no destruction";
    EXPECT_TRUE(iswindow(self.handle));
    destroywindow(self.handle);
    EXPECT_EQ(self.of(wmdestroy).size(), 1u) << "the real one still arrives";
}

TEST(Window, KeysAndClicksReachTheProcedure) {
    recordingwindow shown(true, "corvane keys");
    // Taking the focus may fail at first, so it is tried again until it works; keys typed earlier
    // would not reach this window.
    ASSERT_TRUE(pumpuntil([&] { return focuswindow(shown.handle); }));
    ASSERT_TRUE(pumpuntil([&] { return !shown.of(wmactivate).empty(); }));
    EXPECT_EQ(shown.of(wmactivate).back().wparam, 1u);
    ASSERT_EQ(shell("xdotool key Escape F11 F12 Return y Up minus"), 0);
    ASSERT_TRUE(pumpuntil([&] { return shown.of(wmkeydown).size() >= 7; }));
    std::vector<uint32_t> keys, chars;
    for (const received& r : shown.of(wmkeydown)) {
        keys.push_back(r.wparam);
    }
    for (const received& r : shown.of(wmchar)) {
        chars.push_back(r.wparam);
    }
    // Seven presses give seven key codes but only four characters, since F11, F12 and Up have
    // none. A letter's key code is its capital, 'Y', while the character is the 'y' actually
    // typed.
    EXPECT_EQ(keys, (std::vector<uint32_t>{0x1B, 0x7A, 0x7B, 0x0D, 'Y', 0x26, 0xBD}));
    EXPECT_EQ(chars, (std::vector<uint32_t>{27, 13, 'y', '-'}));

    ASSERT_EQ(shell("xdotool mousemove --window " + std::to_string(shown.handle) + " 30 20 click 1"), 0);
    ASSERT_TRUE(pumpuntil([&] { return !shown.of(wmlbuttonup).empty(); }));
    ASSERT_EQ(shown.of(wmlbuttondown).size(), 1u);
    // The position is packed with x in the low 16 bits and y in the high ones: 30 and 20 give
    // 0x14001E.
    EXPECT_EQ(shown.of(wmlbuttondown)[0].lparam, 30u | (20u << 16));
}

TEST(Window, AHeldKeyRepeatsAsPressesWithoutReleases) {
    recordingwindow shown(true, "corvane repeat");
    ASSERT_TRUE(pumpuntil([&] { return focuswindow(shown.handle); }));
    // The server repeats a held key after 100 ms, every 20 ms.
    Display* settings = XOpenDisplay(nullptr);
    ASSERT_NE(settings, nullptr);
    // The rate belongs to the server's keyboard and not to this connection, so it still holds
    // after the connection is closed.
    XkbSetAutoRepeatRate(settings, XkbUseCoreKbd, 100, 20);
    XCloseDisplay(settings);
    ASSERT_EQ(shell("xdotool keydown F11 sleep 0.4 keyup F11"), 0);
    ASSERT_TRUE(pumpuntil([&] { return !shown.of(wmkeyup).empty(); }));
    // 400 ms leave room for about (400 - 100) / 20 = 15 repeats; asking for 3 presses allows for a
    // slow machine.
    EXPECT_GE(shown.of(wmkeydown).size(), 3u);
    // X reports a repeat as a release followed by a press, so the releases in between have to be
    // dropped and only the last one kept.
    EXPECT_EQ(shown.of(wmkeyup).size(), 1u);
}

TEST(Window, TerminationSignalsBecomeAQuit) {
    if (terminationrequested()) {
        GTEST_SKIP() << "a signal came earlier in this process: a second one would end it";
    }
    installterminationhandlers();
    uint32_t start = tickcount();
    // The signal comes before the wait begins, so the pump has to notice a request that is already
    // there.
    raise(SIGTERM);
    EXPECT_TRUE(pumpmessageswait(5000));
    EXPECT_LT(tickcount() - start, 1000u) << "the signal wakes a waiting pump";
    EXPECT_TRUE(terminationrequested());
    // The quit was reported by the call above and must not be reported again, although
    // terminationrequested() stays true.
    EXPECT_FALSE(pumpmessages());
}

} // namespace
