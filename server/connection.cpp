// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/connection.h"

#include <algorithm>
#include <cstdio>

#include "common/random.h"

connectionclass::connectionclass(linkport& port, const linkmessages& messages, windowhandle serverwindow)
    : port(port), messages(messages), serverwindow(serverwindow) {}

void connectionclass::registerclient(windowhandle w) {
    // Forged announcements fill the registry quickly; the clients whose windows have gone make room
    // first, a bounded part of the registry at a time so no announcement stalls the server.
    if (clients.size() > 0xFFFF)
        prunesome();
    if (clients.size() > 0xFFFF) {
        std::fprintf(stderr, "CorvaneServer: all 65536 client ids are taken; window 0x%x not registered\n",
                     w);
        return;
    }
    uint16_t id;
    do {
        id = static_cast<uint16_t>(random(65536));
    } while (clients.count(id));
    auto record = std::make_unique<clientclass>();
    record->window = w;
    clients[id] = std::move(record);
    port.post(w, messages.servermessage, 0, serverwindow);
    port.post(w, messages.servermessage, 1, id);
}

windowhandle connectionclass::findclientwindow(uint16_t id) {
    const auto found = clients.find(id);
    if (found == clients.end() || !found->second)
        return 0;
    if (!port.iswindow(found->second->window))
        return 0;
    return found->second->window;
}

void connectionclass::prunedeadclients() {
    for (auto it = clients.begin(); it != clients.end();) {
        if (!it->second || !port.iswindow(it->second->window))
            it = clients.erase(it);
        else
            ++it;
    }
}

void connectionclass::prunesome() {
    auto it = clients.lower_bound(prunefrom);
    const std::size_t checks = std::min(maxprunechecks, clients.size());
    for (std::size_t checked = 0; checked < checks; ++checked) {
        if (it == clients.end())
            it = clients.begin();
        const uint16_t id = it->first;
        if (!it->second || !port.iswindow(it->second->window))
            it = clients.erase(it);
        else
            ++it;
        prunefrom = static_cast<uint16_t>(id + 1);
    }
}
