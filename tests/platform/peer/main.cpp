// SPDX-License-Identifier: GPL-3.0-or-later
// The other program in the platform tests: it answers posted messages, lends shared blocks, holds
// the instance lock, and ends by signals, so the tests see a second process as the link will.
#include "platform/platform.h"

#include <X11/Xlib.h>

#include <atomic>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Plays one of several small roles, chosen by the first argument, for tests that need a second
// process. main checks the argument count and converts the texts; the role then does its work and
// reports by a printed line, its exit status or messages to a window. echo, blocks and lock flush
// their first line at once, because a test reads it to learn that the window, the blocks or the
// lock are in place. The message numbers here are filled by registerall and serve echo alone.
uint32_t ping, pong, lend, lent, freeblock, quit;

void registerall() {
    ping = registermessage("corvanetestping");
    pong = registermessage("corvanetestpong");
    lend = registermessage("corvanetestlend");
    lent = registermessage("corvanetestlent");
    freeblock = registermessage("corvanetestfree");
    quit = registermessage("corvanetestquit");
}

// ping (reply window, value): pong (value, the number of pings so far) back.
// ping with value 0xB10C0000 | n: reads block "testblock<n>" and answers pong (real size, byte sum).
// lend (reply window, size): makes block "peerblock<pid>-<size>" filled with i & 0xFF and answers lent (size,
// size). free (0, size): releases the lent block.
int echo(uint32_t lifetimems) {
    // The procedure compares incoming messages with these numbers, which are 0 until registered,
    // so this comes before the window.
    registerall();
    uint32_t pings = 0;
    bool quitting = false;
    sharedblock lentblock;
    std::string lentname;
    windowhandle self =
        createwindow("corvane test peer", 0, 0, 10, 10, false,
                     [&](windowhandle, uint32_t message, uint32_t wparam, uint32_t lparam) {
                         // The tagged form is tested first, or the plain ping below would take it.
                         // 0xB10C0003, for one, names testblock3.
                         if (message == ping && (lparam & 0xFFFF0000u) == 0xB10C0000u) {
                             std::string name = "testblock" + std::to_string(lparam & 0xFFFF);
                             sharedblock block;
                             uint32_t sum = 0;
                             // This size with a sum of 0 is the reply when the block cannot be
                             // opened; an empty block gives 0 and 0.
                             uint32_t size = 0xFFFFFFFFu;
                             if (opensharedblock(name.c_str(), block) == sharedresult::ok) {
                                 size = block.size;
                                 for (uint32_t i = 0; i < block.size; ++i) {
                                     sum += block.view[i];
                                 }
                                 closesharedblock(block);
                             }
                             postmessage(wparam, pong, size, sum);
                         } else if (message == ping) {
                             postmessage(wparam, pong, lparam, ++pings);
                         } else if (message == lend) {
                             lentname = "peerblock" + std::to_string(getpid()) + "-" + std::to_string(lparam);
                             if (createsharedblock(lentname.c_str(), lparam, lentblock) == sharedresult::ok) {
                                 for (uint32_t i = 0; i < lentblock.size; ++i) {
                                     lentblock.view[i] = static_cast<unsigned char>(i);
                                 }
                                 postmessage(wparam, lent, lparam, lparam);
                             }
                         } else if (message == freeblock) {
                             releasesharedblock(lentname.c_str(), lentblock);
                         } else if (message == quit) {
                             quitting = true;
                         }
                     });
    if (self == 0) {
        return 2;
    }
    printf("window %u\n", self);
    fflush(stdout);
    uint32_t start = tickcount();
    // The lifetime ends a peer that was not sent quit. The unsigned difference stays right when
    // the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32.
    while (!quitting && tickcount() - start < lifetimems) {
        if (pumpmessageswait(100)) {
            break;
        }
    }
    return 0;
}

int blocks(const char* prefix, int count, const char* mode) {
    installterminationhandlers();
    sharedblock block;
    for (int i = 0; i < count; ++i) {
        std::string name = prefix + std::to_string(i);
        if (createsharedblock(name.c_str(), 100, block) != sharedresult::ok) {
            return 2;
        }
    }
    printf("ready\n");
    fflush(stdout);
    if (strcmp(mode, "exit") == 0) {
        exit(0);
    }
    if (strcmp(mode, "outofmemory") == 0) {
        // More than any address space holds, and nothing here checks it.
        volatile size_t huge = size_t(1) << 62;
        char* never = new char[huge];
        printf("%p\n", static_cast<void*>(never));
        return 0;
    }
    if (strcmp(mode, "pump") == 0) {
        while (!pumpmessageswait(1000)) {
        }
        printf("quit\n");
        fflush(stdout);
        return 0;
    }
    sleepms(30000);
    return 0;
}

// The forgeries a hostile program on the display can send, each from a connection of its own.
uint32_t messagenumber(Display* x, const char* text) {
    char* end = nullptr;
    // Base 0 takes decimal, 0x for hexadecimal and a leading 0 for octal. The text has to be a
    // number to its end: 0x401 is 1025, while 12ab is taken as a name.
    unsigned long number = strtoul(text, &end, 0);
    if (end != text && *end == '\0') {
        return uint32_t(number);
    }
    // An atom is the same for all clients of a display, so a name gives the same number whichever
    // program asks.
    return firstregisteredmessage + uint32_t(XInternAtom(x, text, False));
}

void sendclient(Display* x, Window to, Atom type, long a, long b, long c, long mask = NoEventMask) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = type;
    // Format 32 data is passed as longs, even where a long has 64 bits. The entries not set below
    // stay 0 from the initialiser.
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    XSendEvent(x, to, False, mask, &event);
}

