// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sound/openal/openalsoundlayer.h"

#include "client/sound/layer/soundfile.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

namespace {
// Plays samples, streamed files and tracker modules through OpenAL, with one source for each of
// the 64 channels and one more for each song. Calls change the channel state under guard;
// placements and newly started samples wait there until update3d sends them on, while streams and
// songs start at once. A feeder thread, started by init and joined by close, refills the queued
// buffers of streams and songs and reports the streams that ran out. When no output is chosen, a
// silent layer takes over the playing calls, so setoutput has to come before init.
constexpr float speedofsound = 340;
// Four buffers of 4096 frames are 16384 frames, about 372 ms at 44100 Hz. The feeder can be late
// by nearly that much before a stream or song runs dry, and it looks every 10 ms.
constexpr int streambuffers = 4;
constexpr int streamframes = 4096; // about 93 ms a buffer at 44100 Hz
constexpr auto feedinterval = std::chrono::milliseconds(10);

// exit() (the box of an unreadable texture, a lost display) runs OpenAL Soft's own teardown while
// a layer's device is open and its feeder thread still calls into the library, which then can
// abort on a lock it has destroyed. Every layer still open at exit is closed first.
std::mutex openlayersguard;
std::vector<openalsoundlayerclass*>& openlayers() {
    // The list is allocated and never freed, so it still exists when the exit handler and late
    // destructors use it, whatever the order in which statics are destroyed.
    static auto* layers = new std::vector<openalsoundlayerclass*>;
    return *layers;
}

// Works on a copy because close calls forgetopen, which locks the same mutex and erases from the
// list. Holding the lock or walking the list itself here would deadlock or invalidate the loop.
void closeopenlayers() {
    std::vector<openalsoundlayerclass*> open;
    {
        std::lock_guard lock(openlayersguard);
        open = openlayers();
    }
    for (openalsoundlayerclass* layer : open)
        layer->close();
}

void rememberopen(openalsoundlayerclass* layer) {
    std::lock_guard lock(openlayersguard);
    // The static registers the handler once, at the first layer opened. Exit handlers run in
    // reverse order of registration, so it comes before those that were registered while the
    // device was being opened.
    static const bool installed = std::atexit(closeopenlayers) == 0;
    (void)installed;
    openlayers().push_back(layer);
}

void forgetopen(openalsoundlayerclass* layer) {
    std::lock_guard lock(openlayersguard);
    std::erase(openlayers(), layer);
}

// top is the full volume of the scale in use: 255 for channels, 256 for songs.
int clampvolume(int volume, int top) {
    return std::clamp(volume, 0, top);
}

// A velocity limited so that no Doppler shift exceeds an octave; zero for a missing factor.
void limitvelocity(const float* in, float* out, float factor) {
    // At factor 1 the limit is 340 / 3, about 113.3. With source and listener closing in on each
    // other at that speed the shift is (340 + 113.3) / (340 - 113.3) = 2, exactly an octave.
    const float limit = factor > 0 ? speedofsound / (3 * factor) : 0;
    const float length = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    // A limit of 0 makes the scale 0 for a moving object, and testing length first keeps a resting
    // one from dividing by zero. The direction is kept, only the speed shrinks.
    const float scale = length > limit && length > 0 ? limit / length : 1;
    for (int i = 0; i < 3; ++i)
        out[i] = in[i] * scale;
}

ALenum formatof(int channels) {
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

// Where a pan value puts an unplaced sound, on a circle of radius 1 around the listener.
void panposition(ALuint source, int pan) {
    if (pan < 0) {
        alSource3f(source, AL_POSITION, 0, 0, 0);
        return;
    }
    // Pan 128 gives x = 0 and z = -1, straight ahead; pan 0 gives x = -1 and z = 0, fully left;
    // pan 255 gives x = 127/128, almost fully right. The max keeps a rounding error from reaching
    // the square root as a negative number.
    const float x = (std::clamp(pan, 0, 255) - 128) / 128.0f;
    alSource3f(source, AL_POSITION, x, 0, -std::sqrt(std::max(0.0f, 1 - x * x)));
}
} // namespace

// A sample decoded whole into one OpenAL buffer, with the settings playsound3dattrib copies to the
// source at each start. Changing the distances here therefore reaches a sound only when it is next
// played.
struct openalsoundlayerclass::sample final : soundsample {
    ALuint buffer = 0;
    int rate = 44100;
    bool placed = false;
    bool looping = false;
    float mindistance = 1, maxdistance = 1e9f;
    ~sample() override {
        if (buffer)
            alDeleteBuffers(1, &buffer);
    }
};

// A file decoded piece by piece into a ring of four buffers. While it plays, channel and the
// channel's playingstream point at each other; streamplay sets both and detachstream clears both.
struct openalsoundlayerclass::stream final : soundstream {
    std::unique_ptr<datafileclass> source; // the open file, closed after file
    SNDFILE* file = nullptr;
    SF_INFO info = {};
    bool looping = false;
    int channel = -1; // index of the channel it plays on; -1 when stopped
    bool atend = false;
    ALuint buffers[streambuffers] = {};
    streamendcallback callback;
    int user = 0;
    // The first buffer name tells whether the four were made. Their queue has to be released
    // before this runs, since OpenAL does not delete a buffer that a source still uses.
    ~stream() override {
        if (buffers[0])
            alDeleteBuffers(streambuffers, buffers);
        if (file)
            sf_close(file);
    }
    // Decodes the next piece into buffer; false at the end of a stream that does not loop.
    bool fill(ALuint buffer) {
        std::vector<short> pcm(static_cast<size_t>(streamframes * info.channels));
        sf_count_t got = sf_readf_short(file, pcm.data(), streamframes);
        // A looping stream starts again only when a read brings nothing, so a short last piece is
        // still played in full. A file without a single frame fails the second read too and ends
        // instead of looping for ever.
        if (got <= 0 && looping) {
            sf_seek(file, 0, SEEK_SET);
            got = sf_readf_short(file, pcm.data(), streamframes);
        }
        if (got <= 0)
            return false;
        alBufferData(buffer, formatof(info.channels), pcm.data(),
                     static_cast<ALsizei>(got * info.channels * static_cast<sf_count_t>(sizeof(short))),
                     info.samplerate);
        return true;
    }
};

// A module with a source of its own, apart from the 64 channels, so songs never compete with
// sounds for a free channel.
struct openalsoundlayerclass::song final : soundsong {
    std::unique_ptr<openmpt::module> module;
    ALuint source = 0;
    ALuint buffers[streambuffers] = {};
    bool playing = false;
    int rate = 44100;
    // Stopping the source and taking off its buffers comes first, because buffers still queued
    // could not be deleted.
    ~song() override {
        if (source) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
        if (buffers[0])
            alDeleteBuffers(streambuffers, buffers);
    }
    // Renders 4096 stereo frames at the mixing rate. The buffer is full length on every call, so
    // the feeder can queue it again without asking whether the song has ended.
    void fill(ALuint buffer) {
        std::vector<int16_t> pcm(static_cast<size_t>(streamframes * 2));
        const size_t got = module->read_interleaved_stereo(rate, streamframes, pcm.data());
        // A song that has ended (it should loop for ever) keeps its queue alive with silence.
        if (got < static_cast<size_t>(streamframes))
            std::fill(pcm.begin() + static_cast<std::ptrdiff_t>(got * 2), pcm.end(), int16_t{0});
        alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate);
    }
};

