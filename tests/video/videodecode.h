// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A video file read back with FFmpeg's libraries, as a player would: its duration, the pictures
// shown at chosen times (as RGB, top row first, converted by the colour space the file names) and
// its whole sound as left-right float pairs.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct decodedvideo {
    std::string error; // empty when the file was read
    std::string videocodec, audiocodec;
    int width = 0, height = 0;
    double duration = 0;    // s, the end of the last frame or sound, whichever is later
    double videoend = 0;    // s, the end of the last frame
    int64_t framecount = 0; // frames decoded
    int samplerate = 0;
    std::vector<float> sound; // left-right pairs
    // The picture shown at each time asked for (s), width x height x 3 bytes.
    std::map<double, std::vector<unsigned char>> pictures;
};

// Reads the file; the pictures shown at the times given.
decodedvideo decodevideo(const std::string& file, const std::vector<double>& times);
