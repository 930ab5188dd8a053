// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sound/layer/soundlayer.h"
#include "client/sound/layer/channelhandles.h"

// Gives the text of an error code and converts between channels and the handles given out for the
// sounds on them. The texts are found by position, so their order must follow the sounderror
// values. Opening a channel moves its serial on, which makes the previous handle stale; the lookup
// accepts only the current serial or a plain channel number.
const char* sounderrortext(int code) {
    static const char* const texts[] = {
        "No errors",
        "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
        "This command failed because FSOUND_Init was not called",
        "Error initializing output device.",
        "The output device is already in use and cannot be reused.",
        "Playing the sound failed.",
        "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
        "Error setting cooperative level for hardware.",
        "Error creating hardware sound buffer.",
        "File not found",
        "Unknown file format",
        "Error loading file",
        "Not enough memory ",
        "The version number of this file format is not supported",
        "An invalid parameter was passed to this function",
        "Tried to use an EAX command on a non EAX enabled channel or output.",
        "Tried to use an advanced EAX2 command on a non EAX2 enabled channel or output.",
        "Failed to allocate a new channel",
        "Recording not supported on this device",
        "Required Mediaplayer codec is not installed",
    };
    if (code < 0 || code >= static_cast<int>(sizeof texts / sizeof texts[0]))
        return "Unknown error";
    return texts[code];
}

int channelhandlesclass::channel(int handle) const {
    if (handle >= 0 && handle < soundchannels)
        return handle;
    // Negative handles, anychannel among them, must end here, as their remainder below could be a
    // negative index.
    if (handle < soundchannels)
        return -1;
    const int c = handle % soundchannels;
    // Serial 3 on channel 5 is handle 3 × 64 + 5 = 197; 197 / 64 gives 3 back, until the next open
    // makes the serial 4.
    return handle / soundchannels == serial[c] ? c : -1;
}

int channelhandlesclass::open(int c) {
    // Serials wrap long before the handle could overflow; 1 is the first, so no handle is below 64.
    serial[c] = serial[c] >= (1 << 24) ? 1 : serial[c] + 1;
    return serial[c] * soundchannels + c;
}