// What a channel is doing and what its source was last told. A sample goes from pending to
// sounding in update3d and back to neither when it ends or is stopped; a stream uses playingstream
// instead of these two flags.
struct openalsoundlayerclass::channelstate {
    ALuint source = 0;
    bool pending = false;     // started; begins at the next update3d
    bool sounding = false;    // playing as the last update3d saw it (or started since)
    bool waited = false;      // a pending sound without a position has waited one update3d for it
    bool hasposition = false; // given a position since it started
    bool placed = false;
    bool dirty = false; // a placement waits for update3d
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float rate = 44100; // the sample's or stream's own rate
    float pitch = 1;    // as handed to the source last
    float gain = 1;
    float applied[6] = {0, 0, 0, 0, 0, 0}; // position and limited velocity as handed on last
    stream* playingstream = nullptr;
};

openalsoundlayerclass::openalsoundlayerclass() : channels(new channelstate[soundchannels]) {}

openalsoundlayerclass::~openalsoundlayerclass() {
    close();
}

bool openalsoundlayerclass::fail(int code) {
    error = code;
    return false;
}

// Call with guard held: it reads the handle table and may set error.
int openalsoundlayerclass::usable(int handle) {
    return handles.usable(handle, initialised, error);
}

// Any of three things occupies a channel: a sample waiting to begin, a sample heard, or a stream.
// The busy bit in handles must be brought up to date whenever one of them changes, as findfree
// looks only there.
bool openalsoundlayerclass::busy(int c) const {
    const channelstate& ch = channels[c];
    return ch.pending || ch.sounding || ch.playingstream;
}

// Unlinks a stream from its channel and leaves the stream open for another streamplay. Both
// directions of the link are cleared before the busy bit is worked out again, otherwise the
// channel would still count as taken.
void openalsoundlayerclass::detachstream(int c) {
    channelstate& ch = channels[c];
    if (!ch.playingstream)
        return;
    alSourceStop(ch.source);
    // Setting buffer 0 empties the whole queue, which frees the stream's buffers to be refilled or
    // deleted.
    alSourcei(ch.source, AL_BUFFER, 0);
    ch.playingstream->channel = -1;
    ch.playingstream = nullptr;
    handles.setbusy(c, busy(c));
}

// Leaves the channel free but its serial as it was, so the handle of the stopped sound goes on
// naming the channel until another sound opens it.
void openalsoundlayerclass::stopchannel(int c) {
    detachstream(c);
    channelstate& ch = channels[c];
    alSourceStop(ch.source);
    ch.pending = false;
    ch.sounding = false;
    handles.setbusy(c, false);
}

// Compares addresses without looking into the record, so a pointer to a closed stream can be asked
// about. The casts from soundstream to stream rely on this test having passed.
bool openalsoundlayerclass::owns(const soundstream* s) const {
    return holds(streams, s);
}

bool openalsoundlayerclass::ownssong(const soundsong* s) const {
    return holds(songs, s);
}

float openalsoundlayerclass::getversion() {
    return 3.3f;
}

