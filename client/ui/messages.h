// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's message list: kill rewards, hull damage, trades, console errors and the console's
// own typing line. Each message fades over its lifetime; when more than five are pending the
// oldest is dropped, one per step, so a burst thins out over the following steps.
#include <cstdint>
#include <list>
#include <memory>

#include "client/sim/worldhooks.h"

struct messagelistclass {
    static constexpr int textsize = 264;

    int duration = 0;        // lifetime, ms
    int age = 0;             // ms lived so far
    char text[textsize] = {};  // zero-terminated, at most 263 characters; longer texts are cut
    double xoffset = 0;      // added to the standard text position
};

class messageclass final : public messagesinkclass {
public:
    // Adds a message at the front (newest first). A text longer than the field is cut to fit.
    void addmessage(int duration, const char* text, double xoffset) override;
    // Ages every message by dt ms, drops the expired ones, then the oldest if more than five remain.
    void update(unsigned dt) override;

    const std::list<std::unique_ptr<messagelistclass>>& list() const { return entries; }

private:
    std::list<std::unique_ptr<messagelistclass>> entries;  // newest first
};
