// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/packet.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks the fixed-size packet record and the spool that queues such records. Writes go in at the
// cursor and move cursor and length on together, so a test sets the cursor back by hand before it
// reads the same bytes. Reads are bounded by length as well as by the record, and give zeros for
// what is absent. A write that does not fit is refused whole and leaves the record as it was. The
// spool hands out copies in the order they were added.
TEST(Packet, SixteenBitFieldsAreLowByteFirst) {
    const struct {
        uint16_t value;
        uint8_t low, high;
    } cases[] = {{65535, 0xFF, 0xFF}, {1, 0x01, 0x00}, {0x1234, 0x34, 0x12}, {0, 0, 0}};
    for (const auto& c : cases) {
        packet p;
        p.clear();
        ASSERT_TRUE(p.putu16(c.value));
        EXPECT_EQ(p.data[0], c.low) << c.value;
        EXPECT_EQ(p.data[1], c.high) << c.value;
        p.cursor = 0;
        EXPECT_EQ(p.getu16(), c.value);
    }
}

TEST(Packet, WritesAdvanceCursorAndLengthTogether) {
    packet p;
    p.clear();
    p.putu16(65535);
    p.putbytes("hello", 5);
    EXPECT_EQ(p.length, 7);
    EXPECT_EQ(p.cursor, 7);
    EXPECT_EQ(std::memcmp(p.data, "\xFF\xFFhello", 7), 0);
    // Skips the two type bytes, so that only the text is left.
    p.cursor = 2;
    EXPECT_EQ(p.rest(), "hello");
}

TEST(Packet, ReadsPastLengthYieldZeroAndStayInside) {
    packet p;
    p.clear();
    p.putu16(0x0A0B);
    p.cursor = 0;
    EXPECT_EQ(p.getu16(), 0x0A0B);
    EXPECT_EQ(p.getu16(), 0) << "the second field of a 2-byte packet";
    // A length set by hand beyond the data it covers never lets a read leave the record.
    std::memset(p.data, 0xAB, sizeof p.data);
    // One byte lies between cursor 2 and length 3. It becomes the low byte and the absent high
    // byte counts as zero, hence 0x00AB and not 0xABAB.
    p.length = 3;
    p.cursor = 2;
    EXPECT_EQ(p.getu16(), 0x00AB) << "only the byte inside length counts";
    // Negative, zero and oversized lengths must all be harmless. From 2047 at most one byte is
    // left to read.
    for (const int32_t length : {-5, 0, 5000}) {
        p.length = length;
        p.cursor = 2047;
        p.getu16();
        EXPECT_LE(p.cursor, packetcapacity);
        EXPECT_TRUE(p.rest().size() <= 1);
    }
    // With the cursor beyond length the difference is negative, and must not turn into a huge
    // unsigned size.
    p.length = 10;
    p.cursor = 20;
    EXPECT_TRUE(p.rest().empty());
}

TEST(Packet, AWriteThatWouldPassTheCapacityWritesNothing) {
    packet p;
    p.clear();
    ASSERT_TRUE(p.putu16(1));
    static const uint8_t filler[packetcapacity] = {};
    // Two bytes are in already, so this leaves room for exactly one more.
    ASSERT_TRUE(p.putbytes(filler, packetcapacity - 3));
    EXPECT_EQ(p.length, packetcapacity - 1);
    const packet before = p;
    EXPECT_FALSE(p.putu16(2)) << "one byte short";
    EXPECT_FALSE(p.putbytes(filler, 2));
    EXPECT_FALSE(p.putbytes(filler, -1));
    // Compares the whole record, so a moved cursor or a half-written field would show as well.
    EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0) << "a refused write changes nothing";
    EXPECT_TRUE(p.putbytes("z", 1));
    EXPECT_EQ(p.length, packetcapacity);
    EXPECT_FALSE(p.putbytes("z", 1));
    // An empty write fits even into a full packet.
    EXPECT_TRUE(p.putbytes("z", 0));
}

TEST(Packet, ARewoundWriteCannotPushLengthPastTheCapacity) {
    packet p;
    p.clear();
    static const uint8_t filler[packetcapacity] = {};
    ASSERT_TRUE(p.putbytes(filler, packetcapacity));
    p.cursor = 0;
    // A write adds to length even when the cursor was set back, so the room is judged by length
    // and not only by the cursor.
    EXPECT_FALSE(p.putu16(7)) << "length would pass the capacity";
    EXPECT_EQ(p.length, packetcapacity);
}

TEST(PacketSpool, FirstInFirstOutByCopy) {
    packetspoolclass spool;
    EXPECT_FALSE(spool.haspackets());
    packet a, b;
    a.putu16(1);
    b.putu16(2);
    spool.addpacket(a);
    spool.addpacket(b);
    // Appends to the caller's packet after it was queued; a spool that kept a reference would give
    // length 4 below.
    a.putu16(99);
    ASSERT_TRUE(spool.haspackets());
    packet first = spool.takepacket();
    EXPECT_EQ(first.length, 2) << "the spool holds its own copy";
    first.cursor = 0;
    EXPECT_EQ(first.getu16(), 1);
    packet second = spool.takepacket();
    second.cursor = 0;
    EXPECT_EQ(second.getu16(), 2);
    EXPECT_FALSE(spool.haspackets());
    EXPECT_EQ(spool.takepacket().length, 0) << "an empty spool gives a cleared packet";
}
