// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frame timing: each pass of the main loop measures the milliseconds since the previous pass, keeps
// the frames-per-second figure and advances the simulation by that time in steps of 1 to 200 ms.
// No time is ever dropped: a long pause is caught up in 200 ms steps before the next frame.
#include <cstdint>

// The machine's time as the frame timing reads it: a fine counter with its frequency where one
// exists, else a millisecond tick. The platform's clock backs it in the client; scriptedclockclass
// is its twin for replays and tests.
class clocksourceclass {
  public:
    virtual ~clocksourceclass() = default;
    // False when there is no fine counter.
    virtual bool performancefrequency(int64_t& countspersecond) = 0;
    virtual bool performancecounter(int64_t& counts) = 0;
    // Milliseconds, wrapping after about 49.7 days.
    virtual uint32_t tickcount() = 0;
};

// A clock that reads what it is told: a millisecond tick, or a counter with a frequency when one is
// given.
class scriptedclockclass final : public clocksourceclass {
  public:
    bool performancefrequency(int64_t& countspersecond) override;
    bool performancecounter(int64_t& counts) override;
    uint32_t tickcount() override { return milliseconds; }

    uint32_t milliseconds = 0;
    // Counts per second of the scripted counter; 0: no counter.
    int64_t frequency = 0;
    int64_t counts = 0;
};

// What the frame timing advances: one simulation step of 1 to 200 ms.
class simulationclass {
  public:
    virtual ~simulationclass() = default;
    virtual void simulationstep(unsigned ms) = 0;
};

// Cuts a pass's elapsed milliseconds into simulation steps of at most 200 ms, the remainder last,
// and hands each to step in order; nothing for 0.
template <typename Step> void cutintosteps(unsigned elapsed, Step step) {
    while (elapsed > 200) {
        elapsed -= 200;
        step(200u);
    }
    if (elapsed != 0)
        step(elapsed);
}

// The application object's timing record. All times are unsigned 32-bit milliseconds and all
// differences are taken in unsigned 32-bit arithmetic, so they stay right across the clock's wrap.
class frametimingclass {
  public:
    // Looks for the fine counter once, as the application object does when it starts.
    frametimingclass(clocksourceclass& clock, simulationclass& simulation);

    // Once per pass of the main loop.
    void periodicstep();
    // The counting half of drawing a frame; the frame itself is drawn by the display.
    void countframe() { framecount += 1; }
    // The clock in milliseconds: the counter's time when there is a counter, else the tick.
    uint32_t readclock();

    uint32_t lasttime = 0;
    // ms since the previous pass
    uint32_t elapsed = 0;
    // counts per second of the fine counter, above 0 whenever hasperformancecounter is true
    int64_t frequency = 0;
    bool hasperformancecounter = false;
    // time of the last frames-per-second figure
    uint32_t fpstime = 0;
    // frames drawn since then
    uint32_t framecount = 0;
    bool firstframe = true;
    // the last frames-per-second figure as decimal text; "0" until the first figure exists
    char fpstext[12] = "0";

  private:
    clocksourceclass& clock;
    simulationclass& simulation;
};