bool openalsoundlayerclass::setbuffersize(int ms) {
    if (silent)
        return silent->setbuffersize(ms);
    std::lock_guard lock(guard);
    if (initialised)
        return fail(soundbusy);
    // Streams keep about 370 ms queued whatever is asked; the wish is checked and kept for no use.
    return ms > 0 || fail(soundinvalidparam);
}

bool openalsoundlayerclass::setminhardwarechannels(int count) {
    if (silent)
        return silent->setminhardwarechannels(count);
    std::lock_guard lock(guard);
    if (initialised)
        return fail(soundbusy);
    return count >= 0 || fail(soundinvalidparam);
}

bool openalsoundlayerclass::setoutput(int output) {
    std::lock_guard lock(guard);
    if (initialised)
        return fail(soundbusy);
    // A silent layer already in use is asked first, and its refusal is passed on, before it can be
    // replaced or dropped.
    if (silent && !silent->setoutput(output))
        return fail(silent->geterror());
    if (output == nooutput) {
        if (!silent)
            silent = std::make_unique<silentsoundlayerclass>();
        return true;
    }
    if (output == deviceoutput) {
        // Without the silent layer the methods go on to OpenAL again.
        silent.reset();
        return true;
    }
    return fail(soundinvalidparam);
}

bool openalsoundlayerclass::init(int rate, int maxchannels, unsigned flags) {
    if (silent)
        return silent->init(rate, maxchannels, flags);
    std::lock_guard lock(guard);
    if (initialised)
        return fail(soundbusy);
    // maxchannels is only checked: all 64 sources are made whatever smaller number is given.
    if (rate <= 0 || maxchannels <= 0 || maxchannels > soundchannels)
        return fail(soundinvalidparam);
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev)
        return fail(soundinitfailed);
    // The limiter holds the mixed output back from clipping when many channels are loud at once.
    const ALCint attributes[] = {ALC_FREQUENCY, rate, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    ALCcontext* ctx = alcCreateContext(dev, attributes);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx)
            alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return fail(soundinitfailed);
    }
    device = dev;
    context = ctx;
    mixrate = rate;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListenerf(AL_GAIN, headroom);
    alSpeedOfSound(speedofsound);
    alDopplerFactor(dopplerfactor);
    const ALfloat orientation[] = {0, 0, -1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    for (int c = 0; c < soundchannels; ++c) {
        channels[c] = channelstate{};
        alGenSources(1, &channels[c].source);
    }
    // One check covers all the set-up calls since the context became current. closelocked can
    // already undo them, as it goes by context and not by initialised.
    if (alGetError() != AL_NO_ERROR) {
        closelocked();
        return fail(soundcreatebuffer);
    }
    initialised = true;
    // Must be false before the thread starts, or a layer opened again after a close would have a
    // feeder that ends at once. The new thread then waits for guard until init returns.
    stopping = false;
    try {
        feeder = std::thread([this] { feeding(); });
    } catch (const std::system_error&) {
        // Streams and songs play only while the feeder fills them.
        closelocked();
        return fail(soundinitfailed);
    }
    rememberopen(this);
    return true;
}

// Can be called again, and is called by the destructor: without a running feeder and a context
// there is nothing left to do. The order is fixed, with the feeder gone before any source or
// buffer is deleted.
void openalsoundlayerclass::close() {
    if (silent) {
        silent->close();
        return;
    }
    {
        std::lock_guard lock(guard);
        // Set under the lock so that the feeder cannot test the flag, miss the change and then
        // sleep through the wake-up.
        stopping = true;
    }
    wake.notify_all();
    // Joined without holding guard, because the feeder needs the lock to leave its wait and end.
    if (feeder.joinable())
        feeder.join();
    forgetopen(this);
    std::lock_guard lock(guard);
    closelocked();
}

// Needs guard held and no feeder running. The channel sources go first, then the songs, streams
// and samples whose buffers they used, and the context last, since deleting OpenAL objects needs
// it current.
void openalsoundlayerclass::closelocked() {
    if (!context)
        return;
    for (int c = 0; c < soundchannels; ++c) {
        stopchannel(c);
        alSourcei(channels[c].source, AL_BUFFER, 0);
        alDeleteSources(1, &channels[c].source);
        channels[c] = channelstate{};
    }
    songs.clear();
    streams.clear();
    samples.clear();
    // A fresh table also forgets which channels were reserved.
    handles = channelhandlesclass{};
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context));
    alcCloseDevice(static_cast<ALCdevice*>(device));
    context = nullptr;
    device = nullptr;
    initialised = false;
}

int openalsoundlayerclass::geterror() {
    if (silent)
        return silent->geterror();
    std::lock_guard lock(guard);
    return error;
}

