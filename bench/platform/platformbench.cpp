// SPDX-License-Identifier: GPL-3.0-or-later
// What one packet costs the platform layer: a block made, read and released; a posted message
// there and back between two connections; an empty pump, which the client pays every frame.
// Needs DISPLAY (e.g. an Xvfb).
#include "platform/platform.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

void sharedblockroundtrip(benchmark::State& state) {
    const uint32_t size = uint32_t(state.range(0));
    std::string name = "benchblock" + std::to_string(size);
    unsigned char copy[4096];
    for (auto _ : state) {
        sharedblock made, opened;
        if (createsharedblock(name.c_str(), size, made) != sharedresult::ok) {
            state.SkipWithError("cannot create a block");
            return;
        }
        memset(made.view, 7, size);
        opensharedblock(name.c_str(), opened);
        memcpy(copy, opened.view, std::min<uint32_t>(opened.size, sizeof copy));
        closesharedblock(opened);
        releasesharedblock(name.c_str(), made);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(sharedblockroundtrip)->Arg(9)->Arg(2050);

// The other program is a second connection in this thread: it answers each post at once.
void postroundtrip(benchmark::State& state) {
    Display* other = XOpenDisplay(nullptr);
    if (other == nullptr || !connectdisplay()) {
        state.SkipWithError("no display");
        return;
    }
    uint32_t ping = registermessage("corvanebenchping");
    Window theirs = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSync(other, False);
    uint32_t answers = 0;
    windowhandle ours =
        createwindow("bench", 0, 0, 1, 1, false,
                     [&](windowhandle, uint32_t message, uint32_t, uint32_t) { answers += message == ping; });
    for (auto _ : state) {
        postmessage(theirs, ping, 1, 2);
        XEvent event;
        XNextEvent(other, &event);
        event.xclient.window = ours;
        XSendEvent(other, ours, False, NoEventMask, &event);
        XFlush(other);
        uint32_t before = answers;
        while (answers == before) {
            pumpmessageswait(1000);
        }
    }
    destroywindow(ours);
    XDestroyWindow(other, theirs);
    XCloseDisplay(other);
}
BENCHMARK(postroundtrip);

void emptypump(benchmark::State& state) {
    if (!connectdisplay()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(pumpmessages());
    }
}
BENCHMARK(emptypump);

} // namespace

BENCHMARK_MAIN();
