// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/world.h"

#include <gtest/gtest.h>

#include <vector>

using namespace serverworld;

namespace {
// Runs worldpass over hand-built ships and spooled packets and records what reaches the sender.
// One pass moves the ships, drops those marked for removal and empties the spool in order. A ship
// enters the id table it is built with and leaves it when destroyed, so the tests declare the
// table before the ships and it outlives them.
class recordingsender : public packetsender {
  public:
    void sendtoclient(packet p, uint16_t clientid) override {
        // The packet must arrive rewound, wherever its cursor stood in the spool.
        EXPECT_EQ(p.cursor, 0);
        sent.push_back({p, clientid});
    }
    std::vector<std::pair<packet, uint16_t>> sent;
};

packet routed(uint16_t destination, uint16_t value) {
    packet p;
    p.clear();
    p.putu16(destination);
    p.putu16(value);
    return p;
}
} // namespace

TEST(WorldPass, AnEmptyWorldChangesNothing) {
    externalshipclass ships;
    packetspoolclass outgoing;
    recordingsender sender;
    worldpass(1000, ships, outgoing, sender);
    EXPECT_TRUE(ships.list().empty());
    EXPECT_TRUE(sender.sent.empty());
}

TEST(WorldPass, AMarkedShipMovesOnceMoreThenLeavesBothContainers) {
    shipidclass ids;
    externalshipclass ships;
    packetspoolclass outgoing;
    recordingsender sender;
    auto& keep = ships.addship(std::make_unique<shipclass>(7, ids));
    // The container owns the ship and the pass destroys it, so afterwards this reference is dead
    // and the ship is looked up by its id instead.
    auto& gone = ships.addship(std::make_unique<shipclass>(9, ids));
    keep.movement->vy = 100;
    gone.movement->vy = 100;
    movementclass expected;
    expected.vy = 100;
    // The reference result comes from a single call with the full 1000 ms, the same way the pass
    // is expected to move a ship.
    expected.integrate(1000);
    gone.status = shipclass::removestatus;
    EXPECT_EQ(ids.find(9), &gone);
    worldpass(1000, ships, outgoing, sender);
    ASSERT_EQ(ships.list().size(), 1u);
    EXPECT_EQ(ids.find(9), nullptr);
    EXPECT_EQ(ids.find(7), &keep);
    EXPECT_DOUBLE_EQ(keep.movement->y, expected.y) << "one step of the whole elapsed time";
}

TEST(WorldPass, TheSpoolIsSentInOrderWithItsDestination) {
    externalshipclass ships;
    packetspoolclass outgoing;
    recordingsender sender;
    outgoing.addpacket(routed(11, 1));
    auto second = routed(22, 2);
    // Left as if partly read: the destination must still be read from the start of the packet,
    // giving 22.
    second.cursor = 3;
    outgoing.addpacket(second);
    worldpass(1, ships, outgoing, sender);
    EXPECT_FALSE(outgoing.haspackets());
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[0].second, 11);
    EXPECT_EQ(sender.sent[1].second, 22);
    // Two bytes of destination and two of value.
    EXPECT_EQ(sender.sent[1].first.length, 4) << "the id travels with the packet";
}

TEST(ShipIds, ALaterShipThatTookTheIdKeepsIt) {
    shipidclass ids;
    auto old = std::make_unique<shipclass>(3, ids);
    auto newer = std::make_unique<shipclass>(3, ids);
    // The newer ship has taken over entry 3, so the older one's destructor may clear the entry
    // just when it still points to itself.
    old.reset();
    EXPECT_EQ(ids.find(3), newer.get());
    newer.reset();
    EXPECT_EQ(ids.count(), 0u);
}
