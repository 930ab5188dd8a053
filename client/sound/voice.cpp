// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sound/voice.h"

#include <cstdio>

voiceclass::voiceclass(soundlayerclass& layer_, std::string folder_)
    : layer(layer_), folder(std::move(folder_)) {}

voiceclass::~voiceclass() {
    // The layer may be ending a clip on its own thread right now: once closing is set no end
    // notice plays anything, and closing a stream waits for a notice under way. The lock is not
    // held meanwhile, since that notice takes it.
    soundstream* last = nullptr;
    for (;;) {
        soundstream* current = nullptr;
        {
            std::lock_guard lock(guard);
            closing = true;
            queue.clear();
            current = voicestream;
        }
        if (current == last)
            break;
        if (current)
            layer.streamclose(current);
        last = current;
    }
}

bool voiceclass::speaking() const {
    std::lock_guard lock(guard);
    return isspeaking;
}

void voiceclass::queuebelow100(int m) {
    if (m < 20) {
        queue.push_back({0, static_cast<uint16_t>(m)});
        return;
    }
    const int t = m / 10;
    queue.push_back({0, static_cast<uint16_t>(t + 18)});
    m -= 10 * t;
    if (m != 0)
        queue.push_back({0, static_cast<uint16_t>(m)});
}

void voiceclass::saynumber(int n) {
    std::lock_guard lock(guard);
    if (n < 0)
        n = -n;
    if (n < 0 || n >= 1000)
        return;
    if (n < 100) {
        queuebelow100(n);
    } else {
        const int h = n / 100;
        queue.push_back({0, static_cast<uint16_t>(h)});
        queue.push_back({0, 28});
        const int r = n - 100 * h;
        if (r > 0) {
            queue.push_back({0, 31});
            queuebelow100(r);
        }
    }
    if (!isspeaking) {
        isspeaking = true;
        playnext();
    }
}

void voiceclass::playnext() {
    // A clip that cannot be opened sends no end notice, so it is passed over here; otherwise the
    // voice would wait for it for ever.
    while (!queue.empty()) {
        const voicesample next = queue.front();
        queue.pop_front();
        std::string path = folder;
        if (next.set == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "number%i.wav", next.clip);
            path += name;
        }
        if (voicestream)
            layer.streamclose(voicestream);
        voicestream = layer.streamopenfile(path.c_str(), unplacedmode | monomode | eightbitsmode | loopoff, 0);
        voicechannel = layer.streamplay(anychannel, voicestream);
        layer.streamsetendcallback(
            voicestream, [this](soundstream* s, void* b, int l, int u) { return clipended(s, b, l, u); }, 0);
        if (voicestream && voicechannel >= 0)
            return;
    }
    isspeaking = false;
}

bool voiceclass::clipended(soundstream* stream, void*, int, int) {
    std::lock_guard lock(guard);
    // An end notice of a clip already replaced changes nothing.
    if (closing || stream != voicestream)
        return true;
    if (!queue.empty()) {
        playnext();
    } else {
        isspeaking = false;
        layer.streamclose(voicestream);
        voicestream = nullptr;
    }
    return true;
}
