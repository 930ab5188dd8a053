// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Spoken numbers from 0 to 999, put together from recorded clips ("number%i.wav" in the voice
// folder) that are queued and played one after the other. Each clip's end is told by the layer,
// possibly from its own thread, so the queue is guarded. It takes the voice key.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "client/sound/layer/soundlayer.h"
#include "common/keyreceivers.h"

struct voicesample {
    uint16_t set = 0;  // always 0: the one voice
    uint16_t clip = 0; // 0 to 19 the numbers, 20 to 27 the tens 20 to 90, 28 "hundred", 31 "and"
};

class voiceclass final : public voicekeysclass {
  public:
    explicit voiceclass(soundlayerclass& layer, std::string folder = "voice/kavo/");
    ~voiceclass() override;

    // Queues the clips of |n| (nothing for 1000 and above) and starts speaking if idle.
    void saynumber(int n);
    // The end of a clip: the next one plays, or the voice falls idle. Returns true.
    bool clipended(soundstream* stream, void* buffer, int length, int user);
    void speaknumber(int number) override { saynumber(number); }

    bool speaking() const;

  private:
    void queuebelow100(int m);
    void playnext();

    soundlayerclass& layer;
    std::string folder;
    mutable std::mutex guard; // the layer's thread ends clips while the main thread queues numbers
    std::deque<voicesample> queue;
    bool isspeaking = false;
    bool closing = false; // the voice is being freed: clip ends change nothing
    soundstream* voicestream = nullptr;
    int voicechannel = -1;
};
