// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A linkport that records what was posted, with a set of windows that count as alive.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "link/linkport.h"

struct postedmessage {
    windowhandle to;
    uint32_t message, wparam, lparam;
    bool operator==(const postedmessage&) const = default;
};

class recordingport : public linkport {
  public:
    bool post(windowhandle to, uint32_t message, uint32_t wparam, uint32_t lparam) override {
        if (!alive.count(to))
            return false;
        posts.push_back({to, message, wparam, lparam});
        return true;
    }
    void broadcast(uint32_t message, uint32_t wparam, uint32_t lparam) override {
        broadcasts.push_back({0, message, wparam, lparam});
    }
    bool iswindow(windowhandle w) override { return alive.count(w) != 0; }
    void postquietly(windowhandle to, uint32_t message, uint32_t wparam, uint32_t lparam) override {
        post(to, message, wparam, lparam);
    }
    // Each call is one round trip on a real display.
    std::vector<bool> watchwindows(const std::vector<windowhandle>& windows, windowhandle notify) override {
        ++watchcalls;
        std::vector<bool> live;
        for (const windowhandle w : windows) {
            live.push_back(alive.count(w) != 0);
            if (live.back())
                watched[w] = notify;
        }
        return live;
    }
    bool nextmessageis(windowhandle, uint32_t, uint32_t) override { return waiting; }

    // The window each watched window's end would be told to.
    std::map<windowhandle, windowhandle> watched;
    std::size_t watchcalls = 0;
    bool waiting = false; // what nextmessageis answers

    std::set<windowhandle> alive;
    std::vector<postedmessage> posts;
    std::vector<postedmessage> broadcasts;
};

// Four distinct numbers, so a message sent under the wrong one is noticed.
inline linkmessages testmessages() {
    return {0xC001, 0xC002, 0xC003, 0xC004};
}
