// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client program: its window with the GL context, the log-on handshake, the main loop with its
// states (logging on, loading, running, ending) and the stop order. One thread runs it all: link
// and key messages are handled by windowproc inside the message pump at the start of each pass,
// never while the simulation or a frame runs.
//
// Everything a pass gets from outside the game comes from one source (passsource.h): the machine,
// a recording of what the machine gave as the game is recorded (--record), or a recorded game as it
// is replayed (--play).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "client/shell/frametiming.h"
#include "client/shell/keyboardsource.h"
#include "client/shell/recording/passloop.h"
#include "client/shell/recording/passsource.h"
#include "client/sim/worldhooks.h"
#include "client/ui/console.h"
#include "platform/window.h"

class gameclass;
class clientsoundclass;
class clientdrawingclass;

class glwin32wrapperclass final : public passgameclass, public passscreenclass {
  public:
    // The source outlives the application object.
    explicit glwin32wrapperclass(passsourceclass& source);
    ~glwin32wrapperclass();
    glwin32wrapperclass(const glwin32wrapperclass&) = delete;
    glwin32wrapperclass& operator=(const glwin32wrapperclass&) = delete;

    // Announces the window to the server, once (a replay announces nothing).
    void announce() { source.announce(window); }
    // Passes until the quit message, then the GL context goes.
    void runloop();
    // One pass of the main loop; false when it was the last.
    bool runpass();
    void windowproc(windowhandle hwnd, uint32_t message, uint32_t wparam, uint32_t lparam);
    // F11 and F12, from the source.
    void keypress(int key) override;
    void createglobals();
    // The box of a window without an OpenGL context.
    void showglfailure();
    // Where a pass draws: the GL context of the window.
    bool ready() override;
    void drawlogonscreen() override;
    void drawloadingscreen() override;
    void show() override;
    void drawframe() override;
    // The stop order: frees the global objects in creation order.
    void freeglobals();

    windowhandle window = 0;
    bool glfailureshown = false; // the OpenGL failure box was shown and the window destroyed
    passsourceclass& source;
    sourcelinkclass sender{source};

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

    gamestepsclass steps{*this};

  public:
    // The timing record of the frame timing, driven once per pass by runloop.
    frametimingclass timing;

  private:
    passloopclass loop{source, timing, *this};
};

// The program: the command line, then the game. Returns the exit code: 0 when the game ended
// (Escape, the window closed, the end of a replay, or a start-up failure shown in a box); 1 with no
// display or a file that cannot be read or written; 2 for a bad command line or a bad recording.
int corvaneclient(int argc, char** argv, std::ostream& out, std::ostream& err);
