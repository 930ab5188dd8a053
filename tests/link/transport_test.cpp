// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/clientlink.h"
#include "link/packetprocess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/random.h"
#include "platform/sharedmemory.h"
#include "tests/link/fakeport.h"

namespace {
// Peer blocks forged by the tests, named apart from any other test running at the same time.
std::string testprefix(const char* side) {
    return std::string("linktest") + std::to_string(getpid()) + side;
}

// Owns a shared block for the length of a scope: the constructor creates and fills it, the
// destructor releases it by name. Tests use it to play the peer that made the block.
struct forgedblock {
    std::string name;
    sharedblock block;
    forgedblock(const std::string& prefix, uint32_t n, const std::string& bytes)
        : name(prefix + std::to_string(n)) {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(createsharedblock(name.c_str(), static_cast<uint32_t>(bytes.size()), block),
                  sharedresult::ok);
        if (!bytes.empty())
            std::memcpy(block.view, bytes.data(), bytes.size());
    }
    ~forgedblock() { releasesharedblock(name.c_str(), block); }
};

// Any failure to open counts as missing. A block that opens is closed again, so the check itself
// keeps no hold on it.
bool blockexists(const std::string& name) {
    sharedblock b;
    if (opensharedblock(name.c_str(), b) != sharedresult::ok)
        return false;
    closesharedblock(b);
    return true;
}

std::string blockbytes(const std::string& name) {
    sharedblock b;
    if (opensharedblock(name.c_str(), b) != sharedresult::ok)
        return "<missing>";
    // The bytes are copied out before the close, after which the view must not be read.
    std::string bytes(reinterpret_cast<const char*>(b.view), b.size);
    closesharedblock(b);
    return bytes;
}

// Notes with each packet shown how many messages the port had posted by then, which lets a test
// check the order of posting and showing. It keeps a reference, so the port must outlive it.
class recordingdisplay : public packetdisplay {
  public:
    explicit recordingdisplay(const recordingport& port) : port(port) {}
    void showpacket(const std::string& text, const std::string& caption) override {
        shown.push_back(caption + "|" + text);
        postsbefore.push_back(port.posts.size());
    }
    const recordingport& port;
    std::vector<std::string> shown;
    std::vector<std::size_t> postsbefore;
};

// The members are built in the order written, and the link takes the three above it. They must
// stay ahead of it, which also makes the link go first at the end.
struct ClientLink : ::testing::Test {
    recordingport port;
    linkmessages messages = testmessages();
    recordingdisplay display{port};
    clientlinkclass link{port, messages, display};
    static constexpr windowhandle server = 0x400001;
    static constexpr windowhandle own = 0x600001;

    // Plays both server replies: wParam 0 carries the server's window, wParam 1 the client's id.
    // The window must count as alive first, because the port neither watches nor posts to one that
    // does not.
    void logon(uint16_t id) {
        port.alive.insert(server);
        link.handlemessage(messages.servermessage, 0, server);
        link.handlemessage(messages.servermessage, 1, id);
    }
};
} // namespace

TEST_F(ClientLink, TheHandshakeNeedsBothRepliesInAnyOrder) {
    link.announce(own);
    ASSERT_EQ(port.broadcasts.size(), 1u);
    EXPECT_EQ(port.broadcasts[0], (postedmessage{0, messages.clientmessage, 0, own}));
    // 0x10007 does not fit 16 bits, and only its low half, 7, is kept as the id.
    EXPECT_TRUE(link.handlemessage(messages.servermessage, 1, 0x10007));
    EXPECT_FALSE(link.waitingforid);
    EXPECT_TRUE(link.waitingforserver);
    EXPECT_FALSE(link.loggedon());
    EXPECT_EQ(link.clientid, 7) << "the low 16 bits";
    port.alive.insert(server);
    link.handlemessage(messages.servermessage, 0, server);
    EXPECT_TRUE(link.loggedon());
    EXPECT_EQ(link.serverwindow, server);
    EXPECT_TRUE(link.handlemessage(messages.servermessage, 2, 0))
        << "an unknown wParam is a link message, ignored";
    // False tells the caller that the message is not one of the link's and is still to be handled.
    EXPECT_FALSE(link.handlemessage(0xC0FF, 0, 0));
}

