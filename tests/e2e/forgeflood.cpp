// SPDX-License-Identifier: GPL-3.0-or-later
// corvane-forgeflood WINDOW KIND COUNT: posts COUNT forged link messages to the server's WINDOW as
// fast as the display takes them, as a hostile program of the same user could, and prints
// "sent COUNT" when the display has taken them all. KIND is announce (announcements of windows
// that do not exist), packet (announcements of blocks that do not exist) or free (free notices
// for blocks the server never made).
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
int ignoreerrors(Display*, XErrorEvent*) {
    return 0;
}

uint32_t registered(Display* display, const char* name) {
    return 0xC000u + static_cast<uint32_t>(XInternAtom(display, name, False));
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: corvane-forgeflood WINDOW announce|packet|free COUNT\n");
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const std::string kind = argv[2];
    const long count = std::strtol(argv[3], nullptr, 10);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || target == 0 || count < 0)
        return 2;
    XSetErrorHandler(ignoreerrors);
    uint32_t message;
    uint32_t wparam = 0;
    if (kind == "announce") {
        message = registered(display, "corvaneclientmessage");
    } else if (kind == "packet") {
        message = registered(display, "corvaneclientpacket");
    } else if (kind == "free") {
        message = registered(display, "corvaneclientmessage");
        wparam = 0xFFFFFFFFu;
    } else {
        std::fprintf(stderr, "corvane-forgeflood: unknown kind \"%s\"\n", kind.c_str());
        return 2;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "_CORVANE_POSTED_MESSAGE", False);
    event.xclient.format = 32;
    for (long k = 0; k < count; ++k) {
        // Window ids of the display's last client slot, which no program here holds.
        const uint32_t value = kind == "announce" ? 0x1FE00000u + static_cast<uint32_t>(k % 0x100000)
                                                  : static_cast<uint32_t>(k) * 2654435761u;
        event.xclient.data.l[0] = long(message);
        event.xclient.data.l[1] = long(kind == "packet" ? value : wparam);
        event.xclient.data.l[2] = long(kind == "packet" ? 9u : value);
        XSendEvent(display, target, False, NoEventMask, &event);
        if (k % 1024 == 1023)
            XFlush(display);
    }
    XSync(display, False);
    std::printf("sent %ld\n", count);
    XCloseDisplay(display);
    return 0;
}
