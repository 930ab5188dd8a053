// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sound/silent/silentsoundlayer.h"

#include "client/sound/layer/soundfile.h"

#include <algorithm>
#include <cstring>

namespace {
// 0 when the file is one the backend would play, else the error code of why not.
int openable(const char* file, uint64_t maxsize) {
    // The opened file is dropped on return, so only the verdict is kept and nothing stays open for
    // a sample or stream.
    std::unique_ptr<datafileclass> opened;
    return opensoundfile(file, maxsize, opened);
}

// 0 when the file has a module's signature, else the error code of why not.
int modulesignature(const char* file) {
    std::unique_ptr<datafileclass> in;
    if (const int code = opensoundfile(file, maxmodulefile, in))
        return code;
    // 1084 bytes reach just past the farthest tag tested, four characters at offset 1080.
    char head[1084] = {};
    const int64_t got = in->read(head, sizeof head);
    // Matches only when the whole text lies within the bytes really read. A 46-byte file fails the
    // test at 44, which needs 48, so short files simply don't match.
    auto at = [&](int64_t offset, const char* text) {
        const auto n = static_cast<int64_t>(std::strlen(text));
        return got >= offset + n && std::memcmp(head + offset, text, static_cast<size_t>(n)) == 0;
    };
    for (const char* tag : {"M.K.", "M!K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN"})
        if (at(1080, tag))
            return soundnoerror;
    return at(0, "Extended Module: ") || at(44, "SCRM") || at(0, "IMPM") ? soundnoerror : soundfileformat;
}
} // namespace

// The mode is kept because playsound3dattrib takes the starting loop state from it.
struct silentsoundlayerclass::sample final : soundsample {
    unsigned mode = 0;
};

// Linked both ways with its channel: channel holds the handle here, and the channel's
// playingstream points back. Whoever ends the playback has to undo both sides.
struct silentsoundlayerclass::stream final : soundstream {
    unsigned mode = 0;
    int channel = -1; // the handle it plays on, -1 when stopped
    // Empty until streamsetendcallback sets it, so update3d tests it before calling.
    streamendcallback callback;
    int user = 0;
};

struct silentsoundlayerclass::song final : soundsong {};

silentsoundlayerclass::silentsoundlayerclass() = default;

silentsoundlayerclass::~silentsoundlayerclass() {
    close();
}

// Returns false so that callers can store the code and fail in one expression. With
// setbuffersize(0), for example, the test ms > 0 fails, soundinvalidparam is stored and false
// comes back. Functions returning a pointer or handle put nullptr or -1 after a comma.
bool silentsoundlayerclass::fail(int code) {
    error = code;
    return false;
}

int silentsoundlayerclass::usable(int handle) {
    return handles.usable(handle, initialised, error);
}

// Guards the casts from soundstream to stream: a pointer not in the list is refused before it is
// used as one.
bool silentsoundlayerclass::owns(const soundstream* s) const {
    return holds(streams, s);
}

bool silentsoundlayerclass::ownssong(const soundsong* s) const {
    return holds(songs, s);
}

float silentsoundlayerclass::getversion() {
    return 3.3f;
}

bool silentsoundlayerclass::setbuffersize(int ms) {
    if (initialised)
        return fail(soundbusy);
    return ms > 0 || fail(soundinvalidparam);
}

bool silentsoundlayerclass::setminhardwarechannels(int count) {
    if (initialised)
        return fail(soundbusy);
    return count >= 0 || fail(soundinvalidparam);
}

bool silentsoundlayerclass::setoutput(int output) {
    if (initialised)
        return fail(soundbusy);
    return output == nooutput || output == deviceoutput || fail(soundinvalidparam);
}

// The rate and channel count are only checked, not stored: update3d goes over all soundchannels
// whatever maxchannels was.
bool silentsoundlayerclass::init(int mixrate, int maxchannels, unsigned) {
    if (initialised)
        return fail(soundbusy);
    if (mixrate <= 0 || maxchannels <= 0 || maxchannels > soundchannels)
        return fail(soundinvalidparam);
    initialised = true;
    return true;
}

