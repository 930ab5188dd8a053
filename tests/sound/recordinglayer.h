// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sound layer that answers as the silent one does and writes down every call with its values,
// naming samples and streams by their files; its version and the start's success can be set.
#include <map>
#include <string>
#include <vector>

#include "tests/sound/datafolder.h"

#include "client/sound/silent/silentsoundlayer.h"

// Turns the calls it gets into lines of text and lets a silent layer inside it do the work, so
// code under test gets real answers while a test compares the lines. Where a line shows a result,
// as for loads and plays, the inner call runs first and is logged afterwards; most other calls are
// logged first. Handles are shown by the file they were opened from, which the load and open calls
// enter in a map. A test clears the list itself when it wants only later calls.
class recordinglayerclass final : public soundlayerclass {
  public:
    float version = 3.3f;
    bool devicefails = false; // init fails (no device) until the silent output is chosen
    std::vector<std::string> calls;

    std::string name(const void* handle) const {
        auto it = names.find(handle);
        // Null is answered before the map is used, as sampleload can leave an entry under null. A
        // handle that was never entered shows as a question mark.
        return handle == nullptr ? "null" : it == names.end() ? "?" : it->second;
    }
    // The calls that begin with prefix, in order.
    std::vector<std::string> only(const std::string& prefix) const {
        // Only matches at the very start of a line count, so "play" finds "play -1 ..." but also
        // "playsong ...".
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }

    // The comma runs the log first and then gives the value after it; the other one-line methods
    // below work the same way.
    float getversion() override { return log("getversion"), version; }
    bool setbuffersize(int ms) override { return log("setbuffersize " + n(ms)), inner.setbuffersize(ms); }
    bool setminhardwarechannels(int c) override {
        return log("setminhardwarechannels " + n(c)), inner.setminhardwarechannels(c);
    }
    bool setoutput(int output) override {
        log("setoutput " + n(output));
        // Follows the latest choice, so choosing another output afterwards makes init fail again
        // while devicefails is set.
        silentchosen = output == nooutput;
        return inner.setoutput(output);
    }
    bool init(int rate, int channels, unsigned flags) override {
        log("init " + n(rate) + " " + n(channels) + " " + n(static_cast<int>(flags)));
        // Fails without reaching the inner layer, which therefore stays unstarted until an init is
        // let through.
        if (devicefails && !silentchosen) {
            failure = soundinitfailed;
            return false;
        }
        return inner.init(rate, channels, flags);
    }
    void close() override { log("close"), inner.close(); }
    // A failure recorded by init goes before the error of the inner layer.
    int geterror() override { return failure ? failure : inner.geterror(); }

    soundsample* sampleload(int index, const char* file, unsigned mode, int length) override {
        // Loaded before logging, because the line ends with whether it worked.
        soundsample* s = inner.sampleload(index, file, mode, length);
        log("sampleload " + n(index) + " " + file + " " + n(static_cast<int>(mode)) + " " + n(length) +
            " -> " + (s ? "ok" : "null"));
        names[s] = file;
        return s;
    }
    bool samplesetminmaxdistance(soundsample* s, float mn, float mx) override {
        return log("distance " + name(s) + " " + f(mn) + " " + f(mx)),
               inner.samplesetminmaxdistance(s, mn, mx);
    }
    int playsound3dattrib(int channel, soundsample* s, int frequency, int volume, int pan, const float* p,
                          const float* v) override {
        // Played first, since the line ends with the channel that was given, while the number
        // after "play" is the one asked for. The tests read the channel back from the end of the
        // line.
        const int c = inner.playsound3dattrib(channel, s, frequency, volume, pan, p, v);
        log("play " + n(channel) + " " + name(s) + " " + n(frequency) + " " + n(volume) + " " + n(pan) + " " +
            vec(p) + " " + vec(v) + " -> " + n(c));
        return c;
    }
    bool setloopmode(int c, unsigned mode) override {
        return log("setloopmode " + n(c) + " " + n(static_cast<int>(mode))), inner.setloopmode(c, mode);
    }
    bool setvolume(int c, int volume) override {
        return log("setvolume " + n(c) + " " + n(volume)), inner.setvolume(c, volume);
    }
    bool setfrequency(int c, int frequency) override {
        return log("setfrequency " + n(c) + " " + n(frequency)), inner.setfrequency(c, frequency);
    }
    bool setpan(int c, int pan) override {
        return log("setpan " + n(c) + " " + n(pan)), inner.setpan(c, pan);
    }
    bool setreserved(int c, bool r) override {
        // The flag is written as a number, so reserving shows as 1 and releasing as 0.
        return log("setreserved " + n(c) + " " + n(r)), inner.setreserved(c, r);
    }
    // Not logged, so asking about a channel never adds a line to the lists the tests compare.
    bool isplaying(int c) override { return inner.isplaying(c); }
    bool stopsound(int c) override { return log("stopsound " + n(c)), inner.stopsound(c); }
    bool set3dattributes(int c, const float* p, const float* v) override {
        return log("place " + n(c) + " " + vec(p) + " " + vec(v)), inner.set3dattributes(c, p, v);
    }
    void listenersetattributes(const float* p, const float* v, float fx, float fy, float fz, float tx,
                               float ty, float tz) override {
        const float forward[] = {fx, fy, fz}, up[] = {tx, ty, tz};
        // Only recorded: the inner layer is not told of the listener, nor of the doppler factor
        // below.
        log("listener " + vec(p) + " " + vec(v) + " " + vec(forward) + " " + vec(up));
    }
    void listenersetdopplerfactor(float factor) override { log("doppler " + f(factor)); }
    // Logged before the inner update runs, so calls made by callbacks during it come after this
    // line.
    void update3d() override { log("update3d"), inner.update3d(); }

