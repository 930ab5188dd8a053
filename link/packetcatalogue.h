// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the packets mean: the one packet type, how a sender builds it, and the caption and text a
// receiver shows for a packet. Showing goes through a packetdisplay so the link never opens a
// window of its own.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/packet.h"

// A line of text from a client: type, then the text bytes to the end of the packet.
inline constexpr uint16_t textpacket = 0xFFFF;

// A client's packet grows by its 2-byte id in transit, so its own bytes stop at 2046, and the text
// after the type at 2044.
inline constexpr int maxclientpacket = packetcapacity - 2;
inline constexpr int maxtextbytes = maxclientpacket - 2;

// A cleared packet holding textpacket and the first maxtextbytes bytes of text.
packet maketextpacket(std::string_view text);

// Where a received packet is shown: a modal box on the desktop, or a record in a test.
class packetdisplay {
  public:
    virtual ~packetdisplay() = default;
    virtual void showpacket(const std::string& text, const std::string& caption) = 0;
};

// A received packet's header, read once: the sender's id (client packets only), the type, and the
// bytes after the type to the packet's length, which stay in the packet they were read from.
struct packetfields {
    uint16_t sender = 0;
    uint16_t type = 0;
    std::string_view text;
};
// Fields past the packet's length read as zero, as getu16 reads them.
packetfields readclientpacket(const packet& p);
packetfields readserverpacket(const packet& p);

// "Client id: N, Packet Type: T", and the text after the type up to its first zero byte.
std::string clientpacketcaption(const packetfields& fields);
std::string clientpackettext(const packetfields& fields);
std::string clientpacketcaption(const packet& p);
std::string clientpackettext(const packet& p);
// "Server Packet, Packet Type: T", and the text after the type up to its first zero byte.
std::string serverpacketcaption(const packetfields& fields);
std::string serverpackettext(const packetfields& fields);
std::string serverpacketcaption(const packet& p);
std::string serverpackettext(const packet& p);

// The server hands every client packet here first; it changes nothing yet.
void packethandler(const packet& p);
void showclientpacket(const packetfields& fields, packetdisplay& display);
void showserverpacket(const packet& p, packetdisplay& display);

// The text as the box should draw it: valid UTF-8 as it is, any other bytes read as Latin-1, so a
// forged text can never hand the font code a broken sequence.
std::string displayabletext(std::string_view bytes);
