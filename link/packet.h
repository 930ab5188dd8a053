// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link's packet record and the first-in first-out queue of packets the server drains once a
// pass. A packet is copied by value freely; only data[0 .. length - 1] ever leaves the process.
#include <cstdint>
#include <deque>
#include <string_view>

// Capacity of a packet's byte area.
inline constexpr int packetcapacity = 2048;

struct packet {
    int32_t length = 0;             // bytes of data in use, 0 to packetcapacity
    int32_t cursor = 0;             // next field to write or read, 0 to packetcapacity
    uint8_t data[packetcapacity]{}; // the fields, back to back, 16-bit values low byte first

    packet() = default;

    // Zeroes every byte, so a field read past length yields zero.
    packet& clear();

    // A write that would pass the capacity writes nothing, moves nothing and returns false, so a
    // too-long text can never spill over the record.
    bool putu16(uint16_t value);
    bool putbytes(const void* source, int32_t count);

    // Bytes past length read as zero: a short packet shows type 0, never what lies beyond it.
    uint16_t getu16();

    // The trailing text field: from cursor to length, empty when cursor has passed length.
    std::string_view rest() const;
};
static_assert(sizeof(packet) == 2056, "packets cross the spool and blocks as 2056-byte records");

class packetspoolclass {
  public:
    void addpacket(const packet& p);
    bool haspackets() const { return !queue.empty(); }
    // The oldest packet; a cleared packet when the spool is empty.
    packet takepacket();
    std::size_t count() const { return queue.size(); }

  private:
    std::deque<packet> queue;
};
