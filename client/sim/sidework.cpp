// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/sidework.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace {
// Both threads wait for each other only for the few microseconds a job or a step's remainder
// lasts: spinning that long is cheaper than a sleep and a wake-up. Past it they sleep.
constexpr int spins = 4000;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Returns once value differs from seen: spinning first, then sleeping on it.
void waitchange(const std::atomic<uint32_t>& value, uint32_t seen) {
    for (int i = 0; i < spins; ++i) {
        if (value.load(std::memory_order_acquire) != seen)
            return;
        relax();
    }
    while (value.load(std::memory_order_acquire) == seen)
        value.wait(seen, std::memory_order_acquire);
}
} // namespace

sideworkclass::sideworkclass(bool threaded) {
    setthreaded(threaded);
}

sideworkclass::~sideworkclass() {
    setthreaded(false);
}

unsigned sideworkclass::cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(CPU_COUNT(&set));
}

void sideworkclass::setthreaded(bool wanted) {
    if (wanted == threaded())
        return;
    if (started.load() != finished.load()) {
        std::fprintf(stderr, "sideworkclass: the side thread was changed while a job ran\n");
        std::abort();
    }
    if (wanted) {
        stopping.store(false);
        try {
            worker = std::thread([this] { serve(); });
        } catch (const std::system_error& failure) {
            // The side thread only helps: without it every job runs on the main thread.
            std::fprintf(stderr, "sideworkclass: no side thread (%s); the world steps on one thread\n",
                         failure.what());
        }
        return;
    }
    stopping.store(true);
    started.fetch_add(1, std::memory_order_release);
    started.notify_one();
    worker.join();
    finished.store(started.load());
}

void sideworkclass::start(std::function<void()> next) {
    if (started.load(std::memory_order_relaxed) != finished.load(std::memory_order_acquire)) {
        std::fprintf(stderr, "sideworkclass: a job was started before the last one finished\n");
        std::abort();
    }
    if (!threaded()) {
        next();
        return;
    }
    job = std::move(next);
    started.fetch_add(1, std::memory_order_release);
    started.notify_one();
}

void sideworkclass::finish() {
    const uint32_t target = started.load(std::memory_order_relaxed);
    uint32_t seen = finished.load(std::memory_order_acquire);
    while (seen != target) {
        waitchange(finished, seen);
        seen = finished.load(std::memory_order_acquire);
    }
}

void sideworkclass::serve() {
    uint32_t seen = finished.load(std::memory_order_acquire);
    for (;;) {
        waitchange(started, seen);
        seen = started.load(std::memory_order_acquire);
        if (stopping.load())
            return;
        job();
        job = nullptr;
        finished.store(seen, std::memory_order_release);
        finished.notify_one();
    }
}

void sideprogressclass::waitpast(uint32_t i) const {
    // A side thread that lost its core gets it back sooner when this one gives its own up.
    for (int n = 0; done.load(std::memory_order_acquire) <= i; ++n) {
        if (n < spins)
            relax();
        else
            std::this_thread::yield();
    }
}
