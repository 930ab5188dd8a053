// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The machine as the source of a pass: the X server's messages to the game's window (F11 and F12,
// the focus, the link's messages through the client's link), the clock and the keyboard (the keys
// held on the whole display, and the window's taps between two polls), the link's sends.
#include <vector>

#include "client/shell/keytaps.h"
#include "client/shell/recording/passsource.h"
#include "link/clientlink.h"
#include "link/packetboxes.h"
#include "link/platformport.h"

class machinesourceclass final : public passsourceclass {
  public:
    // clock and keyboard: the machine's (platformsources.h) or, in a benchmark, scripted ones;
    // they outlive the source.
    machinesourceclass(clocksourceclass& clock, keyboardsourceclass& keyboard);

    void connect(passgameclass& g) override { game = &g; }
    void announce(uint32_t window) override { link.announce(window); }
    void windowmessage(uint32_t message, uint32_t wparam, uint32_t lparam) override;
    // While the client has no server it keeps announcing itself.
    bool beginpass() override;
    bool loggedon() override;
    bool drawsframe() override { return active; }
    clocksourceclass& clock() override { return machineclock; }
    void poll(unsigned ms, unsigned char down[256]) override;
    int send(std::string_view text) override;
    messagesinkclass& musicmessages(messagesinkclass& list) override { return list; }

    // The window has the keyboard focus (from its activation messages).
    bool active = false;
    linkmessages messages;
    platformlinkport port;
    messageboxdisplay boxes;
    packetboxesclass packetboxes;
    clientlinkclass link;

  private:
    clocksourceclass& machineclock;
    keyboardsourceclass& keyboard;
    passgameclass* game = nullptr;
    keytapsclass taps;
    std::vector<keyevent> events;
};