int forge(int argc, char** argv) {
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        return 1;
    }
    std::string what = argv[1];
    Window target = Window(strtoul(argv[2], nullptr, 0));
    if (what == "forge-post" && argc > 5) {
        Atom type = XInternAtom(x, "_CORVANE_POSTED_MESSAGE", False);
        long count = argc > 6 ? atol(argv[6]) : 1;
        uint32_t message = messagenumber(x, argv[3]);
        for (long k = 0; k < count; ++k) {
            sendclient(x, target, type, long(message), long(strtoul(argv[4], nullptr, 0)),
                       long(strtoul(argv[5], nullptr, 0)));
        }
    } else if (what == "forge-destroy") {
        XEvent event{};
        event.xdestroywindow.type = DestroyNotify;
        event.xdestroywindow.event = target;
        event.xdestroywindow.window = target;
        // No mask: the event goes to the window's creator alone, not to a host that embeds it.
        XSendEvent(x, target, False, NoEventMask, &event);
    } else if (what == "forge-manager") {
        // A MANAGER message on the root window is how a new owner of a selection makes itself
        // known: the time, the selection's atom, then the owner's window. On screen 0 the
        // selection is _NET_SYSTEM_TRAY_S0. The target is announced here without taking the
        // selection.
        Window root = DefaultRootWindow(x);
        std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
        sendclient(x, root, XInternAtom(x, "MANAGER", False), CurrentTime,
                   long(XInternAtom(x, selection.c_str(), False)), long(target), StructureNotifyMask);
    } else {
        XCloseDisplay(x);
        return 64;
    }
    XSync(x, False);
    XCloseDisplay(x);
    return 0;
}

// A client block of 2048 bytes that another thread keeps emptying and refilling, announced to the
// window count times: a receiver that maps it and copies faults when it is empty.
int shrink(windowhandle to, uint32_t number, int count) {
    installterminationhandlers();
    std::string name = "clientpacket" + std::to_string(number);
    sharedblock block;
    if (createsharedblock(name.c_str(), 2048, block) != sharedresult::ok) {
        return 2;
    }
    std::atomic<bool> stop{false};
    // The thread works on this copy of the descriptor number, which is valid only while block is
    // held.
    int descriptor = block.handle;
    std::thread shrinker([&] {
        while (!stop) {
            if (ftruncate(descriptor, 0) != 0 || ftruncate(descriptor, 2048) != 0) {
                break;
            }
        }
    });
    uint32_t packet = registermessage("corvaneclientpacket");
    for (int k = 0; k < count; ++k) {
        postmessage(to, packet, number, 2048);
        if (k % 100 == 99) {
            pumpmessages();
        }
    }
    // The server handles what came during its second's rest only after it: keep changing the block
    // until it has.
    pumpmessagesfor(2500);
    // The order matters: the thread has to be told to stop and joined before the release, or it
    // could truncate a descriptor that is no longer this block's.
    stop = true;
    shrinker.join();
    releasesharedblock(name.c_str(), block);
    return 0;
}

int lock(const char* name) {
    instancelockclass held(name);
    printf("%s\n", held.held() ? "held" : held.failed() ? "failed" : "busy");
    fflush(stdout);
    // Only a holder stays, long enough for a test to try the lock or kill the process; the lock
    // goes with held on return.
    if (held.held()) {
        sleepms(30000);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "registered" && argc > 2) {
        printf("%u\n", registermessage(argv[2]));
        return 0;
    }
    if (command == "echo") {
        return echo(argc > 2 ? uint32_t(atol(argv[2])) : 10000);
    }
    if (command == "post" && argc > 5) {
        bool posted =
            postmessage(windowhandle(strtoul(argv[2], nullptr, 0)), registermessage(argv[3]),
                        uint32_t(strtoul(argv[4], nullptr, 0)), uint32_t(strtoul(argv[5], nullptr, 0)));
        return posted ? 0 : 1;
    }
    if (command == "blocks" && argc > 4) {
        return blocks(argv[2], atoi(argv[3]), argv[4]);
    }
    if (command.rfind("forge-", 0) == 0 && argc > 2) {
        return forge(argc, argv);
    }
    if (command == "shrink" && argc > 4) {
        return shrink(windowhandle(strtoul(argv[2], nullptr, 0)), uint32_t(strtoul(argv[3], nullptr, 0)),
                      atoi(argv[4]));
    }
    if (command == "folder") {
        sharedblock block;
        std::string name = "folderprobe" + std::to_string(getpid());
        bool made = createsharedblock(name.c_str(), 8, block) == sharedresult::ok;
        printf("%s %s\n", sharedblockfolder(), made ? "ok" : "failed");
        releasesharedblock(name.c_str(), block);
        return 0;
    }
    if (command == "lock" && argc > 2) {
        return lock(argv[2]);
    }
    if (command == "box" && argc > 4) {
        printf("%d\n", messagebox(0, argv[3], argv[2], uint32_t(strtoul(argv[4], nullptr, 0))));
        return 0;
    }
    fprintf(stderr,
            "usage: platformpeer registered NAME | echo [MS] | post WINDOW NAME W L | blocks PREFIX N "
            "exit|pump|sleep|outofmemory | lock NAME | box CAPTION TEXT STYLE | forge-post WINDOW MESSAGE W "
            "L [COUNT] | "
            "forge-destroy WINDOW | forge-manager WINDOW | shrink WINDOW NUMBER COUNT | folder\n");
    return 64;
}
