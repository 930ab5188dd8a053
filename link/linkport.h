// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the link reaches other programs' windows: posted messages carrying two 32-bit values, the
// announcement broadcast, and the window-alive test. The desktop backs it with the platform's
// windows; a test backs it with a record of what was posted.
#include <cstdint>
#include <vector>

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
    // A post that does not wait to learn whether it arrived: a batch of them costs no round trip.
    virtual void postquietly(windowhandle to, uint32_t message, uint32_t wparam, uint32_t lparam) = 0;
    // For each window, whether it is a live window of another program; from then on its end
    // reaches notify's procedure as wmwatchedwindowgone. One round trip for the whole list.
    virtual std::vector<bool> watchwindows(const std::vector<windowhandle>& windows, windowhandle notify) = 0;
    // True when the next message waiting to be handled is message with wparam for window, so work
    // can wait to be done for a run of them at once.
    virtual bool nextmessageis(windowhandle window, uint32_t message, uint32_t wparam) = 0;
};