TEST_F(ClientLink, AClientWithoutAServerAnnouncesItselfEverySecondUntilOneAnswers) {
    link.announce(own);
    // The clock passes zero 256 ms after this start, so elapsed time must come from an unsigned
    // difference and not from comparing two times.
    const uint32_t start = 0xFFFFFF00u; // the clock wraps meanwhile
    const struct {
        uint32_t after;
        // The first broadcast is the one from announce itself. The second is counted from the last
        // broadcast and not on a fixed grid: after the one at 2100 nothing goes out at 3099, and
        // the next is due at 3100.
        std::size_t broadcasts;
    } passes[] = {{0, 1}, {999, 1}, {1000, 2}, {1500, 2}, {2100, 3}, {3099, 3}, {3100, 4}};
    for (const auto& pass : passes) {
        link.keepannouncing(start + pass.after);
        EXPECT_EQ(port.broadcasts.size(), pass.broadcasts) << pass.after << " ms";
    }
    EXPECT_EQ(port.broadcasts.back(), (postedmessage{0, messages.clientmessage, 0, own}));
    logon(3);
    link.keepannouncing(start + 9000);
    EXPECT_EQ(port.broadcasts.size(), 4u) << "a client logged on announces nothing more";
}

TEST_F(ClientLink, AGoneServerStopsTheSendsFreesTheBlocksAndTheClientLogsOnAgain) {
    link.announce(own);
    logon(3);
    EXPECT_EQ(port.watched.at(server), own) << "the client hears of the server's end";
    const auto first = link.sendtext("one");
    const auto second = link.sendtext("two");
    ASSERT_TRUE(first && second);
    // The window that ended comes in wParam, and is compared with the server's before anything is
    // dropped.
    EXPECT_TRUE(link.handlemessage(wmwatchedwindowgone, 0x400009, 0));
    EXPECT_EQ(link.transport.heldblocks(), 2u) << "another window's end changes nothing";

    // The server's window is destroyed: its free notices will never come.
    port.alive.erase(server);
    EXPECT_TRUE(link.handlemessage(wmwatchedwindowgone, server, 0));
    EXPECT_EQ(link.transport.heldblocks(), 0u);
    EXPECT_FALSE(blockexists("clientpacket" + std::to_string(*first)));
    EXPECT_FALSE(link.sendtext("anyone?"));
    // loggedon stays true without a server, so it does not tell whether a send can succeed.
    EXPECT_TRUE(link.loggedon()) << "the game goes on meanwhile";
    const std::size_t broadcasts = port.broadcasts.size();
    // The first call only starts the second, and the call 1000 ms later makes the one broadcast
    // expected.
    link.keepannouncing(5000);
    link.keepannouncing(6000);
    EXPECT_EQ(port.broadcasts.size(), broadcasts + 1);

    // A new server answers: the texts go to it, under the id it gave.
    const windowhandle next = 0x400002;
    port.alive.insert(next);
    port.posts.clear();
    link.handlemessage(messages.servermessage, 0, next);
    link.handlemessage(messages.servermessage, 1, 9);
    ASSERT_TRUE(link.sendtext("hello"));
    EXPECT_EQ(port.posts.back().to, next);
    // Block numbers start at the id times 65535, here 589815, so a number still based on id 3
    // would fall below.
    EXPECT_GE(port.posts.back().wparam, 9u * 65535u);
    link.keepannouncing(9000);
    EXPECT_EQ(port.broadcasts.size(), broadcasts + 1);
}

TEST_F(ClientLink, ASendBeforeTheHandshakeIsRefused) {
    EXPECT_FALSE(link.sendtext("hello"));
    EXPECT_EQ(link.transport.heldblocks(), 0u);
    EXPECT_TRUE(port.posts.empty());
}

