// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the link reaches other programs' windows: posted messages carrying two 32-bit values, the
// announcement broadcast, and the window-alive test. The desktop backs it with the platform's
// windows; a test backs it with a record of what was posted.
#include <cstdint>

#include "platform/window.h"

// The ids of the four link messages, registered by name so every program on the display agrees.
struct linkmessages {
    uint32_t clientpacket = 0;  // "corvaneclientpacket": client block announced, wParam number, lParam length
    uint32_t serverpacket = 0;  // "corvaneserverpacket": server block announced
    uint32_t clientmessage = 0; // "corvaneclientmessage": announcement (0) or free notice (-1)
    uint32_t servermessage = 0; // "corvaneservermessage": log-on replies (0, 1) or free notice (-1)
};

// wParam of a free notice: all 32 bits set.
inline constexpr uint32_t freenotice = 0xFFFFFFFFu;

class linkport {
  public:
    virtual ~linkport() = default;
    // False when the window has gone (or never was one, as the broadcast handle is not): a post
    // reaches one window at most. That never ends the sender.
    virtual bool post(windowhandle to, uint32_t message, uint32_t wparam, uint32_t lparam) = 0;
    virtual void broadcast(uint32_t message, uint32_t wparam, uint32_t lparam) = 0;
    virtual bool iswindow(windowhandle w) = 0;
};