// Checks the file, decodes it whole to 16 bits, mixes it down if it is to be placed, and hands it
// to one buffer. The record is added to samples only after all of that worked, so a failure on the
// way frees what was made.
soundsample* openalsoundlayerclass::sampleload(int index, const char* file, unsigned mode, int length) {
    if (silent)
        return silent->sampleload(index, file, mode, length);
    std::lock_guard lock(guard);
    if (!initialised)
        return fail(soundnotinit), nullptr;
    if (index != -1 || !file)
        return fail(soundinvalidparam), nullptr;
    std::unique_ptr<datafileclass> source;
    if (const int code = opensoundfile(file, maxsamplefile, source))
        return fail(code), nullptr;
    SF_INFO info = {};
    // SF_FALSE leaves the descriptor to source, which closes it when the function returns;
    // sf_close alone does not.
    SNDFILE* in = sf_open_fd(source->handle(), SFM_READ, &info, SF_FALSE);
    if (!in)
        return fail(soundfileformat), nullptr;
    // Tested before memory is taken, as the header can claim any length. The largest case let
    // through is 28,800,000 stereo frames, 115,200,000 bytes of samples.
    if (info.channels < 1 || info.channels > 2 || info.frames <= 0 || info.frames > maxsampleframes) {
        sf_close(in);
        return fail(soundfileformat), nullptr;
    }
    std::vector<short> pcm(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_short(in, pcm.data(), info.frames);
    sf_close(in);
    if (got <= 0)
        return fail(soundfileerror), nullptr;
    // A file shorter than its header says is kept as far as it could be read.
    pcm.resize(static_cast<size_t>(got * info.channels));
    int channelcount = info.channels;
    // OpenAL places mono sources only, so a placed stereo sample is mixed down.
    const bool placed = (mode & placedmode) != 0;
    if (placed && channelcount == 2) {
        // Mixing in place works because frame i is written at or before the pair 2i and 2i + 1 it
        // is read from. The sum is an int, so 30000 and 20000 give 25000 without overflow.
        for (size_t i = 0; i < static_cast<size_t>(got); ++i)
            pcm[i] = static_cast<short>((pcm[2 * i] + pcm[2 * i + 1]) / 2);
        pcm.resize(static_cast<size_t>(got));
        channelcount = 1;
    }
    auto s = std::make_unique<sample>();
    // Clears an error left by an earlier call, which would otherwise be taken for a failure of
    // this one.
    alGetError();
    alGenBuffers(1, &s->buffer);
    alBufferData(s->buffer, formatof(channelcount), pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(short)), info.samplerate);
    if (alGetError() != AL_NO_ERROR)
        return fail(soundmemory), nullptr;
    s->rate = info.samplerate;
    s->placed = placed;
    s->looping = (mode & loopnormal) != 0;
    // The vector holds pointers, so the address returned stays the same while the vector grows.
    samples.push_back(std::move(s));
    return samples.back().get();
}

bool openalsoundlayerclass::samplesetminmaxdistance(soundsample* s, float mindistance, float maxdistance) {
    if (silent)
        return silent->samplesetminmaxdistance(s, mindistance, maxdistance);
    std::lock_guard lock(guard);
    // Written as negated comparisons so that a NaN distance is refused as well.
    if (!s || !(mindistance > 0) || !(maxdistance >= mindistance))
        return fail(soundinvalidparam);
    auto* sm = static_cast<sample*>(s);
    sm->mindistance = mindistance;
    sm->maxdistance = maxdistance;
    return true;
}

// Prepares the channel's source completely but does not start it: the sound is marked pending and
// begins in update3d, after its position has been sent. Everything a former sound may have left on
// the source is set again here.
int openalsoundlayerclass::playsound3dattrib(int channel, soundsample* s, int frequency, int volume, int pan,
                                             const float* position, const float* velocity) {
    if (silent)
        return silent->playsound3dattrib(channel, s, frequency, volume, pan, position, velocity);
    std::lock_guard lock(guard);
    if (!initialised)
        return fail(soundnotinit), -1;
    if (!s)
        return fail(soundinvalidparam), -1;
    const int c = channel == anychannel ? handles.findfree() : handles.channel(channel);
    if (c < 0)
        return fail(channel == anychannel ? soundnochannel : soundinvalidparam), -1;
    stopchannel(c);
    auto* sm = static_cast<sample*>(s);
    channelstate& ch = channels[c];
    const ALuint src = ch.source;
    alSourcei(src, AL_BUFFER, static_cast<ALint>(sm->buffer));
    alSourcei(src, AL_LOOPING, sm->looping ? AL_TRUE : AL_FALSE);
    ch.rate = static_cast<float>(sm->rate);
    // A 22050 Hz sample at frequency 11025 gets pitch 0.5. Frequencies below 1, other than
    // ownfrequency, count as 1 Hz, because OpenAL needs a pitch above zero.
    ch.pitch = frequency == ownfrequency ? 1.0f : std::max(frequency, 1) / ch.rate;
    ch.gain = clampvolume(volume, 255) / 255.0f;
    alSourcef(src, AL_PITCH, ch.pitch);
    alSourcef(src, AL_GAIN, ch.gain);
    ch.placed = sm->placed;
    // NaN equals nothing, itself included, so the comparisons in update3d find a difference and
    // send both position and velocity.
    std::fill(std::begin(ch.applied), std::end(ch.applied), std::nanf("")); // sent anew at update3d
    ch.hasposition = position != nullptr;
    ch.waited = false;
    if (sm->placed) {
        alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(src, AL_REFERENCE_DISTANCE, sm->mindistance);
        alSourcef(src, AL_MAX_DISTANCE, sm->maxdistance);
        alSourcef(src, AL_ROLLOFF_FACTOR, 1);
        if (position)
            ch.position[0] = position[0], ch.position[1] = position[1], ch.position[2] = position[2];
        if (velocity)
            ch.velocity[0] = velocity[0], ch.velocity[1] = velocity[1], ch.velocity[2] = velocity[2];
        ch.dirty = true;
    } else {
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0);
        alSource3f(src, AL_VELOCITY, 0, 0, 0);
        panposition(src, pan);
    }
    ch.pending = true;
    handles.setbusy(c, true);
    // Only now does the handle of the channel's previous sound become stale.
    return handles.open(c);
}

