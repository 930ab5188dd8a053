// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server's client registry: a 16-bit id for every announced client window, and the way back
// from an id to its window. Clients never log off: the registry watches each registered window and
// drops its record when the X server destroys it, so a later window that gets the same handle is a
// new client.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "link/linkport.h"

struct clientclass {
    windowhandle window = 0;    // as announced
    std::list<uint16_t> idlist; // reserved for later relay work; nothing fills it
};

class connectionclass {
  public:
    // serverwindow is told of the end of each registered window (wmwatchedwindowgone).
    connectionclass(linkport& port, const linkmessages& messages, windowhandle serverwindow);

    // Announcements that come one after another are answered together, up to this many: the
    // liveness of their windows costs one round trip for the lot, the replies none.
    static constexpr std::size_t batchsize = 256;

    // Takes an announcement; answers the waiting ones unless the next message waiting is another.
    void registerclient(windowhandle w);
    // Answers every waiting announcement: a window that is not a live window of another program is
    // dropped unanswered; a registered one is told its own id again; a new one gets a free drawn id.
    // Each answered window gets the server's window, then its id, once however often it announced
    // itself. With all 65536 ids taken the announcement is refused and reported.
    void answerannouncements();
    // A watched window was destroyed: its record goes, and its id is free again.
    void windowgone(windowhandle w);
    // 0 when the id is not registered.
    windowhandle findclientwindow(uint16_t id) const;
    void prunedeadclients();
    std::size_t clientcount() const { return clients.size(); }
    std::size_t waitingannouncements() const { return waiting.size(); }

  private:
    void reply(windowhandle w, uint16_t id);

    linkport& port;
    const linkmessages& messages;
    windowhandle serverwindow;
    std::map<uint16_t, std::unique_ptr<clientclass>> clients;
    std::unordered_map<windowhandle, uint16_t> ids; // each registered window's id
    std::vector<windowhandle> waiting;              // announcements not yet answered, in order
};
