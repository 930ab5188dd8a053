// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server's client registry: a 16-bit id for every announced client window, and the way back
// from an id to a window that still exists. Clients never log off, so a gone window stays
// registered, but unreachable, until the quit dialog prunes it.
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "link/linkport.h"

struct clientclass {
    windowhandle window = 0;    // as announced
    std::list<uint16_t> idlist; // reserved for later relay work; nothing fills it
};

class connectionclass {
  public:
    connectionclass(linkport& port, const linkmessages& messages, windowhandle serverwindow);

    // Checks this many registered clients at most when an announcement finds every id taken.
    static constexpr std::size_t maxprunechecks = 1024;

    // Draws a free id and sends the two log-on replies, the server's window first. With every id
    // taken the next maxprunechecks clients (in id order, going on where the last such check
    // stopped) are pruned if their windows have gone; with none gone the announcement is refused
    // and reported, rather than drawing for ever.
    void registerclient(windowhandle w);
    // 0 when the id is not registered or its window has gone.
    windowhandle findclientwindow(uint16_t id);
    void prunedeadclients();
    std::size_t clientcount() const { return clients.size(); }

  private:
    void prunesome();

    linkport& port;
    const linkmessages& messages;
    windowhandle serverwindow;
    std::map<uint16_t, std::unique_ptr<clientclass>> clients;
    uint16_t prunefrom = 0; // where the next bounded prune starts
};