    soundstream* streamopenfile(const char* file, unsigned mode, int length) override {
        soundstream* s = inner.streamopenfile(file, mode, length);
        log(std::string("streamopen ") + file + " " + n(static_cast<int>(mode)) + " -> " +
            (s ? "ok" : "null"));
        // A failed open enters nothing, so the map gains no entry under null here.
        if (s)
            names[s] = file;
        return s;
    }
    int streamplay(int c, soundstream* s) override {
        const int r = inner.streamplay(c, s);
        return log("streamplay " + n(c) + " " + name(s)), r;
    }
    bool streamstop(soundstream* s) override { return log("streamstop " + name(s)), inner.streamstop(s); }
    // Closing leaves the name in the map; if a later open returns the same address, its own file
    // replaces the old one.
    bool streamclose(soundstream* s) override { return log("streamclose " + name(s)), inner.streamclose(s); }
    bool streamsetendcallback(soundstream* s, streamendcallback cb, int user) override {
        // The callback is moved on to the inner layer, so that layer is the one that calls it; the
        // line shows only the stream and the user number.
        return log("streamcallback " + name(s) + " " + n(user)),
               inner.streamsetendcallback(s, std::move(cb), user);
    }
    soundsong* loadsong(const char* file) override {
        soundsong* s = inner.loadsong(file);
        log(std::string("loadsong ") + file + " -> " + (s ? "ok" : "null"));
        if (s)
            names[s] = file;
        return s;
    }
    bool playsong(soundsong* s) override { return log("playsong " + name(s)), inner.playsong(s); }
    bool freesong(soundsong* s) override { return log("freesong " + name(s)), inner.freesong(s); }
    bool setmastervolume(soundsong* s, int volume) override {
        return log("mastervolume " + name(s) + " " + n(volume)), inner.setmastervolume(s, volume);
    }

  private:
    void log(const std::string& c) { calls.push_back(c); }
    static std::string n(int v) { return std::to_string(v); }
    static std::string f(float v) {
        char b[32];
        // The %g form drops trailing zeros, so 3.0 is written as 3 and a place reads (3,-2,1). It
        // keeps six significant digits, which fits easily in the 32 bytes.
        std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
        return b;
    }
    static std::string vec(const float* p) {
        // A pointer that is not null must lead to three floats. Null is written as a word, which
        // tells a sound without a place from one at (0,0,0).
        return p ? "(" + f(p[0]) + "," + f(p[1]) + "," + f(p[2]) + ")" : "null";
    }

    silentsoundlayerclass inner;
    bool silentchosen = false;
    int failure = 0;
    // Keyed by address for samples, streams and songs alike, which is why one name() serves all
    // three.
    std::map<const void*, std::string> names;
};
