// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/video/videocapture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace {

// Turns pictures that arrive at uneven game times into evenly spaced frames and a matching length
// of sound. Both shown() and end() go through advance(), which pays out what is owed up to the new
// time before a new picture replaces the old one. The counts of frames and mixed samples carry
// over between calls, and a false from the sink ends the call at once.
constexpr int mixpiece = 4096; // sound frames mixed at a time

double wallseconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The buffer holds two floats per sound frame. Setting lastreport 60 s back lets the first report
// through; it reads startwall, which is declared, and so set, before it.
videocaptureclass::videocaptureclass(videosinkclass& sink, soundmixfunction mix, int fps, int samplerate,
                                     uint32_t totalms, std::ostream* progress, bool terminal)
    : sink(sink), mix(std::move(mix)), fps(fps), samplerate(samplerate), totalms(totalms), progress(progress),
      terminal(terminal), buffer(2 * mixpiece), startwall(wallseconds()), lastreport(startwall - 60) {}

// At 30 fps, advance(100) brings framecount to 3: 0, 1000 and 2000 are below 3000. Frame 3, due at
// exactly 100 ms, waits for the next picture.
bool videocaptureclass::advance(uint32_t ms) {
    ms = std::max(ms, donems);
    // Frame k is at k / fps s: those before ms show the picture of now.
    while (framecount * 1000 < uint64_t(ms) * uint64_t(fps)) {
        if (!pictured && !sink.setpicture(nullptr))
            return false;
        pictured = true;
        if (!sink.addframe())
            return false;
        ++framecount;
    }
    // Counted from the start, so no rounding adds up.
    const uint64_t target = uint64_t(ms) * uint64_t(samplerate) / 1000;
    while (mixed < target) {
        const int n = int(std::min<uint64_t>(mixpiece, target - mixed));
        mix(buffer.data(), n);
        if (!sink.addsound(buffer.data(), n))
            return false;
        mixed += uint64_t(n);
    }
    donems = ms;
    return true;
}

bool videocaptureclass::shown(uint32_t ms, const unsigned char* pixels) {
    if (!advance(ms) || !sink.setpicture(pixels))
        return false;
    pictured = true;
    report(ms, false);
    return true;
}

bool videocaptureclass::end(uint32_t ms) {
    if (!advance(ms))
        return false;
    report(ms, true);
    return true;
}

double videocaptureclass::speed() const {
    const double wall = wallseconds() - startwall;
    return wall > 0 ? donems / 1000.0 / wall : 0;
}

void videocaptureclass::report(uint32_t ms, bool last) {
    if (!progress || (ms == 0 && !last))
        return;
    const double now = wallseconds();
    if (!last && now - lastreport < (terminal ? 0.25 : 5.0))
        return;
    lastreport = now;
    const double pace = speed();
    // With 40 s of game left at a pace of 2, this gives 20 s.
    const double left = pace > 0 && totalms > ms ? (totalms - ms) / 1000.0 / pace : 0;
    char line[160];
    std::snprintf(line, sizeof line,
                  "video: %.1f s of %.1f s game time, %llu frames, %.2fx real time, %.0f s left", ms / 1000.0,
                  totalms / 1000.0, static_cast<unsigned long long>(framecount), pace, std::ceil(left));
    // The escape clears what a longer earlier line left behind.
    if (terminal)
        *progress << '\r' << line << "\033[K" << (last ? "\n" : "") << std::flush;
    else
        *progress << line << '\n' << std::flush;
}