bool openalsoundlayerclass::setloopmode(int handle, unsigned mode) {
    if (silent)
        return silent->setloopmode(handle, mode);
    std::lock_guard lock(guard);
    const int c = usable(handle);
    if (c < 0)
        return false;
    // A stream's source holds a queue of pieces, and looping it there would repeat the queue and
    // not the file. The flag is kept in the stream, where fill reads it.
    if (!channels[c].playingstream)
        alSourcei(channels[c].source, AL_LOOPING, (mode & loopnormal) ? AL_TRUE : AL_FALSE);
    else
        channels[c].playingstream->looping = (mode & loopnormal) != 0;
    return true;
}

bool openalsoundlayerclass::setvolume(int handle, int volume) {
    if (silent)
        return silent->setvolume(handle, volume);
    std::lock_guard lock(guard);
    const int c = usable(handle);
    if (c < 0)
        return false;
    // Every source change costs the mixer a reread of the source, so unchanged values are not sent.
    const float gain = clampvolume(volume, 255) / 255.0f;
    if (gain != channels[c].gain)
        alSourcef(channels[c].source, AL_GAIN, gain);
    channels[c].gain = gain;
    return true;
}

bool openalsoundlayerclass::setfrequency(int handle, int frequency) {
    if (silent)
        return silent->setfrequency(handle, frequency);
    std::lock_guard lock(guard);
    const int c = usable(handle);
    if (c < 0)
        return false;
    // The rate is that of the sample or stream now on the channel, so the same frequency gives a
    // different pitch for files of different rates.
    const float pitch = frequency == ownfrequency ? 1.0f : std::max(frequency, 1) / channels[c].rate;
    if (pitch != channels[c].pitch)
        alSourcef(channels[c].source, AL_PITCH, pitch);
    channels[c].pitch = pitch;
    return true;
}

bool openalsoundlayerclass::setpan(int handle, int pan) {
    if (silent)
        return silent->setpan(handle, pan);
    std::lock_guard lock(guard);
    const int c = usable(handle);
    if (c < 0)
        return false;
    // For a placed sound the call succeeds and changes nothing, since a pan position would
    // overwrite its place in the world.
    if (!channels[c].placed)
        panposition(channels[c].source, pan);
    return true;
}

bool openalsoundlayerclass::setreserved(int handle, bool reserved) {
    if (silent)
        return silent->setreserved(handle, reserved);
    std::lock_guard lock(guard);
    const int c = usable(handle);
    if (c < 0)
        return false;
    handles.setreserved(c, reserved);
    return true;
}

bool openalsoundlayerclass::isplaying(int handle) {
    if (silent)
        return silent->isplaying(handle);
    std::lock_guard lock(guard);
    const int c = usable(handle);
    // A sound still waiting for update3d counts as playing. A stale handle gives false and also
    // sets soundinvalidparam.
    return c >= 0 && busy(c);
}

bool openalsoundlayerclass::stopsound(int handle) {
    if (silent)
        return silent->stopsound(handle);
    std::lock_guard lock(guard);
    const int c = usable(handle);
    if (c < 0)
        return false;
    stopchannel(c);
    return true;
}

bool openalsoundlayerclass::set3dattributes(int handle, const float* position, const float* velocity) {
    if (silent)
        return silent->set3dattributes(handle, position, velocity);
    std::lock_guard lock(guard);
    const int c = usable(handle);
    if (c < 0)
        return false;
    channelstate& ch = channels[c];
    if (position) {
        std::copy(position, position + 3, ch.position);
        ch.hasposition = true;
    }
    if (velocity)
        std::copy(velocity, velocity + 3, ch.velocity);
    // Only noted here; several moves between two steps cost the source one change, with the last
    // values.
    ch.dirty = true;
    return true;
}

void openalsoundlayerclass::listenersetattributes(const float* position, const float* velocity, float fx,
                                                  float fy, float fz, float tx, float ty, float tz) {
    if (silent)
        return silent->listenersetattributes(position, velocity, fx, fy, fz, tx, ty, tz);
    std::lock_guard lock(guard);
    // listener holds twelve floats: position at 0, velocity at 3, forward at 6 and up at 9. A null
    // position or velocity keeps the former one, while the orientation is replaced at each call.
    if (position)
        std::copy(position, position + 3, listener);
    if (velocity)
        std::copy(velocity, velocity + 3, listener + 3);
    const float orientation[] = {fx, fy, fz, tx, ty, tz};
    std::copy(std::begin(orientation), std::end(orientation), listener + 6);
    listenerdirty = true;
}