// Also run by the destructor, and harmless when repeated. Every sample, stream and song pointer
// handed out is invalid afterwards, and end callbacks are not called.
void silentsoundlayerclass::close() {
    initialised = false;
    for (channelstate& c : channels)
        c = channelstate{};
    handles = channelhandlesclass{};
    samples.clear();
    streams.clear();
    songs.clear();
}

soundsample* silentsoundlayerclass::sampleload(int index, const char* file, unsigned mode, int) {
    if (!initialised)
        return fail(soundnotinit), nullptr;
    if (index != -1)
        return fail(soundinvalidparam), nullptr;
    if (const int code = openable(file, maxsamplefile))
        return fail(code), nullptr;
    // The list owns the sample until close. Each one is allocated on its own, so pointers given
    // out earlier stay valid as the list grows.
    samples.push_back(std::make_unique<sample>());
    samples.back()->mode = mode;
    return samples.back().get();
}

bool silentsoundlayerclass::samplesetminmaxdistance(soundsample* s, float mindistance, float maxdistance) {
    // Equal distances are allowed, a minimum of 0 is not: 5 and 5 pass, 5 and 4 fail.
    if (!s || mindistance <= 0 || maxdistance < mindistance)
        return fail(soundinvalidparam);
    return true;
}

int silentsoundlayerclass::playsound3dattrib(int channel, soundsample* s, int, int, int, const float*,
                                             const float*) {
    if (!initialised)
        return fail(soundnotinit), -1;
    if (!s)
        return fail(soundinvalidparam), -1;
    int c = channel;
    if (channel == anychannel)
        c = handles.findfree();
    else
        c = handles.channel(channel);
    if (c < 0)
        return fail(channel == anychannel ? soundnochannel : soundinvalidparam), -1;
    // A stream pushed off its channel must forget its handle. It gets no end callback, since
    // update3d finds ended streams through playingstream, which is overwritten next.
    if (channels[c].playingstream)
        channels[c].playingstream->channel = -1;
    channels[c] = channelstate{true, (static_cast<sample*>(s)->mode & loopnormal) != 0, nullptr};
    handles.setbusy(c, true);
    return handles.open(c);
}

bool silentsoundlayerclass::setloopmode(int handle, unsigned mode) {
    const int c = usable(handle);
    if (c < 0)
        return false;
    // Turning the loop off lets the sound end at the next update3d; turning it on keeps it playing
    // until it is stopped or replaced.
    channels[c].looping = (mode & loopnormal) != 0;
    return true;
}

bool silentsoundlayerclass::setvolume(int handle, int) {
    // Nothing is heard, so the value is ignored and only the handle decides the result.
    return usable(handle) >= 0;
}

bool silentsoundlayerclass::setfrequency(int handle, int) {
    return usable(handle) >= 0;
}

bool silentsoundlayerclass::setpan(int handle, int) {
    return usable(handle) >= 0;
}

bool silentsoundlayerclass::setreserved(int handle, bool reserved) {
    const int c = usable(handle);
    if (c < 0)
        return false;
    handles.setreserved(c, reserved);
    return true;
}

bool silentsoundlayerclass::isplaying(int handle) {
    const int c = usable(handle);
    return c >= 0 && channels[c].playing;
}

bool silentsoundlayerclass::stopsound(int handle) {
    const int c = usable(handle);
    if (c < 0)
        return false;
    // Clears the stream's side of the link while playingstream is still known; the reset below
    // wipes it.
    if (channels[c].playingstream)
        channels[c].playingstream->channel = -1;
    channels[c] = channelstate{};
    handles.setbusy(c, false);
    return true;
}

bool silentsoundlayerclass::set3dattributes(int handle, const float*, const float*) {
    return usable(handle) >= 0;
}

void silentsoundlayerclass::listenersetattributes(const float*, const float*, float, float, float, float,
                                                  float, float) {}

