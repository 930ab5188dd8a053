// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Both programs show every packet they receive in a modal box, and each open box runs a nested
// message loop in which further packets arrive. Unbounded, a flood of packets would nest loops until the
// stack ran out; so at most maxdepth boxes are open at once, and the packets beyond them wait, in
// order of arrival, and are shown as boxes close.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "link/packetcatalogue.h"

class packetboxesclass : public packetdisplay {
  public:
    static constexpr int maxdepth = 8;
    // The waiting queue's bound; beyond it packets are dropped and reported, since each holds up
    // to 2 KB and a runaway client could otherwise exhaust memory.
    static constexpr std::size_t maxwaiting = 16384;

    // boxes: the real modal box, which returns when the operator closes it. Once stopping() is
    // true (the program is quitting) waiting packets are no longer shown.
    packetboxesclass(packetdisplay& boxes, std::function<bool()> stopping)
        : boxes(boxes), stopping(std::move(stopping)) {}

    void showpacket(const std::string& text, const std::string& caption) override;

    int depth() const { return open; }
    std::size_t waiting() const { return queue.size(); }
    std::size_t dropped() const { return lost; }

  private:
    packetdisplay& boxes;
    std::function<bool()> stopping;
    std::deque<std::pair<std::string, std::string>> queue; // text, caption
    int open = 0;
    std::size_t lost = 0;
};
