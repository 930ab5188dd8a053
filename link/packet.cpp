// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/packet.h"

#include <algorithm>
#include <cstring>

namespace {
// A record whose fields were set by hand may hold anything; every access goes through these so a
// bad length or cursor can never take a copy outside data.
int32_t bounded(int32_t n) {
    return std::clamp(n, 0, packetcapacity);
}
} // namespace

packet& packet::clear() {
    std::memset(data, 0, sizeof data);
    length = 0;
    cursor = 0;
    return *this;
}

bool packet::putu16(uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    return putbytes(bytes, 2);
}

bool packet::putbytes(const void* source, int32_t count) {
    // The count is subtracted from the capacity, not added to the cursor, so a huge count cannot
    // overflow. With the cursor at 2047, two bytes are refused, as 2047 > 2046.
    if (count < 0 || cursor < 0 || cursor > packetcapacity - count ||
        bounded(length) > packetcapacity - count)
        return false;
    if (count > 0)
        std::memcpy(data + cursor, source, static_cast<std::size_t>(count));
    // Cursor and length advance together, so a packet built up from clear() keeps them equal.
    cursor += count;
    length = bounded(length) + count;
    return true;
}

uint16_t packet::getu16() {
    const int32_t end = bounded(length);
    uint16_t value = 0;
    for (int i = 0; i < 2; ++i) {
        const int32_t at = cursor + i;
        // Each byte is tested by itself: with length 1 and a first byte of 5, the value is 5.
        if (at >= 0 && at < end)
            value |= static_cast<uint16_t>(data[at] << (8 * i));
    }
    // The cursor moves on even when nothing was left to read, but stops at the capacity: from 2047
    // it goes to 2048.
    if (cursor <= packetcapacity - 2)
        cursor += 2;
    else
        cursor = packetcapacity;
    return value;
}

std::string_view packet::rest() const {
    const int32_t from = bounded(cursor);
    const int32_t to = bounded(length);
    if (from >= to)
        return {};
    return {reinterpret_cast<const char*>(data + from), static_cast<std::size_t>(to - from)};
}

void packetspoolclass::addpacket(const packet& p) {
    queue.push_back(p);
}

packet packetspoolclass::takepacket() {
    if (queue.empty())
        return packet{};
    // Copied out first, because pop_front destroys the element that front() refers to.
    packet oldest = queue.front();
    queue.pop_front();
    return oldest;
}
