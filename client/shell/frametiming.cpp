// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/frametiming.h"

#include <cstdio>

bool scriptedclockclass::performancefrequency(int64_t& countspersecond) {
    if (frequency <= 0)
        return false;
    countspersecond = frequency;
    return true;
}

bool scriptedclockclass::performancecounter(int64_t& counts_) {
    if (frequency <= 0)
        return false;
    counts_ = counts;
    return true;
}

frametimingclass::frametimingclass(clocksourceclass& clock_, simulationclass& simulation_)
    : clock(clock_), simulation(simulation_) {
    // A frequency of 0 would divide the counter by zero, so such a counter counts as none.
    int64_t countspersecond = 0;
    hasperformancecounter = clock.performancefrequency(countspersecond) && countspersecond > 0;
    if (hasperformancecounter)
        frequency = countspersecond;
}

uint32_t frametimingclass::readclock() {
    int64_t counts = 0;
    if (hasperformancecounter && clock.performancecounter(counts)) {
        // Through 64 bits first: the counter's milliseconds outgrow 32 bits after 49.7 days, and
        // the wrap has to be the modular one the tick has.
        long double ms = static_cast<long double>(counts) / (static_cast<long double>(frequency) * 0.001L);
        return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(ms)));
    }
    return clock.tickcount();
}

void frametimingclass::periodicstep() {
    // Read the clock.
    uint32_t now = readclock();

    // The first pass runs one step of 1 ms.
    if (firstframe) {
        lasttime = now;
        elapsed = 1;
        fpstime = now;
        framecount = 0;
        std::snprintf(fpstext, sizeof fpstext, "0");
        firstframe = false;
    } else {
        // Two passes in the same millisecond run nothing.
        elapsed = now - lasttime;
        lasttime = now;
        if (elapsed == 0)
            return;
    }

    // The figure counts the frames of the last period of just over a second. The time since the
    // last figure is measured as a difference, so the figure keeps being refreshed across the
    // clock's wrap.
    if (now - fpstime > 1000) {
        std::snprintf(fpstext, sizeof fpstext, "%u", static_cast<unsigned>(framecount));
        framecount = 0;
        fpstime = now;
    }

    // A pass that read the same millisecond returned above, so elapsed is at least 1 here.
    cutintosteps(elapsed, [this](unsigned ms) { simulation.simulationstep(ms); });
}
