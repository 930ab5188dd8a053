// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// corvane-probe: a client of the server that only talks. It logs on as the game's client does,
// sends text packets, prints what comes back, and, for tests, forges the broken input a faulty or
// hostile client could send.
#include <cstdint>
#include <string>
#include <vector>

struct probeoptions {
    uint32_t waitms = 3000;         // for the replies, and again for handling messages after sending
    std::vector<std::string> texts; // sent as text packets, in order
    // Test options, not in the usage text: each is done once, after the texts.
    struct forgednotice {
        uint32_t number;
        uint32_t length;
    };
    std::vector<forgednotice> notices; // announcements of blocks that do not exist
    std::vector<int> shortblocks;      // "hello" blocks of only so many bytes each, announced as 9
    uint32_t longblock = 0;            // a block this long, announced so, text of 'x'
    int flood = 0;                     // this many text packets "flood K"
    int asid = -1;                     // the id written into the blocks in place of the probe's own
    bool closewindow = false;          // after logging on, go on without a window, as a crashed client's
    int64_t listenms = -1;             // how long to listen after sending, when not waitms
    bool untilfreed = false;           // stop listening once every block sent is freed
};

// Parses the command line; false with the problem for bad usage.
bool parseprobe(int argc, char** argv, probeoptions& options, bool& help, bool& version,
                std::string& problem);
const char* probeusage();
// Logs on, sends and listens; the exit code (0 logged on, 1 no display, 3 no server answered).
// SIGINT or SIGTERM cut the wait short.
int runprobe(const probeoptions& options);
