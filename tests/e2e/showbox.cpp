// Shows one message box as the server shows a packet, for the tests to compare pictures with.
#include <cstdio>

#include "platform/messagebox.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvane-showbox CAPTION TEXT\n");
        return 2;
    }
    if (!connectdisplay())
        return 1;
    messagebox(0, argv[2], argv[1], mbtopmost | mbtaskmodal);
    return 0;
}
