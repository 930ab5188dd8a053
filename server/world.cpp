/*
 * Keeps ships findable by id and advances the world one pass at a time. A ship enters the id map
 * when constructed and leaves it when destroyed, so erasing it from the owning list also
 * unregisters it. A pass deals with the ships first, then empties the spool through the sender.
 */
#include "server/world.h"

namespace serverworld {

shipclass::shipclass(uint16_t shipid, shipidclass& ids)
    : shipid(shipid), movement(std::make_unique<movementclass>()), ids(ids) {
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
    // The reference holds until the ship is erased, as other insertions and removals do not move
    // it.
    return *ships.back();
}

void worldpass(uint32_t elapsed, externalshipclass& ships, packetspoolclass& outgoing, packetsender& sender) {
    // 1.
    auto& list = ships.list();
    for (auto it = list.begin(); it != list.end();) {
        // 1.1 The server's steps are a second long; the integrator takes them whole.
        (*it)->movement->integrate(elapsed);
        // 1.2
        if ((*it)->status == shipclass::removestatus)
            it = list.erase(it);
        else
            ++it;
    }
    // 2.
    while (outgoing.haspackets()) {
        // 2.1
        packet p = outgoing.takepacket();
        // 2.2
        p.cursor = 0;
        // The destination id is read from the packet's front, so the cursor is set back before the
        // packet is sent.
        const uint16_t destination = p.getu16();
        // 2.3
        p.cursor = 0;
        sender.sendtoclient(p, destination);
    }
}

} // namespace serverworld
