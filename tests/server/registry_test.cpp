// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/connection.h"

#include <gtest/gtest.h>

#include "tests/link/fakeport.h"

namespace {
// Tests how the server gives ids to its clients, against a port that records what is posted and
// watched. A test lists the windows that exist in port.alive and announces a window with
// registerclient. A live one is answered with a pair of posts, the server's window with wparam 0
// and then the id with wparam 1, so the number of posts is twice the number of answers. While
// port.waiting is set, announcements are held until a batch fills or answerannouncements is called
// once the waiting ends.
struct Registry : ::testing::Test {
    recordingport port;
    linkmessages messages = testmessages();
    static constexpr windowhandle server = 0x200001;
    // Built from port and messages, so it must be declared after them.
    connectionclass clients{port, messages, server};

    // The id of the last reply pair posted.
    uint16_t lastid() const { return static_cast<uint16_t>(port.posts.back().lparam); }
};
} // namespace

TEST_F(Registry, AnAnnouncementGetsTheWindowThenTheIdAndItsWindowIsWatched) {
    port.alive = {0x500001};
    clients.registerclient(0x500001);
    ASSERT_EQ(port.posts.size(), 2u);
    EXPECT_EQ(port.posts[0], (postedmessage{0x500001, messages.servermessage, 0, server}));
    EXPECT_EQ(port.posts[1].wparam, 1u);
    const auto id = lastid();
    EXPECT_EQ(port.posts[1].lparam, id) << "a 16-bit id";
    EXPECT_EQ(clients.findclientwindow(id), 0x500001u);
    EXPECT_EQ(clients.findclientwindow(static_cast<uint16_t>(id + 1)), 0u);
    EXPECT_EQ(port.watched.at(0x500001), server) << "the server's window hears of its end";
}

TEST_F(Registry, ARepeatedAnnouncementGetsTheSameIdAndAGoneWindowsHandleIsANewClient) {
    port.alive = {0x500001, 0x500002};
    clients.registerclient(0x500001);
    const auto first = lastid();
    clients.registerclient(0x500002);
    clients.registerclient(0x500001);
    // Three announcements with two posts each; index 4 starts the third answer.
    ASSERT_EQ(port.posts.size(), 6u);
    EXPECT_EQ(port.posts[4], (postedmessage{0x500001, messages.servermessage, 0, server}));
    EXPECT_EQ(lastid(), first) << "a client that announces itself again keeps its id";
    EXPECT_EQ(clients.clientcount(), 2u);

    // The X server destroyed the window and gave its handle to the next program's window.
    clients.windowgone(0x500001);
    EXPECT_EQ(clients.clientcount(), 1u);
    EXPECT_EQ(clients.findclientwindow(first), 0u);
    clients.registerclient(0x500001);
    EXPECT_NE(lastid(), first) << "the new window is a new client";
    EXPECT_EQ(clients.clientcount(), 2u);
    clients.windowgone(0x500003);
    EXPECT_EQ(clients.clientcount(), 2u) << "the end of a window never registered changes nothing";

    // A window whose end went unseen is still pruned by the quit dialog's check.
    port.alive.erase(0x500002);
    clients.prunedeadclients();
    EXPECT_EQ(clients.clientcount(), 1u);
}

TEST_F(Registry, AnnouncementsWaitingTogetherAreAnsweredWithOneQuestionAndOnceEach) {
    port.alive = {0x500001, 0x500002};
    port.waiting = true;
    // Six announcements of five handles' worth of traffic come down to two live windows: two
    // answers of two posts, in the order those windows first came.
    const std::vector<windowhandle> announced = {0x600001, 0x500001, 0x600002, 0x500001, 0x500002, 0x600001};
    for (const windowhandle w : announced)
        clients.registerclient(w);
    EXPECT_TRUE(port.posts.empty()) << "nothing is answered while more messages wait";
    port.waiting = false;
    clients.answerannouncements();
    EXPECT_EQ(port.watchcalls, 1u);
    ASSERT_EQ(port.posts.size(), 4u) << "only the live windows, each once";
    EXPECT_EQ(port.posts[0].to, 0x500001u);
    EXPECT_EQ(port.posts[2].to, 0x500002u);
    EXPECT_EQ(clients.clientcount(), 2u);
    EXPECT_EQ(port.watched.count(0x600001), 0u);
}

TEST(RegistryFlood, ForgedAnnouncementsTakeNoIdAndLetARealClientIn) {
    recordingport port;
    const linkmessages messages = testmessages();
    connectionclass clients{port, messages, 0x200001};
    port.alive = {0x500001};
    port.waiting = true;
    // Announcements of windows that never existed, the real client's in the middle of them.
    const std::size_t forged = 200000;
    // The handles all differ, so each takes a place in a batch. waiting stays true, so only a full
    // batch is answered, and the count held is back below batchsize after every call.
    for (std::size_t k = 0; k < forged; ++k) {
        clients.registerclient(static_cast<windowhandle>(0x1FE00000 + k));
        if (k == forged / 2)
            clients.registerclient(0x500001);
        EXPECT_LT(clients.waitingannouncements(), connectionclass::batchsize);
    }
    // Integer division: what remains of the 200001 announcements after the last full batch is
    // still held and has not been asked about.
    EXPECT_EQ(port.watchcalls, (forged + 1) / connectionclass::batchsize) << "one question a batch";
    ASSERT_EQ(port.posts.size(), 2u);
    EXPECT_EQ(port.posts[1].to, 0x500001u);
    EXPECT_EQ(clients.clientcount(), 1u);
}

TEST(FullRegistry, OfLiveWindowsRefusesTheAnnouncement) {
    recordingport port;
    const linkmessages messages = testmessages();
    connectionclass clients{port, messages, 0x200001};
    for (windowhandle w = 0x600000; w < 0x600000 + 65536; ++w)
        port.alive.insert(w);
    // These windows take every value a 16-bit id can have.
    for (windowhandle w = 0x600000; w < 0x600000 + 65536; ++w)
        clients.registerclient(w);
    // Drops the answers to the first 65536, so any post after this would answer the extra window.
    // That one is alive, so its refusal comes from the full registry.
    port.posts.clear();
    port.alive.insert(0x500001);
    clients.registerclient(0x500001);
    EXPECT_TRUE(port.posts.empty());
    EXPECT_EQ(clients.clientcount(), 65536u);
}
