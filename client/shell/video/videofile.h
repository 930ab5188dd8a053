// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A video file with sound, written by FFmpeg's libraries: VP9 and Opus in WebM (.webm), or H.264
// and AAC in MP4 (.mp4). Pictures come in as the game draws them (BGRA, bottom row first), the
// sound as left-right float pairs at the game's mixing rate; the picture is converted to 4:2:0
// BT.709 and the sound resampled to what the audio encoder takes.
//
// The file is written unnamed in the folder it will live in (or, where the file system cannot,
// under a hidden temporary name there) and gets its name only when finish has written all of it,
// replacing a file of that name at once; until then, and when anything fails or the program ends
// early, no file of that name is touched or left half-written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/shell/video/videocapture.h"

enum class videoformat { webm, mp4 };

// The format a file name asks for by its ending (".webm" or ".mp4", in any case); false otherwise.
bool videoformatof(std::string_view name, videoformat& format);

struct videosettings {
    int width = 0;          // pixels
    int height = 0;         // pixels
    int fps = 60;           // frames per second
    int samplerate = 44100; // Hz of the sound handed in
    videoformat format = videoformat::webm;
};

class videofileclass final : public videosinkclass {
  public:
    videofileclass();
    ~videofileclass() override;
    videofileclass(const videofileclass&) = delete;
    videofileclass& operator=(const videofileclass&) = delete;

    // Makes the file's encoders and its unnamed file beside name; false with error() set.
    bool open(const std::string& name, const videosettings& settings);
    // The picture of the frames to come: width x height BGRA pixels, bottom row first, or null for
    // black.
    bool setpicture(const unsigned char* bgra) override;
    // The next frame, showing the picture set last.
    bool addframe() override;
    // frames left-right pairs at the sample rate.
    bool addsound(const float* stereo, int frames) override;
    // The end of the encoders and of the file, which then gets its name; false with error() set,
    // and no file of that name is made.
    bool finish();
    // What went wrong, naming the file: "cannot write out.webm: No space left on device".
    const std::string& error() const { return message; }

    struct state;

  private:
    bool fail(const std::string& what);
    std::unique_ptr<state> s;
    std::string message;
};
