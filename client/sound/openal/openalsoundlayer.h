// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound layer on OpenAL Soft: samples read by libsndfile into OpenAL buffers, the 64 channels
// as 64 OpenAL sources, streams and songs fed into queued buffers by a feeder thread of the layer's
// own (which also calls the end callbacks of streams), songs rendered by libopenmpt at the mixing
// rate. After setoutput(nooutput) the silent layer answers every call instead.
//
// World to OpenAL: positions and velocities are handed on with z negated (OpenAL is right-handed),
// so with forward (0, 0, 1) and up (0, 1, 0) world +x is heard on the right. Distance: the inverse
// distance model, clamped, rolloff 1, with each sample's minimum and maximum distance as the
// reference and maximum distance. The whole mix plays at headroom times the volumes asked for, all
// in proportion: a battle's engines, shots and song together reach several times full scale, and
// what still gets past is held by OpenAL Soft's output limiter. Doppler: OpenAL's own shift with
// the speed of sound 340 and the given factor. Every call may come from any thread; all are
// serialised by one lock, and callbacks run outside it. Closing a stream from another thread waits
// for end callbacks under way, so once streamclose returns no callback of that stream runs.
//
// The loopback mix (a video of a game): OpenAL Soft's loopback device (ALC_SOFT_loopback) in place
// of the sound card, 32-bit float stereo at the mixing rate. Nothing is heard and nothing moves on
// by the wall's clock: the caller's render takes the next stretch of the mix, and the streams and
// songs are fed, and the end callbacks called, inside render on the caller's thread, so the mix
// follows the caller's clock exactly however fast or slow it runs.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "client/sound/layer/channelhandles.h"
#include "client/sound/layer/soundlayer.h"
#include "client/sound/silent/silentsoundlayer.h"

class openalsoundlayerclass final : public soundlayerclass {
  public:
    static constexpr float headroom = 0.2f; // -14 dB

    openalsoundlayerclass();
    ~openalsoundlayerclass() override;
    openalsoundlayerclass(const openalsoundlayerclass&) = delete;
    openalsoundlayerclass& operator=(const openalsoundlayerclass&) = delete;

    float getversion() override;
    bool setbuffersize(int ms) override;
    bool setminhardwarechannels(int count) override;
    bool setoutput(int output) override;
    bool init(int mixrate, int maxchannels, unsigned flags) override;
    void close() override;
    int geterror() override;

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

    // Mixes through the loopback device from init on; before init only. False, and the layer stays
    // as it was, when OpenAL Soft has no loopback device.
    bool useloopback();
    // The next frames of the loopback mix, as left-right pairs of floats (-1 to 1) into out. Zeros
    // when the layer does not mix through the loopback device (or has not started).
    void render(float* out, int frames);

    struct sample;
    struct stream;
    struct song;
    struct channelstate;

  private:
    bool fail(int code);
    int usable(int handle);
    bool busy(int channel) const;
    void detachstream(int channel);
    void stopchannel(int channel);
    bool owns(const soundstream* s) const;
    bool ownssong(const soundsong* s) const;
    // A stream that has ended, with the callback to tell.
    struct endnotice {
        stream* s;
        streamendcallback callback;
        int user;
    };
    void feeding();
    // One round of the feeder: refills the queues of streams and songs and collects the ended
    // streams, whose callbacks the caller runs without the lock.
    void feedlocked(std::vector<endnotice>& ended);
    void callback(std::unique_lock<std::mutex>& lock, std::vector<endnotice>& ended);
    void closelocked();

    std::unique_ptr<silentsoundlayerclass> silent;
    mutable std::mutex guard;
    std::condition_variable wake;
    std::condition_variable calledback; // the feeder's end callbacks of one round have returned
    std::thread feeder;
    bool stopping = false;
    bool callingback = false;       // the feeder (or render) runs end callbacks outside the lock
    std::thread::id callbackthread; // the thread running them

    void* device = nullptr;  // ALCdevice
    void* context = nullptr; // ALCcontext
    bool initialised = false;
    bool loopback = false;
    void* renderfunction = nullptr; // alcRenderSamplesSOFT
    int error = soundnoerror;
    int mixrate = 44100;
    float dopplerfactor = 1;
    bool listenerdirty = false;
    float listener[12] = {}; // position, velocity, forward, up as given
    channelhandlesclass handles;
    std::unique_ptr<channelstate[]> channels;
    std::vector<std::unique_ptr<sample>> samples;
    std::vector<std::unique_ptr<stream>> streams;
    std::vector<std::unique_ptr<song>> songs;
};
