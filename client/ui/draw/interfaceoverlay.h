// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface's part of the client's frame: the display calls these hooks in the frame's order
// and each draws its piece with the drawing routines of interfacedraw.h.
#include "client/render/view/frameview.h"

class consoleclass;
class menuclass;
class messageclass;
class texturebankclass;

class interfaceoverlayclass final : public frameoverlayclass {
  public:
    // fpstext: the frame timing's frames-per-second text, read at every frame. Everything given
    // outlives the overlay.
    interfaceoverlayclass(texturebankclass& bank, calcclass& world, menuclass& menu, messageclass& messages,
                          consoleclass& console, const char* fpstext);

    void drawdockedlabel() override;
    // The console's typing line becomes a message that lives until the next step.
    void drawconsoleline() override;
    void drawhud() override;
    void drawdockmenu() override;
    void drawmessages() override;

  private:
    texturebankclass& bank;
    calcclass& world;
    menuclass& menu;
    messageclass& messages;
    consoleclass& console;
    const char* fpstext;
};
