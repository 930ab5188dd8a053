// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel handles both backends give out: a handle is serial × 64 + channel, with a serial of
// 1 or more, so a plain channel number 0 to 63 can still name a channel and a kept handle of an
// earlier sound on the same channel is told apart from the current one.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/sound/layer/soundlayer.h"

static_assert(soundchannels == 64, "one bit a channel in a 64-bit word");

// Whether handle is one of a backend's live records (samples, streams, songs).
template <class record, class handle>
bool holds(const std::vector<std::unique_ptr<record>>& records, const handle* h) {
    return h && std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.get() == h; });
}

class channelhandlesclass {
  public:
    // The channel a handle names now, or -1 for a stale or impossible handle.
    int channel(int handle) const;
    // The channel of a handle for a call: -1 with error set when the layer is not started or the
    // handle names no channel now.
    int usable(int handle, bool initialised, int& error) const {
        const int c = initialised ? channel(handle) : -1;
        if (c < 0)
            error = initialised ? soundinvalidparam : soundnotinit;
        return c;
    }
    // A new sound starts on channel: its new handle.
    int open(int channel);
    // The lowest channel for anychannel: neither reserved nor busy; -1 when none.
    int findfree() const {
        const uint64_t taken = busy | reserved;
        return ~taken == 0 ? -1 : std::countr_zero(~taken);
    }
    void setbusy(int c, bool on) { set(busy, c, on); }
    void setreserved(int c, bool on) { set(reserved, c, on); }

  private:
    static void set(uint64_t& bits, int c, bool on) {
        const uint64_t bit = uint64_t{1} << c;
        bits = on ? bits | bit : bits & ~bit;
    }

    std::array<int32_t, soundchannels> serial = {};
    uint64_t busy = 0;     // bit c: channel c is playing or about to
    uint64_t reserved = 0; // bit c: channel c is kept from anychannel
};
