// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A world with silent sound, the real message list and the dock menu, for the interface tests.
#include <string>
#include <vector>

#include "client/sim/calc.h"
#include "client/ui/console.h"
#include "client/ui/menu.h"
#include "client/ui/messages.h"
#include "common/virtualkeys.h"

// Remembers every line the console sends to the link.
class recordedlinkclass final : public linksendclass {
  public:
    void sendtext(const char* text, std::size_t length) override { sent.emplace_back(text, length); }
    std::vector<std::string> sent;
};

struct uiworld {
    unsigned char keydown[256] = {};
    silentsoundeventsclass sound;
    messageclass messages;
    recordedlinkclass link;
    // The menu is the world's hook, so it is built first and holds the world by reference.
    menuclass menu{world, keydown};
    calcclass world{sound, messages, menu};
    consoleclass console{world, keydown, link};

    shipclass& player() { return *world.player; }
    // Texts of the message list, newest first.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : messages.list())
            out.emplace_back(m->text);
        return out;
    }
    std::string newest() const { return messages.list().empty() ? "" : messages.list().front()->text; }
    // Key events as one poll raises them, then one world step, which runs the dock menu while it has the
    // keys.
    void keys(std::initializer_list<int> events) {
        for (int key : events)
            menu.presskey(key);
    }
    void step(unsigned dt = 16) { world.update(dt); }
    void press(int key) {
        keys({key});
        step();
    }
    // On the dock menu's list: moves the highlight down to row and opens its page.
    void openrow(int row) {
        for (int i = 0; i < row; ++i)
            press(vkdown);
        press(vkreturn);
    }
};
