// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/serverlink.h"

#include <algorithm>

#include "link/logsummary.h"

serverlinkclass::serverlinkclass(linkport& port, const linkmessages& messages, connectionclass& clients,
                                 packetdisplay& display)
    : port(port), messages(messages), clients(clients), display(display) {}

void serverlinkclass::receiveblock(uint32_t n, uint32_t length) {
    auto p = transport.copyblock(n, length);
    if (!p)
        return;
    // The header is read once, for the lookup and the box alike.
    const packetfields fields = readclientpacket(*p);
    const uint16_t sender = fields.sender;
    const windowhandle window = clients.findclientwindow(sender);
    if (window == 0) {
        linklog().report(
            "CorvaneServer: block clientpacket%u names client %u, which has no live window; dropped\n", n,
            sender);
        return;
    }
    port.postquietly(window, messages.servermessage, freenotice, n);
    // Handling: the handler first, then the box.
    packethandler(*p);
    showclientpacket(fields, display);
}

void serverlinkclass::sendtoclient(packet p, uint16_t clientid) {
    const auto n = transport.createblock(p, 0, nullptr, 0);
    if (!n)
        return;
    const windowhandle window = clients.findclientwindow(clientid);
    // A window that went between the test and the post is released at once too.
    const uint32_t length = static_cast<uint32_t>(std::clamp(p.length, 0, packetcapacity));
    if (window == 0 || !port.post(window, messages.serverpacket, *n, length))
        transport.freeblock(*n);
}
