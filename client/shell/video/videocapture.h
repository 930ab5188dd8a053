// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A replayed game turned into the frames and the sound of a video, on the game's own clock.
//
// The screen shows a picture from the swap that puts it there until the next swap; the game's clock
// (ms since the replay began) at a swap is the time of that pass. So each video frame at time t
// (frame k at k / fps seconds) shows the last picture swapped at or before t, however uneven the
// passes are, and the sound is mixed up to each swap before the pass makes its sound calls, so
// picture and sound stay in step whatever the speed of the encoding.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

// Where the frames and the sound go (the video file, or a test's record).
class videosinkclass {
  public:
    virtual ~videosinkclass() = default;
    // The picture of the frames to come (null for black); false on a failure.
    virtual bool setpicture(const unsigned char* pixels) = 0;
    virtual bool addframe() = 0;
    virtual bool addsound(const float* stereo, int frames) = 0;
};

// Mixes the next frames of the game's sound as left-right float pairs.
using soundmixfunction = std::function<void(float* stereo, int frames)>;

class videocaptureclass {
  public:
    // totalms: the game time of the whole recording, for the progress line; progress may be null;
    // terminal: the progress line is rewritten in place, else a line every few seconds.
    videocaptureclass(videosinkclass& sink, soundmixfunction mix, int fps, int samplerate, uint32_t totalms,
                      std::ostream* progress, bool terminal);
    // The picture about to be shown at the game's time ms: the frames and the sound before ms go
    // first. False when the sink failed.
    bool shown(uint32_t ms, const unsigned char* pixels);
    // The end of the game at ms: the frames and the sound up to it.
    bool end(uint32_t ms);

    uint64_t frames() const { return framecount; }
    // Game seconds per wall second since the start.
    double speed() const;

  private:
    bool advance(uint32_t ms);
    void report(uint32_t ms, bool last);

    videosinkclass& sink;
    soundmixfunction mix;
    int fps;
    int samplerate;
    uint32_t totalms;
    std::ostream* progress;
    bool terminal;
    bool pictured = false;
    uint64_t framecount = 0;
    uint64_t mixed = 0;
    uint32_t donems = 0;
    std::vector<float> buffer;
    double startwall = 0;
    double lastreport = 0;
};
