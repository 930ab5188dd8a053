// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ProTracker module ("M.K.", four channels) built in memory: samples of signed 8-bit PCM,
// patterns of 64 rows, and the order in which the patterns play.
#include <cstdint>
#include <string>
#include <vector>

struct modsample {
    std::string name;         // up to 22 characters
    std::vector<int8_t> data; // an even number of bytes, at most 131070
    int volume = 64;          // 0 to 64
    int loopstart = 0;        // bytes, even
    int looplength = 0;       // bytes, even; 0 for no loop
};

struct modnote {
    int sample = 0; // 1 to 31; 0 keeps the channel's
    int period = 0; // Amiga period (428 is C of the middle octave); 0 for no new note
    int effect = 0; // 0 to 15
    int param = 0;  // 0 to 255
};

struct modpattern {
    modnote rows[64][4] = {};
};

// The module as its file's bytes; empty, with why in error, when a value is out of range.
std::vector<uint8_t> writemod(const std::string& title, const std::vector<modsample>& samples,
                              const std::vector<modpattern>& patterns, const std::vector<int>& order,
                              std::string& error);
