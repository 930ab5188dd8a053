// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A replay made into a video file (CorvaneClient --play FILE --video OUT): the game draws on a
// hidden window of the recording's screen size and mixes its sound through the loopback device,
// and before each swap the picture is read from the back buffer and handed, with the game's clock,
// to the capture, which writes the frames and the sound to the file.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/shell/video/videocapture.h"
#include "client/shell/video/videofile.h"
#include "client/shell/video/videoworker.h"

class openalsoundlayerclass;
class clocksourceclass;

// The screen size a recording's settings line names ("screen 1024x768 sound ..."); false when it
// names none.
bool recordingscreen(std::string_view settings, int& width, int& height);

// Whether OpenAL Soft has the loopback device the video's sound is mixed on.
bool loopbackavailable();

// The frame rates --fps takes.
inline constexpr int lowestfps = 1;
inline constexpr int highestfps = 240;

class videooutputclass {
  public:
    // The file name's ending picks the format; false with error set when it names no known format
    // or the file cannot be made. totalms: the recording's game time, for the progress line.
    bool open(const std::string& name, int fps, int width, int height, uint32_t totalms,
              std::ostream& progress, bool terminal, std::string& error);
    // The game's mix and its clock (a replay's: ms since it began), from the game's start on.
    void attach(openalsoundlayerclass& layer, clocksourceclass& clock);
    // Called before each swap: the picture in the back buffer is shown from now. A failure (a full
    // disc) asks the game to end.
    void shown();
    // After the game: the file finished and named when the game ran to its end, dropped when it
    // was interrupted or a write failed. Returns the exit code: 0 written, 1 not written, 130
    // interrupted.
    int end(bool interrupted, std::ostream& out, std::ostream& err);

    int width = 0;
    int height = 0;

  private:
    std::string name;
    videofileclass file;
    std::unique_ptr<videoworkerclass> worker; // encodes into file while the game draws
    std::unique_ptr<videocaptureclass> capture;
    openalsoundlayerclass* layer = nullptr;
    clocksourceclass* clock = nullptr;
    std::vector<unsigned char> pixels;
    bool failed = false;
};
