// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound layer the game plays through: 64 mixing channels of samples placed in 3-D around one
// listener, file streams with an end-of-stream notice, and tracker-module songs. The game's sound
// classes take a layer as a collaborator; the backends are the OpenAL one (openal/) and the
// silent one (silent/), which keeps every rule below and plays nothing.
//
// Calls and values:
// - Channels: 64, numbered 0 to 63. Playing on anychannel (-1) takes the lowest free channel that
//   is not reserved; the handle it returns carries the channel and a serial number, so a handle
//   kept after its sound ended does not reach the next sound on that channel (calls with a stale
//   handle fail with soundinvalidparam and change nothing). A plain number 0 to 63 names the
//   channel itself. -1 is returned when nothing could play (soundnochannel or the handle's error).
// - Playing: a sound that ends by itself is seen as ended (and its channel free) from the next
//   update3d on.
// - Reserved: a reserved channel is never taken by anychannel, playing or not, until unreserved.
// - Frequency: the playback rate in Hz against the sample's own rate (a 22050 Hz sample played at
//   11025 sounds an octave lower and lasts twice as long); ownfrequency (-1) plays it as recorded.
// - Volume: 0 (silent) to 255 (full); values outside are clamped: below 0 is silent, above 255 full.
// - Pan: 0 left, 128 centre, 255 right, -1 leaves it as recorded; placed sounds ignore it.
// - Loop mode: loopnormal repeats the sound until it is stopped, loopoff plays it once.
// - Placement: positions in world units, velocities in the same units per second as handed on,
//   left-handed (x right, y ahead, z into the screen). A placed sound is full loud within its
//   sample's minimum distance and falls as minimum / distance out to its maximum distance, beyond
//   which it stays. Distances are per sample; the defaults are 1 and 1e9. Placements and the
//   listener take effect at update3d, once per world step, and so do sounds started since the last
//   one, which begin at their placed position.
// - Doppler: shifts by (c - vlistener·d) / (c - vsource·d) with c = 340, d the unit vector from
//   source to listener and each velocity times the Doppler factor; velocities are limited to a third
//   of c over the factor, so no shift goes beyond an octave either way.
// - Streams play a file from disk on one channel; at their end (unless looping) the end callback is
//   called once, from the layer's own thread (OpenAL) or from update3d (silent). The callback may
//   call the layer, also to open and play the next stream.
// - Songs (tracker modules) play beside the 64 channels, looping, at their master volume 0 to 256.
// - Errors: a failing call returns false, -1 or null and sets the code geterror returns (the last
//   error; successful calls leave it). sounderrortext gives its text.
// - Output: setoutput(nooutput) before init makes every later call work as usual with nothing
//   heard. close ends everything; every handle is then gone.
#include <functional>

inline constexpr int soundchannels = 64;
inline constexpr int anychannel = -1;
inline constexpr int ownfrequency = -1;
inline constexpr int unpanned = -1;

// Mode bits of sampleload and streamopenfile; other bits are accepted and mean nothing here (the
// file's own sample format is always kept).
inline constexpr unsigned loopoff = 0x0001;
inline constexpr unsigned loopnormal = 0x0002; // wins over loopoff when both are given
inline constexpr unsigned placedmode = 0x1000; // a 3-D sample: mixed to mono and placed
inline constexpr unsigned unplacedmode = 0x2000;
// Asked for by the game's streams and kept for it, but the file's own format always plays.
inline constexpr unsigned eightbitsmode = 0x0008;
inline constexpr unsigned monomode = 0x0020;

// Outputs of setoutput.
inline constexpr int nooutput = 0;
inline constexpr int deviceoutput = 1; // the system's default device; the start value

// Error codes of geterror.
enum sounderror {
    soundnoerror = 0,
    soundbusy = 1, // a call that must come before init
    soundnotinit = 2,
    soundinitfailed = 3, // the output device could not be opened
    soundoutputinuse = 4,
    soundplayfailed = 5,
    soundnofeatures = 6,
    soundcooperative = 7,
    soundcreatebuffer = 8,
    soundfilenotfound = 9,
    soundfileformat = 10,
    soundfileerror = 11,
    soundmemory = 12,
    soundversion = 13,
    soundinvalidparam = 14,
    soundnoeax = 15,
    soundnoeax2 = 16,
    soundnochannel = 17,
    soundrecording = 18,
    soundcodec = 19,
};

// The text of an error code; "Unknown error" for any other value.
const char* sounderrortext(int code);

// Handles: each backend derives its own records from these; null is a failed load.
struct soundsample {
    virtual ~soundsample() = default;
};
struct soundstream {
    virtual ~soundstream() = default;
};
struct soundsong {
    virtual ~soundsong() = default;
};

// The end of a stream: the stream, no buffer (null), length 0 and the user value given with it.
// Its result is not used.
using streamendcallback = std::function<bool(soundstream* stream, void* buffer, int length, int user)>;

class soundlayerclass {
  public:
    virtual ~soundlayerclass() = default;

    // Start-up, in this order: the version, the buffer and channel wishes, the output, init.
    virtual float getversion() = 0;
    virtual bool setbuffersize(int ms) = 0;
    virtual bool setminhardwarechannels(int count) = 0;
    virtual bool setoutput(int output) = 0;
    // mixrate in Hz; maxchannels up to 64; flags: none are known.
    virtual bool init(int mixrate, int maxchannels, unsigned flags) = 0;
    virtual void close() = 0;
    virtual int geterror() = 0;

    // index: -1 (any free slot; the only value taken); length: 0 for a file.
    virtual soundsample* sampleload(int index, const char* file, unsigned mode, int length) = 0;
    virtual bool samplesetminmaxdistance(soundsample* sample, float mindistance, float maxdistance) = 0;

    // position and velocity: three floats each, or null to keep the channel's.
    virtual int playsound3dattrib(int channel, soundsample* sample, int frequency, int volume, int pan,
                                  const float* position, const float* velocity) = 0;
    virtual bool setloopmode(int channel, unsigned mode) = 0;
    virtual bool setvolume(int channel, int volume) = 0;
    virtual bool setfrequency(int channel, int frequency) = 0;
    virtual bool setpan(int channel, int pan) = 0;
    virtual bool setreserved(int channel, bool reserved) = 0;
    virtual bool isplaying(int channel) = 0;
    virtual bool stopsound(int channel) = 0;
    virtual bool set3dattributes(int channel, const float* position, const float* velocity) = 0;

    // forward (fx, fy, fz) and up (tx, ty, tz) orient the listener.
    virtual void listenersetattributes(const float* position, const float* velocity, float fx, float fy,
                                       float fz, float tx, float ty, float tz) = 0;
    virtual void listenersetdopplerfactor(float factor) = 0;
    virtual void update3d() = 0;

    // length: 0 for a file.
    virtual soundstream* streamopenfile(const char* file, unsigned mode, int length) = 0;
    virtual int streamplay(int channel, soundstream* stream) = 0;
    virtual bool streamstop(soundstream* stream) = 0;
    virtual bool streamclose(soundstream* stream) = 0;
    virtual bool streamsetendcallback(soundstream* stream, streamendcallback callback, int user) = 0;

    virtual soundsong* loadsong(const char* file) = 0;
    virtual bool playsong(soundsong* song) = 0;
    virtual bool freesong(soundsong* song) = 0;
    virtual bool setmastervolume(soundsong* song, int volume) = 0;
};
