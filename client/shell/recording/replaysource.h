// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recorded game as the source of its passes: each pass hands the game its recorded key presses
// (an F11's send drawing its recorded block numbers), its log-on state and whether it drew a
// frame, and moves the clock by its steps, which the frame timing then cuts into the very steps
// recorded; each poll gives the step's recorded keys and queues the draws of its console lines;
// the music's messages are the recorded ones. The window's own messages change nothing.
#include <cstddef>

#include "client/shell/recording/passsource.h"
#include "client/shell/recording/recording.h"

class replaysourceclass final : public passsourceclass {
  public:
    explicit replaysourceclass(recordingclass recording) : recording(std::move(recording)) {}

    void connect(passgameclass& g) override { game = &g; }
    void announce(uint32_t) override {}
    void windowmessage(uint32_t, uint32_t, uint32_t) override {}
    bool beginpass() override;
    bool loggedon() override { return current().running; }
    bool drawsframe() override { return current().frame; }
    clocksourceclass& clock() override { return scripted; }
    void poll(unsigned ms, unsigned char down[256]) override;
    int send(std::string_view text) override;
    messagesinkclass& musicmessages(messagesinkclass& list) override;

  private:
    // Drops the messages of the music that plays now.
    class nomusicclass final : public messagesinkclass {
      public:
        void addmessage(int, const char*, double) override {}
        void update(unsigned) override {}
    };

    const recordedpass& current() const { return recording.passes[passindex]; }
    void show(const std::vector<recordedmessage>& shown);

    recordingclass recording;
    scriptedclockclass scripted;
    passgameclass* game = nullptr;
    messagesinkclass* list = nullptr;
    nomusicclass nomusic;
    std::size_t passindex = 0;
    bool started = false;
    std::size_t stepindex = 0;               // steps polled in the current pass
    const recordedpress* press = nullptr;    // the press being handed to the game
    const std::vector<int>* sends = nullptr; // the draws of the polled step's console lines
    std::size_t sendstaken = 0;
};