void openalsoundlayerclass::listenersetdopplerfactor(float factor) {
    if (silent)
        return silent->listenersetdopplerfactor(factor);
    std::lock_guard lock(guard);
    dopplerfactor = std::max(factor, 0.0f);
    // Before init there is no context to tell; the factor is kept and init hands it over.
    if (initialised)
        alDopplerFactor(dopplerfactor);
    // Every velocity is limited anew by the new factor.
    listenerdirty = true;
    for (int c = 0; c < soundchannels; ++c)
        channels[c].dirty = channels[c].placed;
}

// Sends the waiting placements, starts the waiting sounds and then frees the channels of those
// that ended. A source is placed before it is started, so a sound is never first heard at the
// place of the channel's previous one.
void openalsoundlayerclass::update3d() {
    if (silent)
        return silent->update3d();
    std::lock_guard lock(guard);
    if (!initialised)
        return;
    float v[3];
    if (listenerdirty) {
        // The world is left-handed and OpenAL right-handed, so z changes sign in each position,
        // velocity and direction sent. A point 5 into the screen becomes z = -5.
        alListener3f(AL_POSITION, listener[0], listener[1], -listener[2]);
        limitvelocity(listener + 3, v, dopplerfactor);
        alListener3f(AL_VELOCITY, v[0], v[1], -v[2]);
        const ALfloat orientation[] = {listener[6], listener[7],  -listener[8],
                                       listener[9], listener[10], -listener[11]};
        alListenerfv(AL_ORIENTATION, orientation);
        listenerdirty = false;
    }
    for (int c = 0; c < soundchannels; ++c) {
        channelstate& ch = channels[c];
        if (ch.dirty && ch.placed) {
            limitvelocity(ch.velocity, v, dopplerfactor);
            const float now[6] = {ch.position[0], ch.position[1], -ch.position[2], v[0], v[1], -v[2]};
            // A ship at rest with a constant velocity costs no source change, even if its owner
            // places it at each step.
            if (!std::equal(now, now + 3, ch.applied))
                alSource3f(ch.source, AL_POSITION, now[0], now[1], now[2]);
            if (!std::equal(now + 3, now + 6, ch.applied + 3))
                alSource3f(ch.source, AL_VELOCITY, now[3], now[4], now[5]);
            std::copy(now, now + 6, ch.applied);
        }
        ch.dirty = false;
        if (!ch.pending)
            continue;
        // A placed sound started without a position waits one step for its owner to place it.
        if (ch.placed && !ch.hasposition && !ch.waited) {
            // At the second update3d the sound starts whether or not a position has come, so it
            // cannot hold its channel waiting for ever.
            ch.waited = true;
            continue;
        }
        ch.pending = false;
        ch.sounding = true;
        alSourcePlay(ch.source);
    }
    // Sounds that ended by themselves free their channels here, once a step, rather than at
    // every call that asks.
    for (int c = 0; c < soundchannels; ++c) {
        channelstate& ch = channels[c];
        // Streams are left out because a source that has stopped may only have run dry; the feeder
        // decides when a stream has ended.
        if (!ch.sounding || ch.pending || ch.playingstream)
            continue;
        ALint state = AL_STOPPED;
        alGetSourcei(ch.source, AL_SOURCE_STATE, &state);
        ch.sounding = state == AL_PLAYING;
        handles.setbusy(c, busy(c));
    }
}

// Opens the file and makes its buffers but decodes nothing yet. Of the mode bits only loopnormal
// is read.
soundstream* openalsoundlayerclass::streamopenfile(const char* file, unsigned mode, int length) {
    if (silent)
        return silent->streamopenfile(file, mode, length);
    std::lock_guard lock(guard);
    if (!initialised)
        return fail(soundnotinit), nullptr;
    auto s = std::make_unique<stream>();
    if (const int code = opensoundfile(file, maxstreamfile, s->source))
        return fail(code), nullptr;
    s->file = sf_open_fd(s->source->handle(), SFM_READ, &s->info, SF_FALSE);
    if (!s->file)
        return fail(soundfileformat), nullptr;
    if (s->info.channels < 1 || s->info.channels > 2)
        return fail(soundfileformat), nullptr;
    s->looping = (mode & loopnormal) != 0;
    alGetError();
    alGenBuffers(streambuffers, s->buffers);
    if (alGetError() != AL_NO_ERROR) {
        // Tells the destructor that there are no buffers to delete.
        s->buffers[0] = 0;
        return fail(soundcreatebuffer), nullptr;
    }
    streams.push_back(std::move(s));
    return streams.back().get();
}

