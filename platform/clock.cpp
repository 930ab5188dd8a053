// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

// Reads the monotonic clock, which setting the system's date does not move, and sleeps for a given
// time.
uint32_t tickcount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    // The cast keeps the low 32 bits, so 4294967296 ms reads as 0.
    return uint32_t(ms);
}

bool performancecounter(int64_t& counts) {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return false;
    }
    counts = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    return true;
}

bool performancefrequency(int64_t& countspersecond) {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) {
        return false;
    }
    countspersecond = 1000000000;
    return true;
}

void sleepms(uint32_t ms) {
    timespec left{time_t(ms / 1000u), long(ms % 1000u) * 1000000L};
    // An interrupted nanosleep stores the unslept time in left, so each retry sleeps only the
    // rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
