// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/game.h"

#include "client/render/view/frameview.h"
#include "client/ui/pagereadout.h"

gameclass::gameclass(soundeventsclass& sound, keyboardsourceclass& keyboard, linksendclass& link)
    : input(keyboard, world), menu(world, input.keydown), world(sound, messages, menu),
      console(world, input.keydown, link), simulation(input, world) {
    input.dockmenu = &menu;
    input.console = &console;
}

namespace {

// What the interface writes without a screen: the space view shows the console's typing line as a
// message that lives until the next step; the docked screen records the dock menu's highlighted
// entry and an open model list's trade-in, as its drawing does.
class interfacewritesclass final : public frameoverlayclass {
  public:
    interfacewritesclass(consoleclass& console, menuclass& menu, const calcclass& world)
        : console(console), menu(menu), world(world) {}
    void drawconsoleline() override { console.drawline(); }
    void drawdockmenu() override { menuframe(menu, world); }

  private:
    consoleclass& console;
    menuclass& menu;
    const calcclass& world;
};

} // namespace

void gameclass::screenlessframe() {
    framepainterclass nothing;
    interfacewritesclass writes(console, menu, world);
    walkframe(world, nothing, writes);
}
