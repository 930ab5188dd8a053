// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client's global objects beside the game: its sound (the sound layer with the effects, the
// music and the voice clips) and its drawing (the texture bank, the interface's part of a frame
// and the display).
#include <memory>
#include <string>
#include <vector>

#include "client/render/display.h"
#include "client/render/texturebank.h"
#include "client/sim/worldhooks.h"
#include "client/sound/music.h"
#include "client/sound/openal/openalsoundlayer.h"
#include "client/sound/sound.h"
#include "client/sound/voice.h"
#include "client/ui/draw/interfaceoverlay.h"

class gameclass;

// The music's messages (a song's name) on their way to the game's list. The first comes as the
// sound starts, before the list exists: those are kept in order and handed over once it is there.
class musicmessagesclass final : public messagesinkclass {
  public:
    void addmessage(int duration, const char* text, double xoffset) override;
    void update(unsigned) override {}
    // From now on every message goes straight to sink.
    void handover(messagesinkclass& sink);

  private:
    struct early {
        int duration;
        std::string text;
        double xoffset;
    };
    std::vector<early> kept;
    messagesinkclass* target = nullptr;
};

class clientsoundclass {
  public:
    // Starts the layer and the music; may end the program with the sound's own boxes.
    clientsoundclass();
    ~clientsoundclass();
    // Hands the early messages over to route, the way to the game's list, and plugs the music and
    // voice keys into the game.
    void join(gameclass& game, messagesinkclass& route);

    openalsoundlayerclass layer;
    musicmessagesclass messages;
    std::unique_ptr<musicclass> music;
    std::unique_ptr<voiceclass> voice;
    std::unique_ptr<soundclass> sound;
};

// How many impact samples the sound finds in sound/: a hull hit draws a random number to pick one
// when there are any, so a recorded game depends on it.
int impactsamplecount();

// The texture box of the game, which ends the program: the sound's device is closed first, or the
// sound library's own clean-up at the program's end would find it open and abort.
class texturefailureendclass final : public texturefailureclass {
  public:
    explicit texturefailureendclass(clientsoundclass* sound) : sound(sound) {}
    void unabletoopen(const std::string& path) override;

  private:
    clientsoundclass* sound;
    textureboxclass box;
};

class clientdrawingclass {
  public:
    // fpstext: the frame timing's figure, read every frame. sound may be null.
    clientdrawingclass(gameclass& game, const char* fpstext, clientsoundclass* sound);

    texturefailureendclass failure;
    texturebankclass bank{failure};
    interfaceoverlayclass overlay;
    displayclass display;
};