TEST_F(ClientLink, ABlockCarriesTheIdThenThePacketAndLivesWithinItsIdsRange) {
    // An ordinary id and both ends of the range. For 65535 the highest number is 4294836225 +
    // 65535 = 4294901760, which still fits 32 bits.
    const struct { uint16_t id; } cases[] = {{5}, {0}, {65535}};
    for (const auto& c : cases) {
        logon(c.id);
        port.posts.clear();
        ASSERT_TRUE(link.sendtext("hello"));
        ASSERT_EQ(port.posts.size(), 1u);
        const postedmessage post = port.posts[0];
        const uint32_t base = static_cast<uint32_t>(c.id) * 65535u;
        EXPECT_EQ(post.to, server);
        EXPECT_EQ(post.message, messages.clientpacket);
        EXPECT_GE(post.wparam, base);
        EXPECT_LE(post.wparam, base + 65535u);
        // Two bytes of id, two of type and five letters.
        EXPECT_EQ(post.lparam, 9u);
        const std::string name = "clientpacket" + std::to_string(post.wparam);
        // The id goes low byte first, so 5 becomes 05 00. The braces build the string from two
        // characters, which keeps a zero byte that a C string would lose.
        const std::string expected =
            std::string{static_cast<char>(c.id & 0xFF), static_cast<char>(c.id >> 8)} +
            std::string("\xFF\xFFhello", 7);
        EXPECT_EQ(blockbytes(name), expected) << c.id;
        // The free notice releases it; the same notice again is ignored.
        link.handlemessage(messages.servermessage, freenotice, post.wparam);
        EXPECT_FALSE(blockexists(name));
        EXPECT_EQ(link.transport.heldblocks(), 0u);
        link.handlemessage(messages.servermessage, freenotice, post.wparam);
        EXPECT_EQ(link.transport.heldblocks(), 0u);
    }
}

TEST_F(ClientLink, APacketThatWouldNotFitABlockIsRefused) {
    logon(3);
    packet p;
    p.clear();
    static const uint8_t filler[packetcapacity] = {};
    // With the two id bytes this comes to one byte more than packetcapacity.
    p.putbytes(filler, maxclientpacket + 1);
    EXPECT_FALSE(link.sendtoserver(p));
    EXPECT_EQ(link.transport.heldblocks(), 0u);
    EXPECT_TRUE(port.posts.empty());
    // Cutting length by one byte makes id and packet fill the block exactly, the largest send that
    // is accepted.
    p.length = maxclientpacket;
    EXPECT_TRUE(link.sendtoserver(p));
    EXPECT_EQ(port.posts.back().lparam, static_cast<uint32_t>(packetcapacity));
}

TEST_F(ClientLink, ABlockForAServerThatHasGoneIsReleasedAtOnce) {
    logon(3);
    port.alive.clear();
    // The post fails, so no free notice can come for the block; the sender has to release it
    // itself.
    EXPECT_FALSE(link.sendtext("anyone?"));
    EXPECT_EQ(link.transport.heldblocks(), 0u);
}

TEST_F(ClientLink, AServerPacketIsFreedBeforeItIsShown) {
    logon(3);
    const uint32_t n = 3999999001u;
    // The link looks for this fixed prefix followed by the announced number, so the test's own
    // prefix cannot serve here. The bytes 2A 00 are type 42, low byte first.
    forgedblock block("serverpacket", n, std::string("\x2A\x00news", 6));
    EXPECT_TRUE(link.handlemessage(messages.serverpacket, n, 6));
    ASSERT_EQ(display.shown.size(), 1u);
    EXPECT_EQ(display.shown[0], "Server Packet, Packet Type: 42|news");
    ASSERT_EQ(port.posts.size(), 1u);
    // The notice goes to the server's window as a client message, with the block's number in
    // lParam.
    EXPECT_EQ(port.posts[0], (postedmessage{server, messages.clientmessage, freenotice, n}));
    // One post was already recorded when the display was called, so the server need not wait for
    // the display to get its block back.
    EXPECT_EQ(display.postsbefore[0], 1u);
    // An announcement of a block that is not there shows nothing and frees nothing.
    EXPECT_TRUE(link.handlemessage(messages.serverpacket, n + 1, 6));
    EXPECT_EQ(display.shown.size(), 1u);
    EXPECT_EQ(port.posts.size(), 1u);
}