// Rewinds the stream, fills its queue and starts it at once, without waiting for update3d. A
// stream has one set of buffers and so plays on one channel at a time.
int openalsoundlayerclass::streamplay(int channel, soundstream* st) {
    if (silent)
        return silent->streamplay(channel, st);
    std::lock_guard lock(guard);
    if (!initialised)
        return fail(soundnotinit), -1;
    if (!owns(st))
        return fail(soundinvalidparam), -1;
    auto* s = static_cast<stream*>(st);
    // Stopped before the search, so the stream's old channel can be found free again. If no
    // channel is found, the stream stays stopped.
    if (s->channel >= 0)
        stopchannel(s->channel);
    const int c = channel == anychannel ? handles.findfree() : handles.channel(channel);
    if (c < 0)
        return fail(channel == anychannel ? soundnochannel : soundinvalidparam), -1;
    stopchannel(c);
    channelstate& ch = channels[c];
    const ALuint src = ch.source;
    // A source that still has a sample's buffer attached would not accept a queue.
    alSourcei(src, AL_BUFFER, 0);
    alSourcei(src, AL_LOOPING, AL_FALSE);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(src, AL_ROLLOFF_FACTOR, 0);
    alSource3f(src, AL_VELOCITY, 0, 0, 0);
    panposition(src, unpanned);
    alSourcef(src, AL_PITCH, 1);
    alSourcef(src, AL_GAIN, 1);
    ch.pitch = 1;
    ch.gain = 1;
    ch.placed = false;
    std::fill(std::begin(ch.applied), std::end(ch.applied), std::nanf(""));
    ch.rate = static_cast<float>(s->info.samplerate);
    sf_seek(s->file, 0, SEEK_SET);
    s->atend = false;
    int queued = 0;
    for (ALuint buffer : s->buffers) {
        if (!s->fill(buffer))
            break;
        alSourceQueueBuffers(src, 1, &buffer);
        ++queued;
    }
    // A file of 10000 frames fills three buffers with 4096, 4096 and 1808 frames and fails at the
    // fourth, so the end is known already. An empty file queues nothing, and the feeder reports
    // its end on its next round.
    s->atend = queued < streambuffers;
    ch.playingstream = s;
    s->channel = c;
    handles.setbusy(c, true);
    alSourcePlay(src);
    wake.notify_all();
    return handles.open(c);
}

bool openalsoundlayerclass::streamstop(soundstream* st) {
    if (silent)
        return silent->streamstop(st);
    std::lock_guard lock(guard);
    if (!owns(st))
        return fail(soundinvalidparam);
    auto* s = static_cast<stream*>(st);
    // The feeder passes over a stream without a channel, so stopping one this way gives no end
    // notice.
    if (s->channel >= 0)
        stopchannel(s->channel);
    return true;
}

// After a successful return from outside the feeder's thread, no end callback is still running, so
// what the callback refers to may be destroyed.
bool openalsoundlayerclass::streamclose(soundstream* st) {
    if (silent)
        return silent->streamclose(st);
    std::unique_lock lock(guard);
    // The owner of a callback may be going away after this; a callback may close its own stream.
    if (std::this_thread::get_id() != feeder.get_id())
        calledback.wait(lock, [&] { return !callingback; });
    // Asked only after the wait, because the lock was free meanwhile and a callback may have
    // closed this very stream.
    if (!owns(st))
        return fail(soundinvalidparam);
    auto* s = static_cast<stream*>(st);
    if (s->channel >= 0)
        stopchannel(s->channel);
    std::erase_if(streams, [&](const auto& p) { return p.get() == s; });
    return true;
}

bool openalsoundlayerclass::streamsetendcallback(soundstream* st, streamendcallback callback, int user) {
    if (silent)
        return silent->streamsetendcallback(st, std::move(callback), user);
    std::lock_guard lock(guard);
    if (!owns(st))
        return fail(soundinvalidparam);
    auto* s = static_cast<stream*>(st);
    // The feeder copies the callback when the stream ends, so a change made later holds from the
    // next end on.
    s->callback = std::move(callback);
    s->user = user;
    return true;
}

// Probes the head of the file, reads the rest and probes again before the module is built. The
// caller can try a file that fails here as a stream.
soundsong* openalsoundlayerclass::loadsong(const char* file) {
    if (silent)
        return silent->loadsong(file);
    std::lock_guard lock(guard);
    if (!initialised)
        return fail(soundnotinit), nullptr;
    std::unique_ptr<datafileclass> in;
    if (const int code = opensoundfile(file, maxmodulefile, in))
        return fail(code), nullptr;
    // The head first: a file that is no module is read no further.
    std::vector<char> data(std::min<uint64_t>(in->size(), openmpt::probe_file_header_get_recommended_size()));
    // Only a clear failure counts at this point, as the head alone may not be enough to decide.
    // With the whole file read, the second probe has to succeed.
    if (data.empty() || in->read(data.data(), data.size()) != static_cast<int64_t>(data.size()) ||
        openmpt::probe_file_header(openmpt::probe_file_header_flags_default2,
                                   reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                                   in->size()) == openmpt::probe_file_header_result_failure)
        return fail(soundfileformat), nullptr;
    const size_t head = data.size();
    data.resize(in->size());
    if (in->read(data.data() + head, data.size() - head) != static_cast<int64_t>(data.size() - head) ||
        openmpt::probe_file_header(openmpt::probe_file_header_flags_default2,
                                   reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                                   in->size()) != openmpt::probe_file_header_result_success)
        return fail(soundfileformat), nullptr;
    auto s = std::make_unique<song>();
    try {
        // Takes the loader's messages, which libopenmpt would otherwise write to the standard log.
        std::ostringstream log;
        s->module = std::make_unique<openmpt::module>(data.data(), data.data() + data.size(), log);
    } catch (const std::exception&) {
        return fail(soundfileformat), nullptr;
    }
    // -1 repeats the module without end.
    s->module->set_repeat_count(-1);
    s->rate = mixrate;
    alGetError();
    alGenSources(1, &s->source);
    alGenBuffers(streambuffers, s->buffers);
    if (alGetError() != AL_NO_ERROR)
        return fail(soundcreatebuffer), nullptr;
    alSourcei(s->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s->source, AL_ROLLOFF_FACTOR, 0);
    alSource3f(s->source, AL_POSITION, 0, 0, 0);
    songs.push_back(std::move(s));
    return songs.back().get();
}

