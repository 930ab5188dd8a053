// SPDX-License-Identifier: GPL-3.0-or-later
// The real client on a private X server, started in the game folder: from launch to its first
// log-on frame on the screen; from the server's log-on replies (sent by this program, standing in
// for the server) to the first running frame on the screen; and the resident memory of the client
// with 1000 ships in its world.
//
// A pass of the client's main loop is seen through its recording (--record): each pass writes its
// line before it draws, so the line of the next pass means the frame before it is on the screen.
#include <benchmark/benchmark.h>

#include <chrono>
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

#include "bench/support/privatedisplay.h"
#include "client/shell/app/app.h"
#include "client/shell/app/glwindow.h"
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

void LogOnReplyToFirstRunningFrame(benchmark::State& state) {
    const std::string record = scratchfile("logon.rec");
    const linkmessages messages = registerlinkmessages();
    windowhandle announced = 0;
    // This program's window stands in for the server's: it hears the client's announcement.
    windowhandle server = createwindow("bench_client server", 0, 0, 1, 1, false,
                                       [&](windowhandle, uint32_t message, uint32_t wparam, uint32_t lparam) {
                                           if (message == messages.clientmessage && wparam == 0)
                                               announced = lparam;
                                       });
    uint16_t id = 1;
    for (auto _ : state) {
        std::remove(record.c_str());
        announced = 0;
        const pid_t client = launch({"--record", record});
        const auto end = benchclock::now() + std::chrono::seconds(30);
        while (!announced && benchclock::now() < end)
            pumpmessageswait(5);
        // The log-on screen is up (its images are loaded) before the replies come.
        if (!announced || !waitforlines(record, "# pass logon", 3)) {
            stop(client);
            state.SkipWithError("the client never announced itself");
            return;
        }
        const auto start = benchclock::now();
        postmessage(announced, messages.servermessage, 0, server);
        postmessage(announced, messages.servermessage, 1, id++);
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
    destroywindow(server);
    std::remove(record.c_str());
    state.counters["limit_s"] = 0.5;
}
BENCHMARK(LogOnReplyToFirstRunningFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// /proc/self/status's figure of the given name, in MB.
double statusmegabytes(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(name))
            return std::atof(line.c_str() + std::strlen(name) + 1) / 1024.0;
    return 0;
}

// The client's application object in this process (its window, GL context, texture bank, sound
// and game) logged on, with 1000 computer ships spawned into the world, drawing frames; the clock
// stands still, so no step runs and no ship is lost. Spread: the ships lie on a grid over the
// whole world, so a few are on the screen; else all of them sit at the centre, in view.
void ResidentWithThousandShips(benchmark::State& state) {
    const bool spread = state.range(0) != 0;
    if (chdir(CORVANE_GAME) != 0) {
        state.SkipWithError("no game folder");
        return;
    }
    scriptedclockclass clock;
    scriptedkeyboardclass keys;
    glwin32wrapperclass app(clock, keys, nullptr, nullptr);
    if (!app.game) {
        state.SkipWithError("the client could not start");
        return;
    }
    app.link.waitingforserver = false;
    app.link.waitingforid = false;
    app.windowactive = true;
    calcclass& world = app.game->world;
    for (int k = 0; k < 1000; ++k) {
        world.spawnship();
        if (spread) {
            movementclass& m = *world.others[world.others.size() - 1].movement;
            m.x = -99.0 + 199.0 * (k % 32) / 32.0;
            m.y = -99.0 + 199.0 * (k / 32) / 32.0;
        }
    }
    for (auto _ : state)
        app.runpass();
    state.counters["ships"] = double(world.others.size());
    state.counters["peak_resident_MB"] = statusmegabytes("VmHWM:");
    state.counters["private_MB"] = statusmegabytes("RssAnon:");
    state.counters["limit_MB"] = 100;
    app.freeglobals();
    destroyglwindow();
}
BENCHMARK(ResidentWithThousandShips)
    ->ArgName("spread")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    privatedisplay display;
    // The machine may have no sound card; the client's sound then plays to nothing.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
