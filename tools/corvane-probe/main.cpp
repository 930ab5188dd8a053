// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <iostream>

#include "common/commandline.h"
#include "tools/corvane-probe/probe.h"

// Turns the command line into options and hands them to runprobe, whose result is the exit code. A
// parsing problem ends the run first; help prints the version before the usage.
int main(int argc, char** argv) {
    probeoptions options;
    bool help = false, version = false;
    std::string problem;
    if (!parseprobe(argc, argv, options, help, version, problem))
        return usageerror(std::cerr, "corvane-probe", problem, "corvane-probe [--wait MS] [TEXT ...]");
    if (help || version) {
        printversion(std::cout, "corvane-probe");
        if (help)
            std::cout << probeusage();
        return 0;
    }
    return runprobe(options);
}
