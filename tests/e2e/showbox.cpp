// SPDX-License-Identifier: GPL-3.0-or-later
// Shows one message box as the server shows a packet, for the tests to compare pictures with.
#include <cstdio>
#include <cstdlib>

#include "platform/messagebox.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: corvane-showbox CAPTION TEXT [STYLE]\n");
        return 2;
    }
    if (!connectdisplay())
        return 1;
    const uint32_t style =
        argc == 4 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0)) : mbtopmost | mbtaskmodal;
    messagebox(0, argv[2], argv[1], style);
    return 0;
}
