#include "client/shell/game.h"

gameclass::gameclass(soundeventsclass& sound, keyboardsourceclass& keyboard, linksendclass& link)
    : input(keyboard, world), menu(world, input.keydown), world(sound, messages, menu),
      console(world, input.keydown, link), menukeys(menu), consolekeys(console), simulation(input, world) {
    input.dockmenu = &menukeys;
    input.console = &consolekeys;
}

void gameclass::screenlessframe() {
    // The space view shows the console's typing line as a message that lives until the next step.
    if (world.viewmode == 0)
        console.drawline();
}
