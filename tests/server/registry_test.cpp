// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/connection.h"

#include <gtest/gtest.h>

#include "tests/link/fakeport.h"

namespace {
struct Registry : ::testing::Test {
    recordingport port;
    linkmessages messages = testmessages();
    static constexpr windowhandle server = 0x200001;
    connectionclass clients{port, messages, server};
};
} // namespace

TEST_F(Registry, AnAnnouncementGetsTheWindowThenTheId) {
    port.alive = {0x500001};
    clients.registerclient(0x500001);
    ASSERT_EQ(port.posts.size(), 2u);
    EXPECT_EQ(port.posts[0], (postedmessage{0x500001, messages.servermessage, 0, server}));
    EXPECT_EQ(port.posts[1].wparam, 1u);
    const auto id = static_cast<uint16_t>(port.posts[1].lparam);
    EXPECT_EQ(port.posts[1].lparam, id) << "a 16-bit id";
    EXPECT_EQ(clients.findclientwindow(id), 0x500001u);
    EXPECT_EQ(clients.findclientwindow(static_cast<uint16_t>(id + 1)), 0u);
}

TEST_F(Registry, ADeadClientIsUnreachableButCountedUntilPruned) {
    port.alive = {0x500001, 0x500002};
    clients.registerclient(0x500001);
    clients.registerclient(0x500002);
    clients.registerclient(0x500002);
    ASSERT_EQ(port.posts.size(), 6u);
    const auto first = static_cast<uint16_t>(port.posts[1].lparam);
    const auto second = static_cast<uint16_t>(port.posts[3].lparam);
    const auto third = static_cast<uint16_t>(port.posts[5].lparam);
    EXPECT_NE(second, third) << "announcing twice gives two ids";
    EXPECT_EQ(clients.clientcount(), 3u);
    port.alive.erase(0x500002);
    EXPECT_EQ(clients.findclientwindow(second), 0u);
    EXPECT_EQ(clients.clientcount(), 3u);
    clients.prunedeadclients();
    EXPECT_EQ(clients.clientcount(), 1u);
    EXPECT_EQ(clients.findclientwindow(first), 0x500001u);
    port.alive.insert(0x500002);
    EXPECT_EQ(clients.findclientwindow(third), 0u) << "a pruned id stays free even if the window returns";
}

namespace {
// Counts the window tests, the round trips a real display would make.
class countingport : public recordingport {
  public:
    bool iswindow(windowhandle w) override {
        ++checks;
        return recordingport::iswindow(w);
    }
    std::size_t checks = 0;
};
} // namespace

TEST(FullRegistry, MakesRoomFromGoneWindowsABoundedPartAtATime) {
    countingport port;
    const linkmessages messages = testmessages();
    connectionclass clients{port, messages, 0x200001};
    // Forged announcements of windows that never existed take every id.
    for (windowhandle w = 0x600000; w < 0x600000 + 65536; ++w)
        clients.registerclient(w);
    ASSERT_EQ(clients.clientcount(), 65536u);
    port.alive = {0x500001};
    for (int client = 0; client < 3; ++client) {
        port.checks = 0;
        port.posts.clear();
        clients.registerclient(0x500001);
        EXPECT_LE(port.checks, connectionclass::maxprunechecks) << "one announcement's work is bounded";
        ASSERT_EQ(port.posts.size(), 2u) << "a real client is let in";
        EXPECT_EQ(clients.findclientwindow(static_cast<uint16_t>(port.posts[1].lparam)), 0x500001u);
    }
}

TEST(FullRegistry, OfLiveWindowsRefusesTheAnnouncement) {
    recordingport port;
    const linkmessages messages = testmessages();
    connectionclass clients{port, messages, 0x200001};
    for (windowhandle w = 0x600000; w < 0x600000 + 65536; ++w)
        port.alive.insert(w);
    for (windowhandle w = 0x600000; w < 0x600000 + 65536; ++w)
        clients.registerclient(w);
    port.posts.clear();
    port.alive.insert(0x500001);
    clients.registerclient(0x500001);
    EXPECT_TRUE(port.posts.empty());
    EXPECT_EQ(clients.clientcount(), 65536u);
}
