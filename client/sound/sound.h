// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's sound effects: the start of the sound layer, the effect samples, and the sound of
// every world event, placed in 3-D around the player's ship. It is the world's sound seam.
//
// The client builds, in this order (the layer first, before any other global object):
//   openalsoundlayerclass layer;
//   musicclass music(layer, messages, platformmessagebox());   // scans "music/"
//   voiceclass voice(layer);
//   soundclass sound(layer, platformmessagebox(), &music);      // starts the layer and the music
//   input.music = &music; input.voice = &voice;
// and at the end frees the world, the music and the voice, then the sound, and calls layer.close()
// last (the layer's destructor also closes it).
//
// Samples come from "sound/" under the working directory; a missing one leaves a null handle
// that is handed on to every call made with it, which then fails and changes nothing.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "client/sim/worldhooks.h"
#include "client/sound/layer/soundlayer.h"

class musicclass;

// The rate the game mixes its sound at, in Hz.
inline constexpr int soundmixrate = 44100;

// A modal box: text, caption (null for the default), style bits of platform/messagebox.h; returns
// the answer (idyes, idno, idok).
using messageboxfunction = std::function<int(const char* text, const char* caption, uint32_t style)>;
// Ends the program with an exit code; does not return in the game.
using endprogramfunction = std::function<void(int code)>;

// The platform's message box, with no owner.
messageboxfunction platformmessagebox();

class soundclass final : public soundeventsclass {
  public:
    // The start-up: the version check ("Error : You are using the wrong DLL version", then end(1)),
    // the layer's start at 44100 Hz with 64 channels, on failure the "Sound Startup Failed, Due to:"
    // question (No: end(1); Yes: the silent output, and every call goes on as usual), the six
    // samples, the impact samples, the distances, the Doppler factor 7, then music->changesong(true)
    // when music is given.
    soundclass(
        soundlayerclass& layer, messageboxfunction box, musicclass* music,
        endprogramfunction end = [](int code) { std::exit(code); });

    void startengine(shipclass& ship) override;
    void updateenginesound(shipclass& ship) override;
    void placeshipsounds(shipclass& ship) override;
    void restartengine(shipclass& ship, unsigned dt) override;
    void stopshipsound(shipclass& ship) override;
    void playfire(shipclass& ship) override;
    void playhit(shipclass& ship, double shieldpsi) override;
    void playdock(const movementclass& pair) override;
    void playexplosion(explosioneffectclass& effect) override;
    void startprojectilesound(projectileclass& p) override;
    void moveprojectilesound(projectileclass& p) override;
    void stopprojectilesound(projectileclass& p) override;
    void updatelistener(const movementclass& player) override;
    void commit() override;

    // The impact samples by number, a null handle where a file would not load. Their count decides
    // whether a hull hit draws a random number, so a recording of a game notes it.
    const std::vector<soundsample*>& impactsamples() const { return impacts; }

  private:
    void restartloop(shipclass& ship);

    soundlayerclass& layer;
    soundsample* engine = nullptr;
    soundsample* projectile = nullptr;
    soundsample* fire = nullptr;
    soundsample* shield = nullptr;
    soundsample* explosion = nullptr;
    soundsample* dock = nullptr;
    std::vector<soundsample*> impacts; // in number order
};
