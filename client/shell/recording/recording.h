// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recorded games: the client writes, pass by pass, what its main loop got, in the scenario runner's
// step lines and comment lines of the recording's own, and plays such a file back instead of the
// machine. One reader, readrecording, holds the rules of the file for the client (--play) and the
// runner (--frames) alike.
//
//   # corvane recording 1 screen 1024x768 sound silent   first line: what the game depends on
//   # key 123                the window procedure acted on this key (F11 0x7A, F12 0x7B) ...
//   # key 122 send 1         ... F11's text was sent, drawing 1 random block number
//   # pass logon             ... in this pass, which drew the log-on screen
//   # send 2                 a console line sent during the next step, with its draws
//   # message 4000 -0.25 T   the music showed text T (for 4000 ms, 0.25 left) before the next
//                            step, or before the next pass when no step follows in between
//   16 0x28                  a simulation step of the pass: its ms and the keys held
//   # frame                  the pass drew a frame
//   # pass run               the next pass: key lines before a pass line belong to it
//
// A pass after log-on ("run") holds the steps the frame timing cut from its elapsed time, so its
// steps add up to that time; the first one holds the single 1 ms step of the first frame.
// The random source is shared by the world and the link's block numbers, so the draws of every
// send are part of the recording; the settings line names the rest that changes the game: the
// screen (the frame's view test depends on it) and the sound (loaded impact sounds draw too).
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "client/shell/recording/stepline.h"

inline constexpr int recordingversion = 1;

struct recordedpress {
    int key = 0;
    int senddraws = -1; // F11: the random draws of its send; -1 when nothing was sent
};

// A message of the music (a song's name), which the replay takes from here rather than from its
// own music folder.
struct recordedmessage {
    int duration = 0; // ms
    double xoffset = 0;
    std::string text;
};

struct recordedstep {
    scenariostep step;
    std::vector<int> senddraws;            // the console lines sent during the step, each with its draws
    std::vector<recordedmessage> messages; // shown during the step
    unsigned line = 0;
};

struct recordedpass {
    bool running = false; // false: a log-on pass
    std::vector<recordedpress> presses;
    std::vector<recordedmessage> messages; // shown before the pass
    std::vector<recordedstep> steps;
    bool frame = false;
    unsigned line = 0;
};

struct recordingclass {
    std::string settings; // the first line after "# corvane recording 1 "
    std::vector<recordedpass> passes;
};

// What a game of this build depends on, as the first line carries it.
std::string recordingsettings(int screenwidth, int screenheight, std::string_view sound);

// Reads a whole recording. On a bad line, error is "line N: what is wrong" and the result false.
bool readrecording(std::istream& in, recordingclass& recording, std::string& error);

// Writes a recording as the client plays; every line is flushed at once, so a game that ends in
// any way leaves every pass it played.
class recorderclass {
  public:
    explicit recorderclass(std::ostream& out) : out(out) {}
    void settings(const std::string& text);
    void press(int key, int senddraws);
    void pass(bool running);
    // A console line sent during the step being run.
    void send(int draws) { pendingsends.push_back(draws); }
    // A message of the music, shown now.
    void message(int duration, const char* text, double xoffset);
    void step(unsigned ms, const unsigned char held[256]);
    void frame();

  private:
    std::ostream& out;
    std::vector<int> pendingsends;
};

// Draws n block numbers from the random source, as the link's sends of a recorded game did: the
// link and the world share the source, so a replay must draw them too.
void drawblocknumbers(int n);
