// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server's side of the transport: client blocks copied and shown, and the blocks the server
// sends to its clients from the outgoing spool.
#include <cstdint>

#include "link/linkport.h"
#include "link/packetcatalogue.h"
#include "link/packetprocess.h"
#include "server/connection.h"
#include "server/world.h"

class serverlinkclass : public serverworld::packetsender {
  public:
    serverlinkclass(linkport& port, const linkmessages& messages, connectionclass& clients,
                    packetdisplay& display);

    // Copies client block n, and only for a sender whose id is registered to a live window posts
    // the free notice and shows the packet; anything else is dropped unshown.
    void receiveblock(uint32_t n, uint32_t length);
    // The whole packet, its destination id included, in a block of its own; released at once when
    // the destination has no live window.
    void sendtoclient(packet p, uint16_t clientid) override;
    void freeblock(uint32_t n) { transport.freeblock(n); }

    packetprocessclass transport{"serverpacket", "clientpacket"};

  private:
    linkport& port;
    const linkmessages& messages;
    connectionclass& clients;
    packetdisplay& display;
};
