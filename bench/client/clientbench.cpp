// SPDX-License-Identifier: GPL-3.0-or-later
// The real client on a private X server, started in the game folder: from launch to its first
// log-on frame on the screen; from the server's log-on replies (sent by this program, standing in
// for the server) to the first running frame on the screen; from Escape or a window manager's close
// to the end of its process; the resident memory of the client in a battle of 1000 ships; and the
// whole pass of the client (the swap of the last frame, the step and the drawing of the next) in
// battles of 100 and 1000 ships in view against its empty view.
//
// A pass of the client's main loop is seen through its recording (--record): each pass writes its
// line before it draws, so the line of the next pass means the frame before it is on the screen.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/support/battlecounts.h"
#include "bench/support/privatedisplay.h"
#include "bench/support/ratioreporter.h"
#include "client/shell/app/app.h"
#include "client/shell/app/glwindow.h"
#include "client/shell/app/machinesource.h"
#include "client/shell/game.h"
#include "client/sim/ship.h"
#include "common/movement.h"
#include "link/platformport.h"
#include "platform/window.h"

namespace {

using benchclock = std::chrono::steady_clock;

// The private Xvfb, whose connection the platform closes before it ends.
class privatedisplay final : public privatedisplayclass {
  public:
    privatedisplay() : privatedisplayclass("bench_client") {}
    ~privatedisplay() { disconnectdisplay(); }
};

std::string scratchfile(const char* name) {
    return "/tmp/bench_client_" + std::to_string(getpid()) + "_" + name;
}

// Starts the client in the game folder with the given arguments.
pid_t launch(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(CORVANE_GAME) != 0)
            _exit(127);
        std::freopen("/dev/null", "w", stdout);
        std::vector<char*> argv;
        static std::string program = CORVANE_BIN "/CorvaneClient";
        argv.push_back(program.data());
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The number of lines of the file equal to line.
int countlines(const std::string& file, const std::string& line) {
    std::ifstream in(file);
    std::string text;
    int count = 0;
    while (std::getline(in, text))
        count += text == line;
    return count;
}

// Waits until the recording holds count lines equal to line; false after 30 s.
bool waitforlines(const std::string& file, const std::string& line, int count) {
    const auto end = benchclock::now() + std::chrono::seconds(30);
    while (benchclock::now() < end) {
        if (countlines(file, line) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

void LaunchToFirstLogOnFrame(benchmark::State& state) {
    const std::string record = scratchfile("launch.rec");
    for (auto _ : state) {
        std::remove(record.c_str());
        const auto start = benchclock::now();
        const pid_t client = launch({"--record", record});
        // The second log-on pass begins once the first log-on frame was swapped onto the screen.
        const bool shown = waitforlines(record, "# pass logon", 2);
        const auto end = benchclock::now();
        stop(client);
        if (!shown) {
            state.SkipWithError("the client never drew its log-on screen");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    std::remove(record.c_str());
    state.counters["limit_s"] = 0.3;
}
BENCHMARK(LaunchToFirstLogOnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The client on its log-on screen, and the announcement it posted to this program's window, which
// stands in for the server's.
class standinserverclass {
  public:
    standinserverclass()
        : messages(registerlinkmessages()),
          window(createwindow("bench_client server", 0, 0, 1, 1, false,
                              [this](windowhandle, uint32_t message, uint32_t wparam, uint32_t lparam) {
                                  if (message == messages.clientmessage && wparam == 0)
                                      announced = lparam;
                              })) {}
    ~standinserverclass() { destroywindow(window); }

    // Starts a client recording to record and waits for its log-on screen; its window, 0 when it
    // never announced itself (the client is stopped then, and the benchmark ends with that error).
    windowhandle launchclient(benchmark::State& state, const std::string& record, pid_t& client) {
        std::remove(record.c_str());
        announced = 0;
        client = launch({"--record", record});
        const auto end = benchclock::now() + std::chrono::seconds(30);
        while (!announced && benchclock::now() < end)
            pumpmessageswait(5);
        // The log-on screen is up (its images are loaded) before the replies come.
        if (!announced || !waitforlines(record, "# pass logon", 3)) {
            stop(client);
            state.SkipWithError("the client never announced itself");
            return 0;
        }
        return announced;
    }
    // The two log-on replies, with a new client id each time.
    void reply(windowhandle clientwindow) {
        postmessage(clientwindow, messages.servermessage, 0, window);
        postmessage(clientwindow, messages.servermessage, 1, id++);
    }

  private:
    const linkmessages messages;
    windowhandle announced = 0;
    windowhandle window;
    uint16_t id = 1;
};

void LogOnReplyToFirstRunningFrame(benchmark::State& state) {
    const std::string record = scratchfile("logon.rec");
    standinserverclass server;
    for (auto _ : state) {
        pid_t client = 0;
        const windowhandle window = server.launchclient(state, record, client);
        if (!window)
            return;
        const auto start = benchclock::now();
        server.reply(window);
        // Pass 1 shows the loading screen and draws the first frame, pass 2 shows it and draws the
        // next, and pass 3 begins once that is done.
        const bool running = waitforlines(record, "# pass run", 3);
        const auto stopped = benchclock::now();
        stop(client);
        if (!running) {
            state.SkipWithError("the client never ran the game after the replies");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(stopped - start).count());
    }
    std::remove(record.c_str());
    state.counters["limit_s"] = 0.5;
}
BENCHMARK(LogOnReplyToFirstRunningFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// From the quit reaching the running client's window to the end of its process, which runs the
// whole stop order: the pass under way completes, the GL context goes, the global objects are
// freed and the sound library closes. Arg 0: the Escape key is pressed (a key event as the X server
// sends it on a press); arg 1: a window manager asks the window to close (WM_DELETE_WINDOW). The
// game has run for half a second first, with its music and the first frames drawn. Each quit is a
// repetition of its own: the mean, the median and the slowest of ten.
void QuitToProcessEnd(benchmark::State& state) {
    const bool windowclose = state.range(0) != 0;
    const std::string record = scratchfile("quit.rec");
    standinserverclass server;
    Display* display = XOpenDisplay(nullptr);
    for (auto _ : state) {
        pid_t client = 0;
        const windowhandle window = server.launchclient(state, record, client);
        if (!window)
            return;
        server.reply(window);
        if (!waitforlines(record, "# pass run", 3)) {
            stop(client);
            state.SkipWithError("the client never ran the game after the replies");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        XEvent event{};
        if (windowclose) {
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
        } else {
            event.xkey.type = KeyPress;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display);
            event.xkey.keycode = XKeysymToKeycode(display, XK_Escape);
            event.xkey.same_screen = True;
        }
        const auto start = benchclock::now();
        XSendEvent(display, window, False, windowclose ? NoEventMask : KeyPressMask, &event);
        XFlush(display);
        waitpid(client, nullptr, 0);
        const auto end = benchclock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    XCloseDisplay(display);
    std::remove(record.c_str());
    state.counters["limit_s"] = 0.2;
}
BENCHMARK(QuitToProcessEnd)
    ->ArgName("windowclose")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->DisplayAggregatesOnly(true)
    ->ComputeStatistics("slowest",
                        [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// The client's application object in this process (its window, GL context, texture bank, sound
// and game), started in the game folder and logged on; each pass of its main loop runs on the
// scripted clock, 16 ms on.
class loggedonclientclass {
  public:
    loggedonclientclass() : ingamefolder(chdir(CORVANE_GAME) == 0), source(clock, keys), app(source) {
        source.link.waitingforserver = false;
        source.link.waitingforid = false;
        source.active = true;
    }
    ~loggedonclientclass() {
        if (app.game)
            app.freeglobals();
        destroyglwindow();
    }
    // Null when the client runs, else why it does not.
    const char* problem() const {
        return !ingamefolder ? "no game folder" : !app.game ? "the client could not start" : nullptr;
    }
    calcclass& world() { return app.game->world; }
    // One pass of the main loop: the last frame shown, one step and the next frame drawn; its
    // time in seconds.
    double pass() {
        clock.milliseconds += 16;
        const auto start = benchclock::now();
        app.runpass();
        return std::chrono::duration<double>(benchclock::now() - start).count();
    }

  private:
    bool ingamefolder;
    scriptedclockclass clock;
    scriptedkeyboardclass keys;
    machinesourceclass source;
    glwin32wrapperclass app;
};

// The client logged on, in a battle of 1000 computer ships: each pass of its main loop runs one
// 16 ms step and draws the frame, and lost ships are replaced as E spawns them, one at the centre
// every second pass at the most. Spread: the thousand start on a grid over the whole world, so a
// few are on the screen; else, with the view zoomed out as far as Z takes it, on a grid over the
// view (24 by 18 units), where they fight. Beside the memory, what the passes' frames showed on
// average.
void ResidentWithThousandShips(benchmark::State& state) {
    const bool spread = state.range(0) != 0;
    loggedonclientclass client;
    if (const char* problem = client.problem()) {
        state.SkipWithError(problem);
        return;
    }
    calcclass& world = client.world();
    if (!spread)
        world.cameraz = -24;
    setoutships(world, 1000, spread ? 199 : 24, spread ? 199 : 18);
    framecounts counts;
    long passnumber = 0;
    for (auto _ : state) {
        if (passnumber++ % 2 == 0 && world.others.size() < 1000)
            world.spawnship();
        client.pass();
        counts.add(world);
    }
    counts.report(state);
    state.counters["peak_resident_MB"] = statusmegabytes("VmHWM:");
    state.counters["private_MB"] = statusmegabytes("RssAnon:");
    state.counters["limit_MB"] = 100;
}
BENCHMARK(ResidentWithThousandShips)
    ->ArgName("spread")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// The client logged on, zoomed out as far as Z takes it, with ships computer ships: each pass of
// its main loop shows the last frame, runs one 16 ms step and draws the next frame, as the
// player's machine meets it. In view, the ships start on a grid over the view (24 by 18 units at
// that zoom) and fight by the game's own pursuit, and lost ships are replaced as E spawns them,
// one at the centre every second pass at the most; spread, they start on a grid over the whole
// world and none is replaced. 50 passes are played before 200 are timed one by one. Beside the
// time, what the timed frames showed and the process's private memory at the end.
void ClientPass(benchmark::State& state) {
    const auto ships = std::size_t(state.range(0));
    const bool spread = state.range(1) != 0;
    loggedonclientclass client;
    if (const char* problem = client.problem()) {
        state.SkipWithError(problem);
        return;
    }
    calcclass& world = client.world();
    world.cameraz = -24;
    setoutships(world, ships, spread ? 199 : 24, spread ? 199 : 18);
    long passnumber = 0;
    auto pass = [&] {
        if (!spread && passnumber++ % 2 == 0 && world.others.size() < ships)
            world.spawnship();
        return client.pass();
    };
    for (int i = 0; i < 50; ++i)
        pass();
    framecounts counts;
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds.push_back(pass());
        state.SetIterationTime(seconds.back());
        counts.add(world);
    }
    counts.report(state);
    state.counters["private_MB"] = statusmegabytes("RssAnon:");
    reportmedianandslowest(state, seconds);
}
BENCHMARK(ClientPass)
    ->ArgNames({"ships", "spread"})
    ->Args({0, 0})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    // This process stands in for the client's, whose start holds the allocator so.
    limitallocatorarenas();
    privatedisplay display;
    // The machine may have no sound card; the client's sound then plays to nothing.
    setenv("ALSOFT_DRIVERS", "null", 0);
    return runbenchmarks(argc, argv, [](const ratioreporter& r) {
        const std::string tail = "/iterations:200/repeats:3/manual_time";
        r.ratio("pass, 100 ships fighting / empty view", "ClientPass/ships:100/spread:0" + tail,
                "ClientPass/ships:0/spread:0" + tail);
        r.ratio("pass, 1000 ships fighting / empty view", "ClientPass/ships:1000/spread:0" + tail,
                "ClientPass/ships:0/spread:0" + tail);
    });
}
