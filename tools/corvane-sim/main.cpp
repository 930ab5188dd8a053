// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/corvane-sim/scenario.h"

#include <iostream>

int main(int argc, char** argv) {
    scenarioinputclass standardinput(0, "standard input");
    return corvanesim(argc, argv, standardinput, std::cout, std::cerr);
}
