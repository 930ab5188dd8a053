// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client's side of the link: the log-on handshake, the senders and what the client does with
// the messages the server posts. The client's window procedure hands every message here.
#include <cstdint>
#include <optional>
#include <string_view>

#include "link/linkport.h"
#include "link/packetcatalogue.h"
#include "link/packetprocess.h"

class clientlinkclass {
  public:
    // display shows the server's packets: the game wraps its real box in a packetboxesclass, so
    // a flood of server packets cannot nest boxes without bound. messages are the ids registered
    // on this display.
    clientlinkclass(linkport& port, const linkmessages& messages, packetdisplay& display);

    static constexpr uint32_t announcems = 1000;

    // Broadcasts the announcement of window; the replies arrive through handlemessage.
    void announce(windowhandle window);
    // Called on every pass with the time in ms. While the client has no server (on the log-on
    // screen, or since the server it logged on to has gone) it announces itself again every
    // announcems, so a server started later finds it; a server answers a window it knows with the
    // id it gave it.
    void keepannouncing(uint32_t nowms);
    // True when the message was one of the link's (handled or deliberately ignored). The server's
    // window is watched from its log-on reply on: once it is destroyed (wmwatchedwindowgone) the
    // client stops sending, releases the blocks the server will never free, and logs on again.
    bool handlemessage(uint32_t message, uint32_t wparam, uint32_t lparam);

    // Prefixes the id, hands the packet over in a block and tells the server; the block's number.
    // Refused (nothing) while the server's window is not known, as no one would free the block; a
    // server that has gone, or a packet longer than maxclientpacket, gets no block either.
    std::optional<uint32_t> sendtoserver(const packet& p);
    // The F11 text, or a console line.
    std::optional<uint32_t> sendtext(std::string_view text) { return sendtoserver(maketextpacket(text)); }

    bool loggedon() const { return !waitingforserver && !waitingforid; }

    windowhandle serverwindow = 0;
    uint16_t clientid = 0;
    bool waitingforserver = true; // cleared by log-on reply 0
    bool waitingforid = true;     // cleared by log-on reply 1
    bool serverlost = false;      // the server's window has gone; cleared by the next log-on reply 1
    packetprocessclass transport{"clientpacket", "serverpacket"};

  private:
    void receiveblock(uint32_t n, uint32_t length);
    void takeserver(windowhandle server);
    void loseserver();

    windowhandle ownwindow = 0; // as announced
    bool announcedonce = false;
    uint32_t lastannounce = 0; // ms

    linkport& port;
    const linkmessages& messages;
    packetdisplay& display;
};
