// SPDX-License-Identifier: GPL-3.0-or-later
// The server's outgoing spool on a real display: a packet reaches a live client's window in a block
// of its own, and one for a client whose window has gone is released at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "link/platformport.h"
#include "platform/sharedmemory.h"
#include "platform/window.h"
#include "server/connection.h"
#include "server/serverlink.h"
#include "server/world.h"
#include "tests/support/xvfb.h"

namespace {
// What lparam holds depends on the message: in the first test it is the server's window in got[0],
// the client's id in got[1] and the packet's size in bytes in got[2].
struct received {
    uint32_t message, wparam, lparam;
};

// Counts the packets handed over for showing, so the test can check that none took that way.
class nodisplay : public packetdisplay {
  public:
    void showpacket(const std::string&, const std::string&) override { ++shown; }
    int shown = 0;
};

// The client's id has to come first, since the link finds the receiver by it; the five letters
// after it are the payload.
packet fortheclient(uint16_t id) {
    packet p;
    p.clear();
    p.putu16(id);
    p.putbytes("relay", 5);
    return p;
}
} // namespace

TEST(ServerSpool, ReachesALiveWindowAndIsReleasedAtOnceForAGoneOne) {
    privatexvfbclass x("640x480x24");
    CORVANE_REQUIRE(x.running(), "a private X server (Xvfb)");
    ASSERT_TRUE(connectdisplay());
    // Registered before the client window exists, because its callback compares each incoming
    // number with these. The callback holds messages and got by reference, so both must outlive
    // the window.
    const linkmessages messages = registerlinkmessages();
    platformlinkport port;
    std::vector<received> got;
    const windowhandle server = createwindow("spool server", 0, 0, 10, 10, false, {});
    const windowhandle client = createwindow(
        "spool client", 0, 0, 10, 10, false, [&](windowhandle, uint32_t m, uint32_t w, uint32_t l) {
            if (m == messages.servermessage || m == messages.serverpacket)
                got.push_back({m, w, l});
        });
    ASSERT_NE(server, 0u);
    ASSERT_NE(client, 0u);

    connectionclass clients(port, messages, server);
    nodisplay display;
    serverlinkclass link(port, messages, clients, display);
    serverworld::externalshipclass ships;
    packetspoolclass outgoing;

    clients.registerclient(client);
    pumpmessagesfor(100);
    // Registering is answered by two messages: the first carries 0 and the server's window, the
    // second the id this client was given.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wparam, 0u);
    EXPECT_EQ(got[0].lparam, server);
    const auto id = static_cast<uint16_t>(got[1].lparam);

    outgoing.addpacket(fortheclient(id));
    worldpass(1000, ships, outgoing, link);
    pumpmessagesfor(100);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].message, messages.serverpacket);
    // Two bytes of id and five of text make 7.
    EXPECT_EQ(got[2].lparam, 7u);
    sharedblock block;
    // The message carries only the block's number; a wparam of 12 would mean the block
    // "serverpacket12".
    const std::string name = "serverpacket" + std::to_string(got[2].wparam);
    ASSERT_EQ(opensharedblock(name.c_str(), block), sharedresult::ok);
    const std::string bytes(reinterpret_cast<const char*>(block.view), block.size);
    // The id is stored low byte first, so an id of 0x0102 would open the block with 02 01.
    const std::string expected =
        std::string{static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)} + "relay";
    EXPECT_EQ(bytes, expected);
    // The test closes its own view and then frees the block on the link, as a client's free notice
    // would; the count of held blocks is expected to be zero after both steps.
    closesharedblock(block);
    link.freeblock(got[2].wparam);
    EXPECT_EQ(heldsharedblocks(), 0);

    // The window goes without the registry being told, so the first packet below has a known id
    // but no living window. The second has an id that no client was given here. Neither may leave
    // a block behind.
    destroywindow(client);
    outgoing.addpacket(fortheclient(id));
    outgoing.addpacket(fortheclient(static_cast<uint16_t>(id + 1)));
    worldpass(1000, ships, outgoing, link);
    pumpmessagesfor(100);
    EXPECT_EQ(got.size(), 3u) << "nothing reached the gone window";
    EXPECT_EQ(link.transport.heldblocks(), 0u);
    EXPECT_EQ(heldsharedblocks(), 0) << "released at once";
    EXPECT_EQ(display.shown, 0);
}

TEST(ServerRegistry, AnAnnouncementNamingTheBroadcastHandleReachesNoWindow) {
    privatexvfbclass x("640x480x24");
    CORVANE_REQUIRE(x.running(), "a private X server (Xvfb)");
    ASSERT_TRUE(connectdisplay());
    const linkmessages messages = registerlinkmessages();
    std::vector<received> got;
    // Counts registration answers alone, so one more than the expected pair would show that the
    // forged handle was answered too.
    const windowhandle client = createwindow("corvane bystander", 0, 0, 10, 10, false,
                                             [&](windowhandle, uint32_t m, uint32_t wp, uint32_t lp) {
                                                 if (m == messages.servermessage)
                                                     got.push_back({m, wp, lp});
                                             });
    ASSERT_NE(client, 0u);
    platformlinkport port;
    connectionclass clients(port, messages, 0x200001);
    // The forged handle goes first: if it were accepted, its answers could reach this bystander
    // and the client count would be 2.
    clients.registerclient(broadcastwindow);
    clients.registerclient(client);
    for (int k = 0; k < 5; ++k)
        pumpmessageswait(50);
    // The bystander's own announcement gets its pair; the forged one is no window, so it is not
    // registered at all.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wparam, 0u);
    EXPECT_EQ(got[1].wparam, 1u);
    EXPECT_EQ(clients.clientcount(), 1u);
    destroywindow(client);
}
