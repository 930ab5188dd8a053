// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client program: its window with the GL context, the log-on handshake, the main loop with its
// states (logging on, loading, running, ending) and the stop order. One thread runs it all: link
// and key messages are handled by windowproc inside the message pump at the start of each pass,
// never while the simulation or a frame runs.
//
// A recording (--record) writes what each pass did; a replay (--play) takes the clock, the keys and
// the passes from such a file instead of the machine and the log-on replies, and ends with it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "client/shell/frametiming.h"
#include "client/shell/keyboardsource.h"
#include "client/sim/worldhooks.h"
#include "client/ui/console.h"
#include "link/clientlink.h"
#include "link/packetboxes.h"
#include "link/platformport.h"
#include "platform/window.h"
#include "tools/corvane-sim/recording.h"

class gameclass;
class clientsoundclass;
class clientdrawingclass;
class videooutputclass;

// Where a replay stands in the recording: the pass that runs now, and the step it is at.
class replayclass final : public keyboardsourceclass {
  public:
    explicit replayclass(recordingclass recording) : recording(std::move(recording)) {}
    // The next pass; false at the end of the recording.
    bool nextpass();
    const recordedpass& current() const { return recording.passes[passindex]; }
    // The step's keys, one step per poll, in the order of the pass's steps; the step's console
    // lines are queued in sends.
    void poll(unsigned char down[256]) override;
    scriptedclockclass clock;
    recordedsendsclass sends;
    // Where the recorded messages of the music go, once the game exists.
    messagesinkclass* messages = nullptr;

  private:
    void show(const std::vector<recordedmessage>& shown);

    recordingclass recording;
    std::size_t passindex = 0;
    bool started = false;
    std::size_t stepindex = 0; // steps polled in the current pass
};

// The console's lines, and F11's text, to the server: through the link as a game plays; as the
// recorded random draws alone as it is replayed (a replay talks to no server).
class clientsendclass final : public linksendclass {
  public:
    clientsendclass(clientlinkclass& link, recorderclass* recorder, replayclass* replay)
        : link(link), recorder(recorder), replay(replay) {}
    void sendtext(const char* text, std::size_t length) override;
    // F11's "hello"; the draws of its block number (-1 when the link refused it).
    int sendhello();

  private:
    int send(std::string_view text);

    clientlinkclass& link;
    recorderclass* recorder;
    replayclass* replay;
};

class glwin32wrapperclass {
  public:
    // clock and keyboard are the machine's, or the replay's; recorder and replay may be null. A
    // replay made into a video (video not null) draws on a hidden window of the video's size and
    // mixes its sound for the video alone.
    glwin32wrapperclass(clocksourceclass& clock, keyboardsourceclass& keyboard, recorderclass* recorder,
                        replayclass* replay, videooutputclass* video = nullptr);
    ~glwin32wrapperclass();
    glwin32wrapperclass(const glwin32wrapperclass&) = delete;
    glwin32wrapperclass& operator=(const glwin32wrapperclass&) = delete;

    // Broadcasts the announcement, once (a replay announces nothing).
    void announce();
    // Passes until the quit message, then the GL context goes.
    void runloop();
    // One pass of the main loop; false when it was the last.
    bool runpass();
    void windowproc(windowhandle hwnd, uint32_t message, uint32_t wparam, uint32_t lparam);
    void createglobals();
    // The box of a window without an OpenGL context.
    void showglfailure();
    void drawlogonscreen();
    void drawloadingscreen();
    // The timing's step and a drawn frame.
    void periodicstep() { timing.periodicstep(); }
    void drawframe();
    // The stop order: frees the global objects in creation order.
    void freeglobals();

    bool loggedon() const { return link.loggedon(); }

    windowhandle window = 0;
    bool windowactive = false;
    bool glfailureshown = false; // the OpenGL failure box was shown and the window destroyed
    linkmessages messages;
    platformlinkport port;
    messageboxdisplay boxes;
    packetboxesclass packetboxes;
    clientlinkclass link;
    clientsendclass sender;

    std::unique_ptr<clientsoundclass> sound;
    std::unique_ptr<gameclass> game;
    std::unique_ptr<clientdrawingclass> drawing;
    // Called after every simulation step, for a dump of the world.
    std::function<void(gameclass&, unsigned ms)> afterstep;

  private:
    // The frame timing advances the game through this.
    class gamestepsclass final : public simulationclass {
      public:
        explicit gamestepsclass(glwin32wrapperclass& app) : app(app) {}
        void simulationstep(unsigned ms) override;

      private:
        glwin32wrapperclass& app;
    };

    keyboardsourceclass& keyboard;
    recorderclass* recorder;
    replayclass* replay;
    videooutputclass* video;
    gamestepsclass steps{*this};
    // The pass's key presses, log-on state, active flag and clock, from the recording; false at
    // its end.
    bool replaypass();
    int pressdraws = -1; // the recorded draws of the F11 press a replay hands to windowproc

  public:
    // The timing record of the frame timing, driven once per pass by runloop.
    frametimingclass timing;
};

// The program: the command line, then the game. Returns the exit code: 0 when the game ended
// (Escape, the window closed, the end of a replay, or a start-up failure shown in a box); 1 with no
// display or a file that cannot be read or written; 2 for a bad command line or a bad recording;
// 130 when a video was interrupted.
int corvaneclient(int argc, char** argv, std::ostream& out, std::ostream& err);