TEST(Transport, AReceiverNeverCopiesPastTheBlockOrThePacket) {
    const std::string own = testprefix("own"), peer = testprefix("peer");
    packetprocessclass transport(own.c_str(), peer.c_str());
    const std::string big(3000, 'x');
    // The length copied is the least of the block's real size, the announced size and
    // packetcapacity. The last case announces a size that would be negative as a signed 32-bit
    // number, so the limit must be applied before any conversion. An empty block still gives a
    // packet, of length 0; only a missing block gives none.
    const struct {
        std::size_t real;
        uint32_t announced;
        int32_t copied;
    } cases[] = {
        {9, 9, 9},
        {7, 9, 7},
        {9, 7, 7},
        {0, 9, 0},
        {3000, 3000, packetcapacity},
        {2048, 4000000000u, packetcapacity},
    };
    uint32_t n = 100;
    for (const auto& c : cases) {
        forgedblock block(peer, ++n, big.substr(0, c.real));
        const auto p = transport.copyblock(n, c.announced);
        ASSERT_TRUE(p.has_value()) << c.real;
        EXPECT_EQ(p->length, c.copied) << c.real << " announced " << c.announced;
        EXPECT_EQ(p->cursor, 0);
        EXPECT_EQ(p->rest(), big.substr(0, static_cast<std::size_t>(c.copied)));
    }
    EXPECT_FALSE(transport.copyblock(99, 9).has_value()) << "no such block";
    EXPECT_FALSE(transport.copyblock(0, 0).has_value());
}

TEST(Transport, AReceiverNeverFaultsOnABlockItsCreatorShrinksMeanwhile) {
    const std::string prefix = testprefix("shrinking");
    forgedblock shrinking(prefix, 777, std::string(2048, 'x'));
    // The thread below cuts the file and grows it again through this descriptor while it is being
    // copied. Touching a mapped page past the end of its file raises SIGBUS, which would end the
    // whole test program and not just fail this test.
    const int descriptor = shrinking.block.handle;
    std::atomic<bool> stop{false};
    std::thread creator([&] {
        while (!stop)
            if (ftruncate(descriptor, 0) != 0 || ftruncate(descriptor, 2048) != 0)
                break;
    });
    packetprocessclass receiver("unused", prefix.c_str());
    for (int k = 0; k < 5000; ++k) {
        const auto p = receiver.copyblock(777, 2048);
        ASSERT_TRUE(p.has_value());
        // The length may be anything up to the full block, as it depends on the moment the size
        // was seen.
        ASSERT_LE(p->length, 2048);
        // A block emptied and grown again reads as zeros where it was refilled.
        for (int32_t at = 0; at < p->length; ++at)
            ASSERT_TRUE(p->data[at] == 'x' || p->data[at] == 0) << at;
    }
    // Must come before the join, since the thread loops until it sees the flag.
    stop = true;
    creator.join();
}

TEST(Transport, TheOldestBlockGoesWhenTooManyWaitForTheirNotice) {
    const std::string own = testprefix("held"), peer = testprefix("unused");
    std::string firstname;
    {
        packetprocessclass transport(own.c_str(), peer.c_str());
        packet p = maketextpacket("x");
        std::optional<uint32_t> first;
        // One block more than the limit, with no free notice in between, so the last creation has
        // to push out the first block.
        for (std::size_t k = 0; k < packetprocessclass::maxheldblocks + 1; ++k) {
            // Numbers are drawn from 0 upwards here, and no id bytes are put in front of the
            // packet.
            const auto n = transport.createblock(p, 0, nullptr, 0);
            ASSERT_TRUE(n.has_value());
            if (!first)
                first = n;
        }
        EXPECT_EQ(transport.heldblocks(), packetprocessclass::maxheldblocks);
        EXPECT_FALSE(transport.inuse(*first));
        firstname = own + std::to_string(*first);
        EXPECT_FALSE(blockexists(firstname));
    }
    // The transport's scope has ended, so the blocks still waiting for a notice must be gone too.
    EXPECT_EQ(heldsharedblocks(), 0) << "the transport releases what it holds when it goes";
}

