// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One program's side of the shared-memory transport: the blocks it created and holds until the
// peer's free notice, and the copy of a block the peer announced. A block is named
// "clientpacket%u" or "serverpacket%u" by its number; the numbers are drawn from the game's one
// unseeded random source, so every run uses the same ones.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "link/packet.h"
#include "platform/sharedmemory.h"

// A block this program created and has not released.
struct memoryblock {
    std::string name;   // "clientpacket%u" or "serverpacket%u"
    uint64_t order = 0; // creation order, to find the oldest
};

class packetprocessclass {
  public:
    // Blocks whose free notice never comes (the peer dropped the packet, or has gone) are held
    // until the program ends; past this many the oldest is released, so a client cut off from its
    // server cannot fill the shared-memory folder. A receiver that opens a released block finds it
    // missing and drops it.
    static constexpr std::size_t maxheldblocks = 4096;
    // A number already named by someone else's block (another client drew it, or a killed
    // program left it behind) is drawn again, this many times before the packet is given up. A
    // client restarted with the id of one that was killed draws the same numbers again, so the
    // bound is well above the blocks one program can leave.
    static constexpr int maxcreatedraws = 2 * static_cast<int>(maxheldblocks);

    // ownprefix names the blocks this side creates, peerprefix those it receives.
    packetprocessclass(const char* ownprefix, const char* peerprefix);
    ~packetprocessclass();
    packetprocessclass(const packetprocessclass&) = delete;
    packetprocessclass& operator=(const packetprocessclass&) = delete;

    // Draws a number base + r (r in 0 to 65535, the sum in 32 bits) not in use here, creates the
    // block of that name holding prefix bytes then the packet's length bytes, and holds it. The
    // number, or nothing when no block could be made (reported).
    std::optional<uint32_t> createblock(const packet& p, uint32_t base, const uint8_t* prefix,
                                        int prefixcount);
    // Opens the peer's block n, copies min(announced, the block's real size, 2048) bytes into a
    // cleared packet with cursor 0, and closes it. Nothing when the block cannot be opened; a
    // shorter or longer block than announced is reported and copied as far as it goes.
    std::optional<packet> copyblock(uint32_t n, uint32_t announced) const;
    // Releases block n if held here; a stray or repeated notice does nothing.
    void freeblock(uint32_t n);
    // Releases every block held here, as when the peer that would free them has gone.
    void freeallblocks();

    bool inuse(uint32_t n) const { return blocks.count(n) != 0; }
    std::size_t heldblocks() const { return blocks.size(); }

    // Block numbers drawn from the random source so far: the game shares that source, so a
    // recorded game keeps this count for each send.
    uint64_t numberdraws = 0;

  private:
    void releaseoldest();

    std::string ownprefix;
    std::string peerprefix;
    std::map<uint32_t, std::unique_ptr<memoryblock>> blocks;
    uint64_t created = 0;
};
