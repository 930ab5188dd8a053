// The other program in the platform tests: it answers posted messages, lends shared blocks, holds
// the instance lock, and ends by signals, so the tests see a second process as the link will.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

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
    registerall();
    uint32_t pings = 0;
    bool quitting = false;
    sharedblock lentblock;
    std::string lentname;
    windowhandle self =
        createwindow("corvane test peer", 0, 0, 10, 10, false,
                     [&](windowhandle, uint32_t message, uint32_t wparam, uint32_t lparam) {
                         if (message == ping && (lparam & 0xFFFF0000u) == 0xB10C0000u) {
                             std::string name = "testblock" + std::to_string(lparam & 0xFFFF);
                             sharedblock block;
                             uint32_t sum = 0;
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

int lock(const char* name) {
    instancelockclass held(name);
    printf("%s\n", held.held() ? "held" : held.failed() ? "failed" : "busy");
    fflush(stdout);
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
    if (command == "lock" && argc > 2) {
        return lock(argv[2]);
    }
    if (command == "box" && argc > 4) {
        printf("%d\n", messagebox(0, argv[3], argv[2], uint32_t(strtoul(argv[4], nullptr, 0))));
        return 0;
    }
    fprintf(stderr,
            "usage: platformpeer registered NAME | echo [MS] | post WINDOW NAME W L | blocks PREFIX N "
            "exit|pump|sleep | lock NAME | box CAPTION TEXT STYLE\n");
    return 64;
}
