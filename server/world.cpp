// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/world.h"

namespace serverworld {

shipclass::shipclass(uint16_t shipid, shipidclass& ids)
    : shipid(shipid), movement(std::make_unique<movementclass>()), ids(ids) {
    // The map keeps a raw pointer under shipid, and a second ship with the same id replaces the
    // first one's entry. The destructor uses ids again, so ids must outlive the ship.
    ids.add(this);
}

shipclass::~shipclass() {
    ids.remove(this);
}

void shipidclass::remove(const shipclass* ship) {
    const auto found = ships.find(ship->shipid);
    if (found != ships.end() && found->second == ship)
        ships.erase(found);
}

shipclass* shipidclass::find(uint16_t id) const {
    const auto found = ships.find(id);
    return found == ships.end() ? nullptr : found->second;
}

shipclass& externalshipclass::addship(std::unique_ptr<shipclass> ship) {
    ships.push_back(std::move(ship));
    // The reference stays good while other ships come and go, until this ship itself is erased
    // from the list.
    return *ships.back();
}

void worldpass(uint32_t elapsed, externalshipclass& ships, packetspoolclass& outgoing, packetsender& sender) {
    auto& list = ships.list();
    for (auto it = list.begin(); it != list.end();) {
        // The server's steps are a second long; the integrator takes them whole.
        (*it)->movement->integrate(elapsed);
        // Erasing destroys the ship, whose destructor takes its id out of the map; erase returns
        // the next ship, so none is skipped.
        if ((*it)->status == shipclass::removestatus)
            it = list.erase(it);
        else
            ++it;
    }
    while (outgoing.haspackets()) {
        packet p = outgoing.takepacket();
        // The destination is the packet's first 16-bit value. The cursor goes back to 0 afterwards
        // so the sender gets the packet from its start, id included.
        p.cursor = 0;
        const uint16_t destination = p.getu16();
        p.cursor = 0;
        sender.sendtoclient(p, destination);
    }
}

} // namespace serverworld
