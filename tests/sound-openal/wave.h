// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OpenAL Soft's wave output for tests: every process writes what it plays to a file of its own,
// in real time, and the tests read it back and measure it.
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "client/sound/openal/openalsoundlayer.h"
#include "tests/sound/datafolder.h"

// Interleaved stereo as the wave output wrote it.
struct recording {
    int rate = 0;
    std::vector<float> frames; // left, right, left, right, ...

    size_t count() const { return frames.size() / 2; }
    size_t at(double seconds) const {
        return std::min(count(), static_cast<size_t>(std::max(0.0, seconds) * rate));
    }
    // Root mean square of channel 0 (left), 1 (right) or 2 (both) from a to b seconds.
    double rms(double a, double b, int channel = 2) const {
        double sum = 0;
        size_t n = 0;
        for (size_t i = at(a); i < at(b); ++i, ++n) {
            const double v = channel == 2 ? (frames[2 * i] + frames[2 * i + 1]) / 2
                                          : frames[2 * i + static_cast<size_t>(channel)];
            sum += v * v;
        }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
    }
    // The frequency of the strongest tone between lo and hi Hz from a to b seconds (1 Hz steps).
    double dominant(double a, double b, double lo, double hi) const {
        const size_t first = at(a), last = at(b);
        double best = 0, bestpower = -1;
        for (double f = lo; f <= hi; f += 1) {
            double re = 0, im = 0;
            const double w = 2 * std::numbers::pi * f / rate;
            for (size_t i = first; i < last; ++i) {
                const double v = frames[2 * i] + frames[2 * i + 1];
                re += v * std::cos(w * static_cast<double>(i));
                im += v * std::sin(w * static_cast<double>(i));
            }
            if (re * re + im * im > bestpower) {
                bestpower = re * re + im * im;
                best = f;
            }
        }
        return best;
    }
    // The amplitude of the strongest tone between lo and hi Hz (0.25 Hz steps) from a to b seconds,
    // in the mean of both channels: a sine of amplitude A in both gives A.
    double amplitude(double a, double b, double lo, double hi) const {
        const size_t first = at(a), last = at(b);
        double best = 0;
        for (double f = lo; f <= hi; f += 0.25) {
            double re = 0, im = 0;
            const double w = 2 * std::numbers::pi * f / rate;
            for (size_t i = first; i < last; ++i) {
                const double v = (frames[2 * i] + frames[2 * i + 1]) / 2;
                re += v * std::cos(w * static_cast<double>(i - first));
                im += v * std::sin(w * static_cast<double>(i - first));
            }
            best = std::max(best, 2 * std::sqrt(re * re + im * im) / static_cast<double>(last - first));
        }
        return best;
    }
    // The largest magnitude of any sample in either channel.
    double peak() const {
        double top = 0;
        for (float v : frames)
            top = std::max(top, static_cast<double>(std::fabs(v)));
        return top;
    }
};

// A mono sine file of amplitude level: seconds of frequency at rate, then silence seconds of quiet.
inline void writetone(const std::string& path, double frequency, double seconds, int rate = 22050,
                      double silence = 0, double level = 0.5) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr) << path;
    const auto tone = static_cast<size_t>(seconds * rate), quiet = static_cast<size_t>(silence * rate);
    std::vector<float> pcm(tone + quiet, 0.0f);
    for (size_t i = 0; i < tone; ++i)
        pcm[i] = static_cast<float>(
            level * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    sf_writef_float(out, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(out);
}

class wavetest : public datafoldertest {
  protected:
    wavetest() {
        // OpenAL Soft reads its settings once, at its first use in the process.
        static const std::string file = [] {
            const std::string dir = "/tmp/corvane-wave-" + std::to_string(getpid());
            std::filesystem::create_directories(dir);
            std::ofstream(dir + "/alsoft.conf")
                << "[general]\nfrequency=44100\n[wave]\nfile=" << dir << "/out.wav\n";
            setenv("ALSOFT_DRIVERS", "wave", 1);
            setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
            static const std::string folder = dir;
            std::atexit([] { std::filesystem::remove_all(folder); });
            return dir + "/out.wav";
        }();
        output = file;
    }
    ~wavetest() override { std::filesystem::remove(output); }

    // Seconds since the layer started, which is where the file starts.
    double now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    void markstart() { started = std::chrono::steady_clock::now(); }
    // Waits until t seconds after the start.
    void until(double t) const {
        while (now() < t)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    recording finish() {
        layer.close();
        recording r;
        SF_INFO info = {};
        SNDFILE* in = sf_open(output.c_str(), SFM_READ, &info);
        EXPECT_NE(in, nullptr) << output;
        if (!in)
            return r;
        EXPECT_EQ(info.channels, 2);
        r.rate = info.samplerate;
        r.frames.resize(static_cast<size_t>(info.frames * info.channels));
        sf_readf_float(in, r.frames.data(), info.frames);
        sf_close(in);
        return r;
    }

    std::string output;
    openalsoundlayerclass layer;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};
