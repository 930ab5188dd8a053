// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/serverlink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sharedmemory.h"
#include "tests/link/fakeport.h"

namespace {
// Runs a serverlinkclass in one process against a port and a display that record what reaches
// them. Incoming packets are shared blocks the test fills itself and announces through
// receiveblock; outgoing ones go through sendtoclient and stay held until freeblock hands back the
// number that was posted. Both directions look the client up by its id, so the fixture registers
// one client before each test and keeps the id it was given.
class recordingdisplay : public packetdisplay {
  public:
    void showpacket(const std::string& text, const std::string& caption) override {
        shown.push_back(caption + "|" + text);
    }
    std::vector<std::string> shown;
};

// A client's block as a client would leave it for the server.
struct clientblock {
    std::string name;
    sharedblock block;
    // The name is the prefix and the number in decimal, so receiveblock finds the block when it is
    // called with the same number.
    clientblock(uint32_t n, const std::string& bytes) : name("clientpacket" + std::to_string(n)) {
        EXPECT_EQ(createsharedblock(name.c_str(), static_cast<uint32_t>(bytes.size()), block),
                  sharedresult::ok);
        // No terminator is copied; the length reaches the link separately, as the second argument
        // of receiveblock.
        std::memcpy(block.view, bytes.data(), bytes.size());
    }
    ~clientblock() { releasesharedblock(name.c_str(), block); }
};

// Low byte first: id 0x0102 gives the bytes 02 01. The braces make a string of two characters even
// when one of them is zero.
std::string idbytes(uint16_t id) {
    return {static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)};
}

struct ServerLink : ::testing::Test {
    // Members are built in the order declared, and link takes references to the ones above it, so
    // it has to stay below them.
    recordingport port;
    linkmessages messages = testmessages();
    static constexpr windowhandle server = 0x200001;
    static constexpr windowhandle client = 0x500001;
    connectionclass clients{port, messages, server};
    recordingdisplay display;
    serverlinkclass link{port, messages, clients, display};
    uint16_t id = 0;

    void SetUp() override {
        port.alive = {client};
        clients.registerclient(client);
        // Registering posts the new id to the client in lparam. It is read from there, and the
        // posts are then cleared so a test counts just its own.
        id = static_cast<uint16_t>(port.posts.back().lparam);
        port.posts.clear();
    }
};
} // namespace

TEST_F(ServerLink, APacketFromARegisteredClientIsFreedThenShown) {
    // Too large for a signed 32-bit integer, so a sign slip would change the block's name or the
    // number in the notice.
    const uint32_t n = 3999998001u;
    // Two bytes of id, two of type (FF FF is 65535) and five of text make the 9 passed below.
    clientblock block(n, idbytes(id) + std::string("\xFF\xFFhello", 7));
    link.receiveblock(n, 9);
    ASSERT_EQ(port.posts.size(), 1u);
    EXPECT_EQ(port.posts[0], (postedmessage{client, messages.servermessage, freenotice, n}));
    ASSERT_EQ(display.shown.size(), 1u);
    EXPECT_EQ(display.shown[0], "Client id: " + std::to_string(id) + ", Packet Type: 65535|hello");
}

TEST_F(ServerLink, APacketFromAnUnknownOrGoneClientShowsNothingAndGetsNoNotice) {
    const uint32_t n = 3999998002u;
    // The fixture registered one client, so the next id belongs to nobody.
    clientblock stranger(n, idbytes(static_cast<uint16_t>(id + 1)) + std::string("\xFF\xFFhi", 4));
    link.receiveblock(n, 6);
    clients.windowgone(client);
    clientblock gone(n + 1, idbytes(id) + std::string("\xFF\xFFhi", 4));
    link.receiveblock(n + 1, 6);
    // No block was created under this number, so here it is the opening that fails, not the lookup
    // of the client.
    link.receiveblock(n + 2, 6);
    EXPECT_TRUE(port.posts.empty());
    EXPECT_TRUE(display.shown.empty());
}

TEST_F(ServerLink, APacketForAClientWhoseWindowHasGoneIsReleasedAtOnce) {
    packet p;
    p.clear();
    // Two bytes of id and four of text: the 6 expected in lparam.
    p.putu16(id);
    p.putbytes("news", 4);
    link.sendtoclient(p, id);
    ASSERT_EQ(port.posts.size(), 1u);
    EXPECT_EQ(port.posts[0].message, messages.serverpacket);
    EXPECT_LE(port.posts[0].wparam, 65535u);
    EXPECT_EQ(port.posts[0].lparam, 6u);
    EXPECT_EQ(link.transport.heldblocks(), 1u);
    // The posted wparam is the block's number, which the client sends back once it has read the
    // packet.
    link.freeblock(port.posts[0].wparam);
    EXPECT_EQ(link.transport.heldblocks(), 0u);

    // The client is still registered but its window no longer takes posts, so no free notice could
    // ever come back for a block left held.
    port.alive.clear();
    link.sendtoclient(p, id);
    link.sendtoclient(p, static_cast<uint16_t>(id + 1));
    EXPECT_EQ(port.posts.size(), 1u) << "nothing posted to a gone or unknown client";
    EXPECT_EQ(link.transport.heldblocks(), 0u);
    // Counted outside the link, so a block its own bookkeeping had lost would still show here.
    EXPECT_EQ(heldsharedblocks(), 0);
}
