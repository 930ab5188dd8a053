// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How both sound backends open the game's sound files: without waiting (a FIFO or device is
// refused unread), and only files of a size their kind can have, so that no file in sound/, music/
// or voice/ can hang the game or fill its memory.
#include <cstdint>
#include <memory>

#include "platform/file/datafile.h"

// The largest file of each kind, bytes. A sample is decoded whole into memory (64 MiB is over six
// minutes of stereo WAV at 44100 Hz); a module is read whole before it plays (the biggest real
// ones are a few tens of MiB); a stream is read piece by piece as it plays, up to the 4 GiB a WAV
// file can address.
inline constexpr uint64_t maxsamplefile = uint64_t(64) << 20;
inline constexpr uint64_t maxmodulefile = uint64_t(64) << 20;
inline constexpr uint64_t maxstreamfile = uint64_t(4) << 30;
// The most frames a sample may decode to (ten minutes at 48000 Hz), whatever its header claims.
inline constexpr int64_t maxsampleframes = int64_t(10) * 60 * 48000;

// Opens file when it is a regular file of at most maxsize bytes: soundnoerror and the open file, or
// the layer's error code (soundinvalidparam for a null name, soundfilenotfound when it is missing,
// soundfileerror when it is no regular file, too large or unreadable).
int opensoundfile(const char* file, uint64_t maxsize, std::unique_ptr<datafileclass>& opened);
