// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/clientlink.h"

#include <algorithm>
#include <cstdio>

// Runs the client's log-on from a few flags and carries packets in numbered blocks. Messages enter
// through handlemessage, where reply 0 brings the server's window, reply 1 the id, and a packet
// message leads to receiveblock. Losing the window sets serverlost, which sets keepannouncing
// broadcasting again until a reply 1 arrives. The port, messages and display are held by
// reference, so they must outlive the object.
clientlinkclass::clientlinkclass(linkport& port, const linkmessages& messages, packetdisplay& display)
    : port(port), messages(messages), display(display) {}

void clientlinkclass::announce(windowhandle window) {
    ownwindow = window;
    port.broadcast(messages.clientmessage, 0, window);
}

void clientlinkclass::keepannouncing(uint32_t nowms) {
    if (ownwindow == 0 || !(waitingforserver || waitingforid || serverlost))
        return;
    // ownwindow is set by announce, which has broadcast already, so the first pass only starts the
    // interval.
    if (!announcedonce) {
        announcedonce = true;
        lastannounce = nowms;
        return;
    }
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x100 gives 512 ms.
    if (nowms - lastannounce < announcems)
        return;
    lastannounce = nowms;
    port.broadcast(messages.clientmessage, 0, ownwindow);
}

void clientlinkclass::takeserver(windowhandle server) {
    // A reply pair repeated by the same server needs no second look at its window.
    const bool known = server == serverwindow && !serverlost;
    serverwindow = server;
    waitingforserver = false;
    if (!known && !port.watchwindows({server}, ownwindow).front())
        loseserver();
}

void clientlinkclass::loseserver() {
    // Printed before the resets below, as it reads both the window and the count of held blocks.
    std::fprintf(stderr, "link: the server's window 0x%x has gone; %zu blocks released, logging on again\n",
                 serverwindow, transport.heldblocks());
    serverwindow = 0;
    serverlost = true;
    transport.freeallblocks();
}

bool clientlinkclass::handlemessage(uint32_t message, uint32_t wparam, uint32_t lparam) {
    // Ids left at their default 0 would otherwise match message 0.
    if (message == 0)
        return false;
    if (message == messages.servermessage) {
        if (wparam == 0) {
            takeserver(lparam);
        } else if (wparam == 1) {
            // The id is the low 16 bits of lParam. With no window known, serverlost stays set and
            // the announcements go on.
            clientid = static_cast<uint16_t>(lparam);
            waitingforid = false;
            if (serverwindow != 0)
                serverlost = false;
        } else if (wparam == freenotice) {
            transport.freeblock(lparam);
        }
        return true;
    }
    if (message == messages.serverpacket) {
        receiveblock(wparam, lparam);
        return true;
    }
    if (message == wmwatchedwindowgone) {
        if (wparam == serverwindow && serverwindow != 0)
            loseserver();
        return true;
    }
    return false;
}

std::optional<uint32_t> clientlinkclass::sendtoserver(const packet& p) {
    if (serverwindow == 0)
        return std::nullopt;
    if (p.length < 0 || p.length > maxclientpacket) {
        std::fprintf(stderr, "link: a packet of %d bytes would not fit a block; not sent\n", p.length);
        return std::nullopt;
    }
    // Numbers from clientid × 65535 on, so each id keeps to its own range but for one.
    const uint8_t id[2] = {static_cast<uint8_t>(clientid & 0xFF), static_cast<uint8_t>(clientid >> 8)};
    const auto n = transport.createblock(p, static_cast<uint32_t>(clientid) * 65535u, id, 2);
    if (!n)
        return std::nullopt;
    const uint32_t length = static_cast<uint32_t>(std::clamp(p.length, 0, packetcapacity)) + 2;
    // The length posted counts the two id bytes, so a 10-byte packet is announced as 12. After a
    // failed post no one else would free the block.
    if (!port.post(serverwindow, messages.clientpacket, *n, length)) {
        transport.freeblock(*n);
        return std::nullopt;
    }
    return n;
}

void clientlinkclass::receiveblock(uint32_t n, uint32_t length) {
    const auto p = transport.copyblock(n, length);
    if (!p)
        return;
    // The notice first, so the server can release the block while the box is open.
    port.post(serverwindow, messages.clientmessage, freenotice, n);
    showserverpacket(*p, display);
}
