// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything a pass of the client's main loop gets from outside the game comes from one source:
// the messages of the game's window (the keys its procedure acts on, the focus, the link's
// messages and with them the log-on), the clock, the keys each step polls (with the taps between
// two polls), the random draws of the texts sent to the server and the music's messages. The
// machine is one source (client/shell/app), a recorded game the other (replaysourceclass); a
// recording is a tee over the machine's source that writes down what passes through it
// (recordingteeclass). A new kind of input is one more call here, answered by each of the three.
//
// A pass asks in this order: its window's messages arrive (windowmessage, while the window's
// messages are pumped), beginpass, loggedon; on a pass after log-on the steps poll and send, then
// drawsframe.
#include <cstdint>
#include <string_view>

#include "client/shell/frametiming.h"
#include "client/shell/keyboardsource.h"
#include "client/sim/worldhooks.h"
#include "client/ui/console.h"

// What the game does with the keys the window procedure acts on at once.
class passgameclass {
  public:
    virtual ~passgameclass() = default;
    // F11 (0x7A) sends the test text, F12 (0x7B) takes a screenshot; others do nothing.
    virtual void keypress(int key) = 0;
};

class passsourceclass : public keyboardsourceclass {
  public:
    // The game the key presses go to; it outlives the source's use of it.
    virtual void connect(passgameclass& game) = 0;
    // The game's window exists: the machine announces it to the server.
    virtual void announce(uint32_t window) = 0;
    // A message of the game's window (its id and two values as the platform's window layer gives
    // them). The machine acts on its keys, focus and link messages; a recording has them already.
    virtual void windowmessage(uint32_t message, uint32_t wparam, uint32_t lparam) = 0;
    // Starts a pass, after its window's messages; false when no pass follows (a recording ended).
    virtual bool beginpass() = 0;
    // Once in each pass: true once the server's two log-on replies have come.
    virtual bool loggedon() = 0;
    // After a running pass's steps: true when the window is active, so the pass draws a frame.
    virtual bool drawsframe() = 0;
    // The clock the frame timing reads.
    virtual clocksourceclass& clock() = 0;
    // poll, from keyboardsourceclass: the keys the next step sees.
    // A text to the server, F11's or a console line: the random draws its send made.
    virtual int send(std::string_view text) = 0;
    // What the music's messages go through on their way to list, the game's message list.
    virtual messagesinkclass& musicmessages(messagesinkclass& list) = 0;
};

// The console's lines to the server through the source.
class sourcelinkclass final : public linksendclass {
  public:
    explicit sourcelinkclass(passsourceclass& source) : source(source) {}
    void sendtext(const char* text, std::size_t length) override { source.send({text, length}); }

  private:
    passsourceclass& source;
};
