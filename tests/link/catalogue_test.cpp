// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/packetcatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A packet as it arrives at the server: the sender's id, then the client's own bytes.
packet asreceived(uint16_t id, const packet& sent) {
    // Writes append at the cursor, so the id must go in before the client's bytes. The two id
    // bytes and a packet of maxclientpacket bytes fill the block exactly to packetcapacity.
    packet p;
    p.clear();
    p.putu16(id);
    p.putbytes(sent.data, sent.length);
    p.cursor = 0;
    return p;
}
} // namespace

TEST(PacketCatalogue, TheTextPacketOfA7ClientReadsBack) {
    const packet hello = maketextpacket("hello");
    EXPECT_EQ(hello.length, 7);
    const packet received = asreceived(7, hello);
    // Two type bytes and five letters make 7; the id in front adds two more.
    EXPECT_EQ(received.length, 9) << "the F11 packet is a 9-byte block";
    EXPECT_EQ(clientpacketcaption(received), "Client id: 7, Packet Type: 65535");
    EXPECT_EQ(clientpackettext(received), "hello");
}

TEST(PacketCatalogue, CaptionsAndTextsOfOddPackets) {
    // Lengths are given because the strings hold zero bytes, which would end a plain literal.
    // "\xFF\xFF" stands apart from "ab" because a and b are hex digits that the escape would
    // swallow. A text ends at its first zero byte, a lone 05 reads as id 5 with type 0, and a byte
    // E9 becomes C3 A9 while a ready C3 A9 stays as it is.
    const struct {
        std::string bytes; // as received by the server, id first
        std::string caption, text;
    } cases[] = {
        {std::string("\x05\x00\xFF\xFF", 4), "Client id: 5, Packet Type: 65535", ""},
        {std::string("\x05\x00\xFF\xFF"
                     "ab\0cd",
                     9),
         "Client id: 5, Packet Type: 65535", "ab"},
        {std::string("\x05", 1), "Client id: 5, Packet Type: 0", ""},
        {"", "Client id: 0, Packet Type: 0", ""},
        {std::string("\x01\x00\x02\x00"
                     "\xE9t\xE9",
                     7),
         "Client id: 1, Packet Type: 2", "\xC3\xA9t\xC3\xA9"},
        {std::string("\x01\x00\x02\x00"
                     "\xC3\xA9",
                     6),
         "Client id: 1, Packet Type: 2", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        packet p;
        p.clear();
        // The cursor is left at the end here, so the caption and text must not depend on where it
        // stands.
        p.putbytes(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(clientpacketcaption(p), c.caption);
        EXPECT_EQ(clientpackettext(p), c.text) << c.caption;
    }
}

TEST(PacketCatalogue, ServerPacketsNameTheFirstFieldTheType) {
    packet p;
    p.clear();
    p.putu16(42);
    p.putbytes("routed", 6);
    // No id comes first here, so the text starts at byte 2 instead of byte 4.
    EXPECT_EQ(serverpacketcaption(p), "Server Packet, Packet Type: 42");
    EXPECT_EQ(serverpackettext(p), "routed");
}

TEST(PacketCatalogue, ALongTextIsCutToWhatABlockCanCarry) {
    const packet p = maketextpacket(std::string(5000, 'a'));
    EXPECT_EQ(p.length, maxclientpacket);
    EXPECT_EQ(asreceived(1, p).length, packetcapacity);
}
