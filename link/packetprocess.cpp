// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/packetprocess.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/random.h"
#include "link/logsummary.h"

namespace {
// Carries packets to and from a peer program in named shared-memory blocks. The sending side
// writes a packet under a freshly drawn number and returns that number; the receiving side
// rebuilds the name from an announced number and copies the contents into a packet of its own. The
// map of held blocks ties the sending side together: its keys keep a number in use from being
// drawn again, and its size and creation order decide when the oldest block is given up.
const char* describe(sharedresult r) {
    switch (r) {
    case sharedresult::ok:
        return "ok";
    case sharedresult::exists:
        return "the name is taken";
    case sharedresult::missing:
        return "no such block";
    case sharedresult::refused:
        return "not a block of ours";
    case sharedresult::failed:
        return "the system refused";
    }
    return "unknown";
}
} // namespace

packetprocessclass::packetprocessclass(const char* ownprefix, const char* peerprefix)
    : ownprefix(ownprefix), peerprefix(peerprefix) {}

packetprocessclass::~packetprocessclass() {
    freeallblocks();
}

void packetprocessclass::freeallblocks() {
    // Each name is released while its record still exists. The clear that follows empties the map,
    // so a second call, such as the destructor's after an explicit one, releases nothing twice.
    for (auto& [number, held] : blocks)
        releasesharedname(held->name.c_str());
    blocks.clear();
}

std::optional<uint32_t> packetprocessclass::createblock(const packet& p, uint32_t base, const uint8_t* prefix,
                                                        int prefixcount) {
    // A negative length counts as 0, leaving a block of just the prefix. A 5-byte packet with a
    // 2-byte prefix makes a block of 7 bytes.
    const int32_t length = std::clamp(p.length, 0, packetcapacity);
    const uint32_t size = static_cast<uint32_t>(length + prefixcount);
    // Room is made before the new block is added, so the map never grows past the limit.
    if (blocks.size() >= maxheldblocks)
        releaseoldest();
    // The prefix and the packet's bytes, as the block holds them.
    std::vector<uint8_t> bytes(size);
    if (prefixcount > 0)
        std::memcpy(bytes.data(), prefix, static_cast<std::size_t>(prefixcount));
    if (length > 0)
        std::memcpy(bytes.data() + prefixcount, p.data, static_cast<std::size_t>(length));
    for (int attempt = 0; attempt < maxcreatedraws; ++attempt) {
        // A number this side does not hold.
        uint32_t n;
        // This ends because at most 4095 of the 65536 possible numbers are held here, which leaves
        // at least 61441 free.
        do {
            n = base + static_cast<uint32_t>(random(65536));
            // Counted for each draw, not each block, since a rejected number has also advanced the
            // random source.
            ++numberdraws;
        } while (blocks.count(n));
        auto held = std::make_unique<memoryblock>();
        held->name = ownprefix + std::to_string(n);
        const sharedresult made = writesharedblock(held->name.c_str(), bytes.data(), size);
        if (made == sharedresult::exists)
            continue;
        // Only a taken name is worth another draw; any other failure ends the call at once.
        if (made != sharedresult::ok) {
            std::fprintf(stderr, "link: block %s of %u bytes cannot be made (%s); packet dropped\n",
                         held->name.c_str(), size, describe(made));
            return std::nullopt;
        }
        held->order = created++;
        blocks[n] = std::move(held);
        return n;
    }
    std::fprintf(stderr, "link: %d block names in a row were taken; packet dropped\n", maxcreatedraws);
    return std::nullopt;
}

std::optional<packet> packetprocessclass::copyblock(uint32_t n, uint32_t announced) const {
    const std::string name = peerprefix + std::to_string(n);
    // Read, never mapped: the peer may shrink its block while we copy it. Never past the
    // block's real end, nor past the packet's capacity.
    packet p;
    p.clear();
    uint32_t size = 0;
    const sharedresult opened = readsharedblock(name.c_str(), p.data, packetcapacity, size);
    if (opened != sharedresult::ok) {
        linklog().report("link: block %s announced with %u bytes cannot be opened (%s); ignored\n",
                         name.c_str(), announced, describe(opened));
        return std::nullopt;
    }
    // If 100 bytes are announced and the block has 60, 60 are kept. If both are 3000, the count
    // starts at 3000 and is cut to 2048 below.
    uint32_t count = std::min<uint32_t>(announced, size);
    if (size < announced)
        linklog().report("link: block %s announced with %u bytes holds only %u; copying those\n",
                         name.c_str(), announced, size);
    if (count > packetcapacity) {
        linklog().report("link: block %s announced with %u bytes is longer than a packet; keeping %d\n",
                         name.c_str(), announced, packetcapacity);
        count = packetcapacity;
    }
    // Bytes past what was announced are not the packet's.
    std::memset(p.data + count, 0, packetcapacity - count);
    p.length = static_cast<int32_t>(count);
    p.cursor = 0;
    // The block was closed as soon as it was read.
    return p;
}

void packetprocessclass::freeblock(uint32_t n) {
    const auto found = blocks.find(n);
    if (found == blocks.end())
        return;
    // The name lives in the record, so it must be released before erase destroys that record.
    releasesharedname(found->second->name.c_str());
    blocks.erase(found);
}

void packetprocessclass::releaseoldest() {
    // The map is sorted by randomly drawn number, which says nothing about age, so the lowest
    // order has to be searched for.
    const auto oldest = std::min_element(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) {
        return a.second->order < b.second->order;
    });
    if (oldest == blocks.end())
        return;
    std::fprintf(stderr, "link: %zu blocks wait for their free notice; releasing %s, the oldest\n",
                 blocks.size(), oldest->second->name.c_str());
    freeblock(oldest->first);
}