void silentsoundlayerclass::listenersetdopplerfactor(float) {}

// Stands in for the passing of time: whatever plays without looping ends at the next call, however
// long its file is. Looping channels are left alone.
void silentsoundlayerclass::update3d() {
    std::vector<stream*> ended;
    for (int i = 0; i < soundchannels; ++i) {
        channelstate& c = channels[i];
        if (!c.playing || c.looping)
            continue;
        if (c.playingstream) {
            c.playingstream->channel = -1;
            ended.push_back(c.playingstream);
        }
        // Channels are released before any callback runs, so a callback can start its stream again
        // and find it already stopped.
        c = channelstate{};
        handles.setbusy(i, false);
    }
    // A callback may close or open streams, so each is looked up again before it is called.
    for (stream* s : ended)
        if (owns(s) && s->callback)
            s->callback(s, nullptr, 0, s->user);
}

soundstream* silentsoundlayerclass::streamopenfile(const char* file, unsigned mode, int) {
    if (!initialised)
        return fail(soundnotinit), nullptr;
    if (const int code = openable(file, maxstreamfile))
        return fail(code), nullptr;
    streams.push_back(std::make_unique<stream>());
    streams.back()->mode = mode;
    return streams.back().get();
}

int silentsoundlayerclass::streamplay(int channel, soundstream* s) {
    // This also covers a closed layer: streams are added only after init, and close empties the
    // list.
    if (!owns(s))
        return fail(soundinvalidparam), -1;
    auto* st = static_cast<stream*>(s);
    // The channel is settled before the old playback is stopped, so when none can be had the
    // stream plays on where it was.
    int c = channel == anychannel ? handles.findfree() : handles.channel(channel);
    if (c < 0)
        return fail(channel == anychannel ? soundnochannel : soundinvalidparam), -1;
    // Must come before the new state is written: if the stream restarts on the channel it already
    // holds, stopping it later would wipe that state.
    if (st->channel >= 0)
        stopsound(st->channel);
    channels[c] = channelstate{true, (st->mode & loopnormal) != 0, st};
    handles.setbusy(c, true);
    st->channel = handles.open(c);
    return st->channel;
}

bool silentsoundlayerclass::streamstop(soundstream* s) {
    if (!owns(s))
        return fail(soundinvalidparam);
    auto* st = static_cast<stream*>(s);
    // A stream already stopped counts as success. Stopping this way does not call the end
    // callback.
    if (st->channel >= 0)
        stopsound(st->channel);
    return true;
}

bool silentsoundlayerclass::streamclose(soundstream* s) {
    // Checks ownership and unlinks the channel first, so no channel is left pointing at the stream
    // destroyed below.
    if (!streamstop(s))
        return false;
    std::erase_if(streams, [&](const auto& p) { return p.get() == s; });
    return true;
}

bool silentsoundlayerclass::streamsetendcallback(soundstream* s, streamendcallback callback, int user) {
    if (!owns(s))
        return fail(soundinvalidparam);
    auto* st = static_cast<stream*>(s);
    st->callback = std::move(callback);
    st->user = user;
    return true;
}

soundsong* silentsoundlayerclass::loadsong(const char* file) {
    if (!initialised)
        return fail(soundnotinit), nullptr;
    if (const int code = modulesignature(file))
        return fail(code), nullptr;
    songs.push_back(std::make_unique<song>());
    return songs.back().get();
}

bool silentsoundlayerclass::playsong(soundsong* s) {
    // Songs have no playing state here; any song still owned by the layer is accepted.
    return ownssong(s) || fail(soundinvalidparam);
}

bool silentsoundlayerclass::freesong(soundsong* s) {
    if (!ownssong(s))
        return fail(soundinvalidparam);
    std::erase_if(songs, [&](const auto& p) { return p.get() == s; });
    return true;
}

bool silentsoundlayerclass::setmastervolume(soundsong* s, int) {
    return ownssong(s) || fail(soundinvalidparam);
}
