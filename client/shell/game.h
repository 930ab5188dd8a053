// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A running game: the world and everything the keys reach (input, dock menu, console, messages),
// assembled once so the client and the scenario runner play the very same game. What lies outside
// the game comes in from its owner: the sound of the world's events, the keyboard the poll reads
// and the link a console line is sent through; the client passes the real ones, the runner and
// the tests the silent sound, a scripted keyboard and no link.
//
// One pass of the main loop is: zero or more simulation steps (the frame timing cuts the elapsed
// time into steps of 1 to 200 ms), then, when a frame is drawn, the frame's screenless writes
// before its drawing.
#include "client/shell/input.h"
#include "client/shell/keyboardsource.h"
#include "client/shell/simulation.h"
#include "client/sim/calc.h"
#include "client/sim/worldhooks.h"
#include "client/ui/console.h"
#include "client/ui/menu.h"
#include "client/ui/messages.h"

class gameclass {
  public:
    // The sound, the keyboard and the link outlive the game.
    gameclass(soundeventsclass& sound, keyboardsourceclass& keyboard, linksendclass& link);
    gameclass(const gameclass&) = delete;
    gameclass& operator=(const gameclass&) = delete;

    // One simulation step of 1 to 200 ms: the key poll, the held-key controls, the world step.
    void simulationstep(unsigned ms) { simulation.simulationstep(ms); }
    // Everything a frame writes to the world, none of it needing a screen: the frame's walk
    // (client/render/view) with nothing drawn. The client's display makes the very same walk while
    // it draws (its overlay calls console.drawline), so a drawn frame does not call this as well;
    // the runner calls it after every step, so that a recorded game replays to the same world.
    void screenlessframe();
    // One step followed by one frame, as the runner plays each line of a scenario.
    void stepandframe(unsigned ms) {
        simulationstep(ms);
        screenlessframe();
    }

    messageclass messages;
    inputclass input;
    menuclass menu;
    calcclass world;
    consoleclass console;
    // What the frame timing advances.
    gamesimulationclass simulation;
};
