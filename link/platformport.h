// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link on the desktop: its messages registered on the display, posted through the platform.
#include "link/linkport.h"

class platformlinkport : public linkport {
  public:
    bool post(windowhandle to, uint32_t message, uint32_t wparam, uint32_t lparam) override;
    void broadcast(uint32_t message, uint32_t wparam, uint32_t lparam) override;
    bool iswindow(windowhandle w) override;
    void postquietly(windowhandle to, uint32_t message, uint32_t wparam, uint32_t lparam) override;
    std::vector<bool> watchwindows(const std::vector<windowhandle>& windows, windowhandle notify) override;
    bool nextmessageis(windowhandle window, uint32_t message, uint32_t wparam) override;
};

// The four link messages by name; all 0 with no display.
linkmessages registerlinkmessages();

#include "link/packetcatalogue.h"

// A received packet as a modal box on top of the desktop, no owner.
class messageboxdisplay : public packetdisplay {
  public:
    void showpacket(const std::string& text, const std::string& caption) override;
};
