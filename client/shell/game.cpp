#include "client/shell/game.h"

#include "client/render/view/frameview.h"

gameclass::gameclass(soundeventsclass& sound, keyboardsourceclass& keyboard, linksendclass& link)
    : input(keyboard, world), menu(world, input.keydown), world(sound, messages, menu),
      console(world, input.keydown, link), simulation(input, world) {
    input.dockmenu = &menu;
    input.console = &console;
}

namespace {

// Without a screen the interface writes one thing: the space view shows the console's typing line
// as a message that lives until the next step.
class consoleechoclass final : public frameoverlayclass {
  public:
    explicit consoleechoclass(consoleclass& console) : console(console) {}
    void drawconsoleline() override { console.drawline(); }

  private:
    consoleclass& console;
};

} // namespace

void gameclass::screenlessframe() {
    framepainterclass nothing;
    consoleechoclass echo(console);
    walkframe(world, nothing, echo);
}
