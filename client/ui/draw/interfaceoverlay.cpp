// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/draw/interfaceoverlay.h"

#include "client/sim/calc.h"
#include "client/ui/console.h"
#include "client/ui/draw/interfacedraw.h"

// Forwards the display's frame hooks to the free drawing routines, supplying the objects kept here
// by reference. The console hook draws nothing itself: it adds the typed line to the message list,
// so it has to run before drawmessages to show in that frame.
interfaceoverlayclass::interfaceoverlayclass(texturebankclass& bank, calcclass& world, menuclass& menu,
                                             messageclass& messages, consoleclass& console,
                                             const char* fpstext)
    : bank(bank), world(world), menu(menu), messages(messages), console(console), fpstext(fpstext) {}

// The leading :: is needed, because the plain name would find this member, which takes no
// arguments.
void interfaceoverlayclass::drawdockedlabel() {
    ::drawdockedlabel(bank, world);
}

void interfaceoverlayclass::drawconsoleline() {
    console.drawline();
}

void interfaceoverlayclass::drawhud() {
    ::drawhud(bank, world, fpstext);
}

void interfaceoverlayclass::drawdockmenu() {
    ::drawmenu(bank, menu, world);
}

void interfaceoverlayclass::drawmessages() {
    ::drawmessages(bank, messages, world.viewmode);
}
