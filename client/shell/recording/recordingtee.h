// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording: a source that hands on what another source gives the game (the machine's, as a game
// is played) and writes each thing down as it passes, in the lines of recording.h. A step's line
// comes after the console lines sent during the step, so it is written when the next thing is
// asked for (or when the tee goes).
#include <array>

#include "client/shell/recording/passsource.h"
#include "client/shell/recording/recording.h"

class recordingteeclass final : public passsourceclass, private passgameclass {
  public:
    // The source and the recorder outlive the tee.
    recordingteeclass(passsourceclass& source, recorderclass& recorder)
        : source(source), recorder(recorder) {}
    ~recordingteeclass() override { writestep(); }
    recordingteeclass(const recordingteeclass&) = delete;
    recordingteeclass& operator=(const recordingteeclass&) = delete;

    void connect(passgameclass& g) override;
    void announce(uint32_t window) override { source.announce(window); }
    void windowmessage(uint32_t message, uint32_t wparam, uint32_t lparam) override;
    bool beginpass() override;
    bool loggedon() override;
    bool drawsframe() override;
    clocksourceclass& clock() override { return source.clock(); }
    void poll(unsigned ms, unsigned char down[256]) override;
    int send(std::string_view text) override;
    messagesinkclass& musicmessages(messagesinkclass& list) override;

  private:
    // The music's messages, written as they are shown.
    class musicteeclass final : public messagesinkclass {
      public:
        explicit musicteeclass(recorderclass& recorder) : recorder(recorder) {}
        void addmessage(int duration, const char* text, double xoffset) override;
        void update(unsigned ms) override { target->update(ms); }
        messagesinkclass* target = nullptr;

      private:
        recorderclass& recorder;
    };

    // The press the source hands on, written with the draws of the send it made.
    void keypress(int key) override;
    // The polled step not yet written.
    void writestep();

    passsourceclass& source;
    recorderclass& recorder;
    passgameclass* game = nullptr;
    musicteeclass music{recorder};
    bool inpress = false;
    int pressdraws = -1;
    bool steppending = false;
    unsigned stepms = 0;
    std::array<unsigned char, 256> stepkeys{};
};
