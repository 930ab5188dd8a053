#pragma once
// The channel handles both backends give out: a handle is serial × 64 + channel, with a serial of
// 1 or more, so a plain channel number 0 to 63 can still name a channel and a kept handle of an
// earlier sound on the same channel is told apart from the current one.
#include <array>
#include <cstdint>

#include "client/sound/layer/soundlayer.h"

class channelhandlesclass {
  public:
    // The channel a handle names now, or -1 for a stale or impossible handle.
    int channel(int handle) const;
    // A new sound starts on channel: its new handle.
    int open(int channel);
    // The lowest channel for anychannel: not reserved and not busy(channel); -1 when none.
    template <class busyfunction> int findfree(busyfunction busy) const {
        for (int c = 0; c < soundchannels; ++c)
            if (!reserved[c] && !busy(c))
                return c;
        return -1;
    }

    std::array<bool, soundchannels> reserved = {};

  private:
    std::array<int32_t, soundchannels> serial = {};
};
