// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-line command console, opened with Tab during flight. While open, the typed line is
// echoed in the message area after "[:>"; Return runs a line that starts with '!' as a local
// command and sends any other line to the server as text. The console closes after every line.
//
// inputmode (the world's): 0 flying, console closed; 2 console open; 1 dock menu, where the
// console stays closed and deaf to Tab.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/keyreceivers.h"

class calcclass;

// Where a typed line that is not a command goes: the client link, which sends it as a text
// packet. The text has no terminator and holds length bytes (0 for an empty line).
class linksendclass {
  public:
    virtual ~linksendclass() = default;
    virtual void sendtext(const char* text, std::size_t length) = 0;
};

// A client without a link: lines that are not commands go nowhere.
class nolinksendclass final : public linksendclass {
  public:
    void sendtext(const char*, std::size_t) override {}
};

// Result codes of runcommand.
enum : int {
    commanddone = 0,
    commandinvalid = 1,    // no command word, or not "repaint"
    commandbadvalue = 2,   // a value holds something other than digits and '.'
    commandmissing = 3,    // fewer than three values
    commandoutofrange = 4, // a value above 1 or below 0
};

class consoleclass final : public keytargetclass {
  public:
    // The longest line: the echo message holds 263 characters, "[:>" and 260 typed ones. Keys
    // typed beyond it are ignored.
    static constexpr uint32_t maxline = 260;

    // keydown: the 256 held-key flags of the last poll (Shift is 0x10, for the typed character).
    // It must outlive the console, and so must the world and the link.
    consoleclass(calcclass& world, const unsigned char* keydown, linksendclass& link);

    // One key event, in every inputmode.
    void presskey(int key) override;
    // Adds the typing line as a message that lives 1 ms, so one copy shows per frame; called
    // once a frame while the console is open (it does nothing when closed).
    void drawline();
    // Runs a command line, the text after its '!', and returns one of the result codes above.
    int runcommand(std::string_view command);

    std::string_view line() const { return {consoleline, linelength}; }

    char consoleline[2048] = {}; // the characters typed so far, not terminated
    uint32_t linelength = 0;     // 0 to maxline

  private:
    void finishline();
    void clearline();

    calcclass& world;
    const unsigned char* keydown;
    linksendclass& link;
};

// The message shown for a result code, or null for commanddone.
const char* commandmessage(int code);
