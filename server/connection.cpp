// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/connection.h"

#include <algorithm>

#include "common/random.h"
#include "link/logsummary.h"

// Gives each announced window a 16-bit id and keeps two maps in step, id to record and window to
// id. Announcements gather in waiting, then one liveness question covers them all, new windows
// draw ids and the replies are posted. Records leave through windowgone or prunedeadclients, which
// erase from both maps.
connectionclass::connectionclass(linkport& port, const linkmessages& messages, windowhandle serverwindow)
    : port(port), messages(messages), serverwindow(serverwindow) {}

void connectionclass::registerclient(windowhandle w) {
    waiting.push_back(w);
    // Announcements carry wparam 0, so one with another right behind it waits. An unbroken burst
    // of 300 is answered as 256 and then 44.
    if (waiting.size() >= batchsize || !port.nextmessageis(serverwindow, messages.clientmessage, 0))
        answerannouncements();
}

void connectionclass::answerannouncements() {
    if (waiting.empty())
        return;
    std::vector<windowhandle> batch;
    batch.swap(waiting);
    // A window announced many times is asked about and answered once.
    std::vector<windowhandle> unique;
    unique.reserve(batch.size());
    for (const windowhandle w : batch)
        if (!ids.count(w) && std::find(unique.begin(), unique.end(), w) == unique.end())
            unique.push_back(w);
    // Forged announcements of windows that do not exist cost nothing more than this one question.
    const std::vector<bool> live = port.watchwindows(unique, serverwindow);
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        if (!live[i]) {
            ++dropped;
            continue;
        }
        // The draw below ends only if an id is free: 65535 records leave one, 65536 leave none.
        if (clients.size() > 0xFFFF) {
            linklog().report("CorvaneServer: all 65536 client ids are taken; window 0x%x not registered\n",
                             unique[i]);
            continue;
        }
        uint16_t id;
        do {
            id = static_cast<uint16_t>(random(65536));
        } while (clients.count(id));
        auto record = std::make_unique<clientclass>();
        record->window = unique[i];
        clients[id] = std::move(record);
        ids[unique[i]] = id;
    }
    if (dropped > 0)
        linklog().report("CorvaneServer: %zu announcements named no live window; not answered\n", dropped);
    std::vector<windowhandle> answered;
    // Walks batch, not unique, because a window registered earlier is missing from unique yet is
    // told its id again. Dropped and refused windows have no entry in ids.
    for (const windowhandle w : batch) {
        const auto found = ids.find(w);
        if (found == ids.end() || std::find(answered.begin(), answered.end(), w) != answered.end())
            continue;
        answered.push_back(w);
        reply(w, found->second);
    }
}

void connectionclass::reply(windowhandle w, uint16_t id) {
    // The receiver tells the two posts apart by wparam: 0 brings the window, 1 the id.
    port.postquietly(w, messages.servermessage, 0, serverwindow);
    port.postquietly(w, messages.servermessage, 1, id);
}

void connectionclass::windowgone(windowhandle w) {
    const auto found = ids.find(w);
    // A window refused for want of an id is still watched, so its end finds no entry.
    if (found == ids.end())
        return;
    clients.erase(found->second);
    ids.erase(found);
}

windowhandle connectionclass::findclientwindow(uint16_t id) const {
    const auto found = clients.find(id);
    return found == clients.end() ? 0 : found->second->window;
}

void connectionclass::prunedeadclients() {
    for (auto it = clients.begin(); it != clients.end();) {
        if (!port.iswindow(it->second->window)) {
            ids.erase(it->second->window);
            it = clients.erase(it);
        } else {
            ++it;
        }
    }
}