TEST(Transport, ATakenNameIsDrawnAgain) {
    const std::string own = testprefix("taken"), peer = testprefix("unused");
    packetprocessclass transport(own.c_str(), peer.c_str());
    randomsource.reseed(12345);
    // Draws the number createblock will try first from this seed. Seeding again after the squatter
    // took the name makes the collision certain instead of a matter of luck.
    const auto first = static_cast<uint32_t>(random(65536));
    forgedblock squatter(own, first, "squat");
    randomsource.reseed(12345);
    const auto n = transport.createblock(maketextpacket("b"), 0, nullptr, 0);
    ASSERT_TRUE(n.has_value());
    EXPECT_NE(*n, first);
    EXPECT_EQ(blockbytes(squatter.name), "squat") << "the other block is left alone";
    // Without id bytes the block is the packet alone. The b stands apart because it is a hex digit
    // and would join the escape before it.
    EXPECT_EQ(blockbytes(own + std::to_string(*n)), std::string("\xFF\xFF"
                                                                "b",
                                                                3));
}

// A process of the same user that shrinks every new block of ours to nothing the moment it appears
// or is filled: the writer must go on, never ending on a SIGBUS.
TEST(Transport, APeerShrinkingEachNewBlockCannotEndTheWriter) {
    // The prefix holds the process id and is made before the fork, so the child's blocks carry the
    // same name that the parent filters by.
    const std::string own = testprefix("shrunk"), peer = testprefix("unused");
    packetprocessclass warmup(own.c_str(), peer.c_str());
    const auto first = warmup.createblock(maketextpacket("x"), 0, nullptr, 0);
    ASSERT_TRUE(first.has_value()) << "the folder exists once a block was made";
    warmup.freeblock(*first);
    const std::string folder = sharedblockfolder();
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch is in place before the fork, so the writer's first block is noticed too.
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY), 0);

    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        packetprocessclass transport(own.c_str(), peer.c_str());
        packet p;
        p.clear();
        p.length = packetcapacity;
        std::memset(p.data, 'x', packetcapacity);
        const uint8_t id[2] = {7, 0};
        int made = 0;
        for (int k = 0; k < 3000; ++k) {
            if (const auto n = transport.createblock(p, 7u * 65535u, id, 2)) {
                transport.freeblock(*n);
                ++made;
            }
        }
        // _exit leaves without running the test program's exit handlers or flushing its copied
        // output buffers a second time. Single creations may fail while the peer interferes; one
        // success is enough.
        _exit(made > 0 ? 0 : 1);
    }
    int status = 0, shrunk = 0;
    alignas(inotify_event) char events[4096];
    // waitpid gives 0 while the writer runs and fills in status once it has ended. The 100 ms
    // limit on poll brings the loop back here even when no event comes.
    while (waitpid(writer, &status, WNOHANG) == 0) {
        pollfd ready = {watch, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        const ssize_t got = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            // Events vary in size, as the name follows the header. The step is taken before the
            // checks below, so a skipped event does not hold up the loop.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An event without a name is not about a file in the folder, and other names belong to
            // blocks that are not the writer's.
            if (event->len == 0 || std::string(event->name).rfind(own, 0) != 0)
                continue;
            // The block may be freed already. Without O_CREAT the open then fails instead of
            // leaving a new file behind.
            const int file = open((folder + "/" + event->name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat info {};
            // Shrinking raises a modify event of its own; the size check keeps that from being
            // counted or answered again.
            if (file >= 0 && fstat(file, &info) == 0 && info.st_size > 0 && ftruncate(file, 0) == 0)
                ++shrunk;
            if (file >= 0)
                close(file);
        }
    }
    close(watch);
    EXPECT_GT(shrunk, 0) << "the peer never caught a block";
    // A writer killed by SIGBUS has not exited normally, and is told apart here from one that made
    // no block.
    ASSERT_TRUE(WIFEXITED(status)) << "the writer ended on signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
