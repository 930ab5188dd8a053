// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/app/app.h"

#include <iostream>

// The exit status is whatever corvaneclient returns for these arguments.
int main(int argc, char** argv) {
    return corvaneclient(argc, argv, std::cout, std::cerr);
}
