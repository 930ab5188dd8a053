// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server's own world: ships moved once a pass by the same integrator as the clients', and the
// spool of packets waiting for their clients. Nothing adds to either yet; the pass and its order
// are what later relay work builds on.
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "common/movement.h"
#include "link/packet.h"

// The client's simulation has classes of the same names; the server shares only movementclass.
namespace serverworld {

class shipidclass;

class shipclass {
  public:
    static constexpr uint16_t removestatus = 0xFFFF;

    // Enters its id in ids; leaves it again when destroyed.
    shipclass(uint16_t shipid, shipidclass& ids);
    ~shipclass();
    shipclass(const shipclass&) = delete;
    shipclass& operator=(const shipclass&) = delete;

    uint16_t shipid;
    std::unique_ptr<movementclass> movement;
    uint16_t status = 0; // removestatus: removed at the next pass, after moving once more

  private:
    shipidclass& ids;
};

// Ship id to ship; does not own the ships.
class shipidclass {
  public:
    void add(shipclass* ship) { ships[ship->shipid] = ship; }
    // Only the entry that still names this ship, so a later ship that took the id keeps it.
    void remove(const shipclass* ship);
    shipclass* find(uint16_t id) const;
    std::size_t count() const { return ships.size(); }

  private:
    std::map<uint16_t, shipclass*> ships;
};

// Every ship of the server's world, in insertion order; owns them.
class externalshipclass {
  public:
    shipclass& addship(std::unique_ptr<shipclass> ship);
    std::list<std::unique_ptr<shipclass>>& list() { return ships; }

  private:
    std::list<std::unique_ptr<shipclass>> ships;
};

// Where the pass hands each spooled packet: sendtoclient of the server's transport.
class packetsender {
  public:
    virtual ~packetsender() = default;
    virtual void sendtoclient(packet p, uint16_t clientid) = 0;
};

// Moves every ship by elapsed ms in one step, removes the marked ones, then sends the whole spool.
void worldpass(uint32_t elapsed, externalshipclass& ships, packetspoolclass& outgoing, packetsender& sender);

} // namespace serverworld
