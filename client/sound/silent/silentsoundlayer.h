// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound layer with no output: every call is checked and answered as the layer's rules say, and
// nothing is heard. Time passes at once: a sound played without looping has ended by the next
// update3d, and a stream that does not loop ends there too, with its end callback called from
// update3d. Files are opened to see that they are there; a song must carry a tracker module's
// signature (ProTracker, Scream Tracker 3, FastTracker 2 or Impulse Tracker).
#include <memory>
#include <string>
#include <vector>

#include "client/sound/layer/channelhandles.h"
#include "client/sound/layer/soundlayer.h"

class silentsoundlayerclass final : public soundlayerclass {
  public:
    silentsoundlayerclass();
    ~silentsoundlayerclass() override;

    float getversion() override;
    bool setbuffersize(int ms) override;
    bool setminhardwarechannels(int count) override;
    bool setoutput(int output) override;
    bool init(int mixrate, int maxchannels, unsigned flags) override;
    void close() override;
    int geterror() override { return error; }

    soundsample* sampleload(int index, const char* file, unsigned mode, int length) override;
    bool samplesetminmaxdistance(soundsample* sample, float mindistance, float maxdistance) override;

    int playsound3dattrib(int channel, soundsample* sample, int frequency, int volume, int pan,
                          const float* position, const float* velocity) override;
    bool setloopmode(int channel, unsigned mode) override;
    bool setvolume(int channel, int volume) override;
    bool setfrequency(int channel, int frequency) override;
    bool setpan(int channel, int pan) override;
    bool setreserved(int channel, bool reserved) override;
    bool isplaying(int channel) override;
    bool stopsound(int channel) override;
    bool set3dattributes(int channel, const float* position, const float* velocity) override;

    void listenersetattributes(const float* position, const float* velocity, float fx, float fy, float fz,
                               float tx, float ty, float tz) override;
    void listenersetdopplerfactor(float factor) override;
    void update3d() override;

    soundstream* streamopenfile(const char* file, unsigned mode, int length) override;
    int streamplay(int channel, soundstream* stream) override;
    bool streamstop(soundstream* stream) override;
    bool streamclose(soundstream* stream) override;
    bool streamsetendcallback(soundstream* stream, streamendcallback callback, int user) override;

    soundsong* loadsong(const char* file) override;
    bool playsong(soundsong* song) override;
    bool freesong(soundsong* song) override;
    bool setmastervolume(soundsong* song, int volume) override;

  private:
    struct sample;
    struct stream;
    struct song;
    struct channelstate {
        bool playing = false;
        bool looping = false;
        stream* playingstream = nullptr;
    };

    bool fail(int code);
    int usable(int handle); // the channel of a handle, or -1 with the error set
    bool owns(const soundstream* s) const;
    bool ownssong(const soundsong* s) const;

    int error = soundnoerror;
    bool initialised = false;
    channelhandlesclass handles;
    channelstate channels[soundchannels];
    std::vector<std::unique_ptr<sample>> samples;
    std::vector<std::unique_ptr<stream>> streams;
    std::vector<std::unique_ptr<song>> songs;
};
