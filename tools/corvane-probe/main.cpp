// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "tools/corvane-probe/probe.h"

int main(int argc, char** argv) {
    probeoptions options;
    bool help = false;
    if (!parseprobe(argc, argv, options, help)) {
        std::fputs(probeusage(), stderr);
        return 2;
    }
    if (help) {
        std::fputs(probeusage(), stdout);
        return 0;
    }
    return runprobe(options);
}
