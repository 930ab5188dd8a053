#include "client/shell/game.h"

gameclass::gameclass(soundeventsclass& sound, keyboardsourceclass& keyboard, linksendclass& link)
    : input(keyboard, world), menu(world, input.keydown), world(sound, messages, menu),
      console(world, input.keydown, link), simulation(input, world) {
    input.dockmenu = &menu;
    input.console = &console;
}

void gameclass::screenlessframe() {
    // The space view shows the console's typing line as a message that lives until the next step.
    if (world.viewmode == spaceview)
        console.drawline();
}
