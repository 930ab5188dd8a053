// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/messages.h"

#include <cstring>

void messageclass::addmessage(int duration, const char* text, double xoffset) {
    auto message = std::make_unique<messagelistclass>();
    message->duration = duration;
    message->age = 0;
    message->xoffset = xoffset;
    // A null text leaves an empty message. The copy stops one short of the zeroed array's end, so
    // a terminator remains.
    if (text != nullptr)
        std::strncpy(message->text, text, messagelistclass::textsize - 1);
    entries.push_front(std::move(message));
}

void messageclass::update(unsigned dt) {
    // 1.
    for (auto it = entries.begin(); it != entries.end();) {
        (*it)->age += static_cast<int>(dt);
        // An age equal to the duration still lives: 100 ms at steps of 50 expires on the third.
        if ((*it)->duration < (*it)->age)
            it = entries.erase(it);
        else
            ++it;
    }
    // One at a time, so a burst of messages thins out over several steps.
    if (entries.size() > 5)
        entries.pop_back();
}
