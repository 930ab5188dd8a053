// SPDX-License-Identifier: GPL-3.0-or-later
// corvane-tunes FOLDER: writes the game's two songs into FOLDER: "corvane.mod", a four-channel
// tracker module of lead, bass and hi-hat, and "drift.ogg", a slow Ogg Vorbis pad of four chords.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "assets/sounds/modwriter.h"

namespace {
// Amiga periods of C, D, E, F, G, A, B of the middle octave and the C above.
constexpr int periods[] = {428, 381, 339, 320, 285, 254, 226, 214};

// Samples one cycle at t = i / length, which stops short of 1, so a loop over the whole buffer
// joins without a repeated point. shape should stay within -1 to 1: the factor 100 then fits a
// signed byte.
std::vector<int8_t> waveform(int length, double (*shape)(double)) {
    std::vector<int8_t> data(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        data[static_cast<size_t>(i)] =
            static_cast<int8_t>(std::lround(100 * shape(static_cast<double>(i) / length)));
    return data;
}

std::vector<modsample> instruments() {
    modsample lead{"lead", waveform(32, [](double t) { return t < 0.5 ? 0.8 : -0.8; }), 40, 0, 32};
    // This cycle is twice as long as the lead's, so at the same period it sounds an octave lower.
    modsample bass{"bass", waveform(64, [](double t) { return std::sin(2 * std::numbers::pi * t); }), 64, 0,
                   64};
    modsample hat{"hat", {}, 24, 0, 0};
    // The fixed start value gives the same noise on every run, and unsigned overflow wraps as the
    // generator needs.
    unsigned noise = 12345;
    for (int i = 0; i < 1200; ++i) {
        noise = noise * 1103515245u + 12345u;
        // Halves the noise byte and fades it linearly: a byte of -128 gives -64 at i = 0 and -32
        // at i = 600.
        hat.data.push_back(static_cast<int8_t>(static_cast<int>((noise >> 16) & 0xff) - 128) / 2 *
                           (1200 - i) / 1200);
    }
    // The order matters: patterns() names these as samples 1, 2 and 3.
    return {lead, bass, hat};
}

std::vector<modpattern> patterns() {
    // Lead melody in scale steps, one note every four rows; -1 rests.
    const int melody[2][16] = {{0, 2, 4, 2, 5, 4, 2, -1, 3, 4, 5, 7, 6, 4, 2, -1},
                               {4, 5, 7, 5, 4, 2, 0, -1, 1, 2, 4, 2, 1, 0, 0, -1}};
    const int roots[2][4] = {{0, 3, 4, 0}, {5, 3, 4, 0}};
    std::vector<modpattern> out(2);
    for (int p = 0; p < 2; ++p) {
        modpattern& pat = out[static_cast<size_t>(p)];
        // Sixteen steps of four rows fill the 64 rows. In the first pattern step 4 holds 5, so row
        // 16 plays period 254.
        for (int step = 0; step < 16; ++step)
            if (melody[p][step] >= 0)
                pat.rows[step * 4][0] = {1, periods[melody[p][step]], 0, 0};
        // Two bass notes a bar, on rows 0, 8, 16 and so on; the doubled period drops each root by
        // an octave.
        for (int bar = 0; bar < 4; ++bar)
            for (int beat = 0; beat < 2; ++beat)
                pat.rows[bar * 16 + beat * 8][1] = {2, periods[roots[p][bar]] * 2, 0, 0};
        // Rows 2, 6, 10 and so on fall midway between the lead's notes.
        for (int row = 2; row < 64; row += 4)
            pat.rows[row][2] = {3, 214, 0, 0};
    }
    // Set once, in the pattern that plays first; the speed holds until another effect changes it.
    out[0].rows[0][3] = {0, 0, 0xf, 5}; // speed 5 ticks a row
    return out;
}

bool writefile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool writepad(const std::filesystem::path& path) {
    constexpr int rate = 44100;
    constexpr double chordseconds = 2.0;
    const double chords[4][3] = {
        {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}, {164.8, 207.7, 246.9}};
    // 8 seconds make 352800 frames, each a left and right float side by side in pcm.
    const auto frames = static_cast<size_t>(rate * chordseconds * 4);
    std::vector<float> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const int chord = static_cast<int>(t / chordseconds) % 4;
        const double within = std::fmod(t, chordseconds) / chordseconds;
        // Half a sine wave per chord: silent at both ends, so the jump to new frequencies makes no
        // click. At t = 3 the second chord is at its middle and the envelope is 1.
        const double envelope = std::sin(std::numbers::pi * within);
        double left = 0, right = 0;
        for (int n = 0; n < 3; ++n) {
            const double tone = std::sin(2 * std::numbers::pi * chords[chord][n] * t);
            // The left side favours the lowest note and the right the highest, which spreads the
            // chord. The weights add up to 1.1, so after the factor 0.25 a sample stays within
            // 0.275.
            left += tone * (n == 0 ? 0.5 : 0.3);
            right += tone * (n == 2 ? 0.5 : 0.3);
        }
        pcm[2 * i] = static_cast<float>(0.25 * envelope * left);
        pcm[2 * i + 1] = static_cast<float>(0.25 * envelope * right);
    }
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!out) {
        // With no handle to ask, a null argument fetches the error of the failed open.
        std::fprintf(stderr, "corvane-tunes: %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // This call counts frames, not floats, so the result compares directly with frames.
    const sf_count_t written = sf_writef_float(out, pcm.data(), static_cast<sf_count_t>(frames));
    sf_close(out);
    return written == static_cast<sf_count_t>(frames);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane-tunes FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up when the
    // first file fails to open.
    std::filesystem::create_directories(folder, ec);
    std::string error;
    const std::vector<uint8_t> mod = writemod("corvane", instruments(), patterns(), {0, 1, 0, 1}, error);
    // A valid module always has its headers, so empty can only mean a refusal explained in error.
    if (mod.empty()) {
        std::fprintf(stderr, "corvane-tunes: corvane.mod: %s\n", error.c_str());
        return 1;
    }
    if (!writefile(folder / "corvane.mod", mod)) {
        std::fprintf(stderr, "corvane-tunes: cannot write %s\n", (folder / "corvane.mod").c_str());
        return 1;
    }
    return writepad(folder / "drift.ogg") ? 0 : 1;
}
