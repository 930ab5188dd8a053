// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/packetboxes.h"

#include <cstdio>

void packetboxesclass::showpacket(const std::string& text, const std::string& caption) {
    if (queue.size() >= maxwaiting) {
        ++lost;
        std::fprintf(stderr, "link: %zu packets wait for a box already; \"%s\" dropped\n", queue.size(),
                     caption.c_str());
        return;
    }
    queue.emplace_back(text, caption);
    if (open >= maxdepth)
        return;
    if (stopping && stopping())
        return;
    // Each loop takes the oldest waiting packet, so boxes appear in order of arrival even when an
    // inner box's loop has shown later ones meanwhile.
    while (!queue.empty() && !(stopping && stopping())) {
        auto [nexttext, nextcaption] = std::move(queue.front());
        queue.pop_front();
        ++open;
        boxes.showpacket(nexttext, nextcaption);
        --open;
    }
}