bool openalsoundlayerclass::playsong(soundsong* sg) {
    if (silent)
        return silent->playsong(sg);
    std::lock_guard lock(guard);
    if (!ownssong(sg))
        return fail(soundinvalidparam);
    auto* s = static_cast<song*>(sg);
    // The queue is emptied before refilling, since a buffer cannot be given new data while it is
    // queued. Playing a song that is already playing therefore starts it again from its first
    // order and row.
    alSourceStop(s->source);
    alSourcei(s->source, AL_BUFFER, 0);
    s->module->set_position_order_row(0, 0);
    for (ALuint buffer : s->buffers) {
        s->fill(buffer);
        alSourceQueueBuffers(s->source, 1, &buffer);
    }
    alSourcePlay(s->source);
    s->playing = true;
    return true;
}

bool openalsoundlayerclass::freesong(soundsong* sg) {
    if (silent)
        return silent->freesong(sg);
    std::lock_guard lock(guard);
    if (!ownssong(sg))
        return fail(soundinvalidparam);
    // The song's destructor stops its source. The feeder cannot be in the middle of filling it,
    // because it works under the same lock.
    std::erase_if(songs, [&](const auto& p) { return p.get() == sg; });
    return true;
}

bool openalsoundlayerclass::setmastervolume(soundsong* sg, int volume) {
    if (silent)
        return silent->setmastervolume(sg, volume);
    std::lock_guard lock(guard);
    if (!ownssong(sg))
        return fail(soundinvalidparam);
    // Full volume is 256 here, so 128 gives a gain of 0.5.
    alSourcef(static_cast<song*>(sg)->source, AL_GAIN, clampvolume(volume, 256) / 256.0f);
    return true;
}

// The feeder thread's loop. It holds guard during a round and gives it up only while waiting and
// while calling back, so the other methods see streams and songs either before or after a refill.
void openalsoundlayerclass::feeding() {
    // Copies of what the callback needs, because the stream may be closed or given another
    // callback once the lock is released.
    struct endnotice {
        stream* s;
        streamendcallback callback;
        int user;
    };
    std::unique_lock lock(guard);
    while (!stopping) {
        // The wait ends early when streamplay or close wakes it; a wake-up without a cause only
        // costs one round with little to do.
        wake.wait_for(lock, feedinterval);
        if (stopping)
            break;
        std::vector<endnotice> ended;
        for (const auto& p : streams) {
            stream* s = p.get();
            if (s->channel < 0)
                continue;
            const ALuint src = channels[s->channel].source;
            ALint processed = 0;
            alGetSourcei(src, AL_BUFFERS_PROCESSED, &processed);
            for (ALint i = 0; i < processed; ++i) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(src, 1, &buffer);
                // Once the end is reached, played buffers stay out of the queue, which shrinks to
                // nothing while the last pieces are heard.
                if (!s->atend && s->fill(buffer))
                    alSourceQueueBuffers(src, 1, &buffer);
                else
                    s->atend = true;
            }
            ALint queued = 0, state = AL_STOPPED;
            alGetSourcei(src, AL_BUFFERS_QUEUED, &queued);
            alGetSourcei(src, AL_SOURCE_STATE, &state);
            if (queued > 0 && state != AL_PLAYING && state != AL_PAUSED) {
                alSourcePlay(src); // the queue ran dry while the feeder was late
            } else if (queued == 0 && s->atend) {
                // The stream is unlinked before its notice goes out, so its channel is already
                // free if the callback starts the next stream.
                detachstream(s->channel);
                ended.push_back({s, s->callback, s->user});
            }
        }
        for (const auto& p : songs) {
            song* s = p.get();
            if (!s->playing)
                continue;
            ALint processed = 0;
            alGetSourcei(s->source, AL_BUFFERS_PROCESSED, &processed);
            for (ALint i = 0; i < processed; ++i) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(s->source, 1, &buffer);
                s->fill(buffer);
                alSourceQueueBuffers(s->source, 1, &buffer);
            }
            ALint state = AL_STOPPED;
            alGetSourcei(s->source, AL_SOURCE_STATE, &state);
            // A song has no end to detect, so a source found not playing has run dry and is
            // started again on the refilled queue.
            if (state != AL_PLAYING)
                alSourcePlay(s->source);
        }
        if (ended.empty())
            continue;
        // The callbacks may call the layer, so they run without its lock.
        callingback = true;
        // The flag set above makes streamclose on other threads wait until these calls are over.
        // The walk over streams has finished, so a callback may open or close streams.
        lock.unlock();
        for (endnotice& e : ended)
            if (e.callback)
                e.callback(e.s, nullptr, 0, e.user);
        lock.lock();
        // Cleared with the lock held again, then announced, so a thread waiting in streamclose
        // finds it false when it wakes.
        callingback = false;
        calledback.notify_all();
    }
}
