// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/corvane-probe/probe.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "link/clientlink.h"
#include "link/platformport.h"
#include "platform/clock.h"
#include "platform/sharedmemory.h"
#include "platform/window.h"

namespace {
// Accepts the text only when from_chars consumes all of it: "12x" stops early, and an empty text,
// a value too large for T or a minus sign on an unsigned T also gives false.
template <typename T> bool number(const char* text, T& value) {
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end && at != text;
}

// Server packets are printed, not shown: the probe runs in terminals and scripts.
class printeddisplay : public packetdisplay {
  public:
    void showpacket(const std::string& text, const std::string& caption) override {
        std::printf("serverpacket %s: %s\n", caption.c_str(), text.c_str());
        // A pipe buffers standard output, so without the flush a reading script would see the
        // packet late.
        std::fflush(stdout);
    }
};

// Pumps until done() or ms have passed; false on a quit (SIGINT, SIGTERM).
template <typename Done> bool pumpuntil(uint32_t ms, Done done) {
    const uint32_t start = tickcount();
    while (!done()) {
        // Unsigned subtraction stays right when the counter wraps: start 0xFFFFFFF0 and now 0x10
        // give 0x20, 32 ms.
        const uint32_t spent = tickcount() - start;
        if (spent >= ms)
            break;
        if (pumpmessageswait(ms - spent))
            return false;
    }
    // Running out of time returns true as well, so a caller that needs done() must ask for it
    // again.
    return true;
}

// low() and high() split an id into the two bytes that begin a block, low byte first: 0x1234
// becomes 0x34, 0x12.
uint8_t low(uint16_t v) {
    return static_cast<uint8_t>(v & 0xFF);
}
uint8_t high(uint16_t v) {
    return static_cast<uint8_t>(v >> 8);
}
} // namespace

const char* probeusage() {
    return "usage: corvane-probe [--wait MS] [TEXT ...]\n"
           "Logs on to the running CorvaneServer on this display as a game client does, prints\n"
           "\"clientid N\" and \"serverwindow W\", sends each TEXT as a text packet in order, prints\n"
           "each server packet it receives as \"serverpacket CAPTION: TEXT\", keeps handling\n"
           "messages for MS milliseconds, prints \"unfreed blocks N\" and exits. Each TEXT sent is\n"
           "reported as \"sent clientpacketN\", the name of its block. With no TEXT it\n"
           "sends nothing (F11's \"hello\" is: corvane-probe hello).\n"
           "  --wait MS   how long to wait for the server's replies, and to listen after sending;\n"
           "              default 3000\n"
           "  --until-freed  stop listening as soon as the server has freed every block sent\n"
           "  --help      this text\n"
           "  --version   the version\n"
           "Exit codes: 0 logged on (also when interrupted afterwards), 1 no display, 2 bad usage,\n"
           "3 no server answered in time.\n";
}

bool parseprobe(int argc, char** argv, probeoptions& options, bool& help, bool& version,
                std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--wait" && more) {
            if (!number(argv[++i], options.waitms)) {
                problem = "--wait needs milliseconds, not \"" + std::string(argv[i]) + '"';
                return false;
            }
        } else if (arg == "--forge-notice" && i + 2 < argc) {
            probeoptions::forgednotice notice{};
            if (!number(argv[i + 1], notice.number) || !number(argv[i + 2], notice.length)) {
                problem = "--forge-notice needs NUMBER LENGTH";
                return false;
            }
            options.notices.push_back(notice);
            i += 2;
        } else if (arg == "--short-block" && more) {
            int bytes = 0;
            if (!number(argv[++i], bytes) || bytes < 0 || bytes > 8) {
                problem = "--short-block needs 0 to 8 bytes";
                return false;
            }
            options.shortblocks.push_back(bytes);
        } else if (arg == "--long-block" && more) {
            if (!number(argv[++i], options.longblock) || options.longblock < 4 ||
                options.longblock > 1u << 24) {
                problem = "--long-block needs 4 to 16777216 bytes";
                return false;
            }
        } else if (arg == "--flood" && more) {
            if (!number(argv[++i], options.flood) || options.flood < 0) {
                problem = "--flood needs a count";
                return false;
            }
        } else if (arg == "--until-freed") {
            options.untilfreed = true;
        } else if (arg == "--close-window") {
            options.closewindow = true;
        } else if (arg == "--listen" && more) {
            if (!number(argv[++i], options.listenms) || options.listenms < 0 ||
                options.listenms > 0xFFFFFFFF) {
                problem = "--listen needs milliseconds";
                return false;
            }
        } else if (arg == "--as-id" && more) {
            if (!number(argv[++i], options.asid) || options.asid < 0 || options.asid > 65535) {
                problem = "--as-id needs 0 to 65535";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            problem = "unknown option \"" + std::string(arg) + '"';
            return false;
        } else {
            if (arg == "--")
                ++i;
            for (; i < argc; ++i)
                options.texts.emplace_back(argv[i]);
        }
    }
    return true;
}

int runprobe(const probeoptions& options) {
    if (!connectdisplay()) {
        std::fprintf(stderr, "corvane-probe: no display (is DISPLAY set?)\n");
        return 1;
    }
    installterminationhandlers();
    const linkmessages messages = registerlinkmessages();
    platformlinkport port;
    printeddisplay display;
    clientlinkclass link(port, messages, display);
    const windowhandle window =
        createwindow("corvane-probe", 0, 0, 10, 10, false,
                     [&](windowhandle, uint32_t message, uint32_t wparam, uint32_t lparam) {
                         link.handlemessage(message, wparam, lparam);
                     });
    if (window == 0) {
        std::fprintf(stderr, "corvane-probe: cannot create its window\n");
        return 1;
    }

    link.announce(window);
    const bool interrupted = !pumpuntil(options.waitms, [&] { return link.loggedon(); });
    if (!link.loggedon()) {
        if (interrupted)
            std::fprintf(stderr, "corvane-probe: interrupted before a server answered\n");
        else
            std::fprintf(stderr, "corvane-probe: no server answered within %u ms\n", options.waitms);
        return 3;
    }
    std::printf("clientid %u\nserverwindow %u\n", link.clientid, link.serverwindow);
    std::fflush(stdout);

    if (options.closewindow)
        destroywindow(window);

    const uint16_t id = options.asid >= 0 ? static_cast<uint16_t>(options.asid) : link.clientid;
    const uint8_t prefix[2] = {low(id), high(id)};
    // A block under another id takes the same road as the link's own, so its free notice (if one
    // comes) releases it.
    auto sendas = [&](const packet& p, uint32_t announced) {
        const auto n = link.transport.createblock(p, static_cast<uint32_t>(id) * 65535u, prefix, 2);
        if (n)
            port.post(link.serverwindow, messages.clientpacket, *n, announced);
        return n;
    };
    auto sendtext = [&](std::string_view text) {
        const packet p = maketextpacket(text);
        const auto n =
            options.asid >= 0 ? sendas(p, static_cast<uint32_t>(p.length + 2)) : link.sendtoserver(p);
        if (n) {
            std::printf("sent clientpacket%u\n", *n);
            std::fflush(stdout);
        }
        return n.has_value();
    };

    for (const std::string& text : options.texts)
        if (!sendtext(text))
            std::fprintf(stderr, "corvane-probe: \"%s\" could not be sent\n", text.c_str());
    for (int k = 0; k < options.flood; ++k)
        sendtext("flood " + std::to_string(k));
    std::fflush(stdout);
    for (const auto& notice : options.notices)
        port.post(link.serverwindow, messages.clientpacket, notice.number, notice.length);
    // Blocks no link would make, held by the probe until it ends whatever the server says.
    std::vector<std::string> forged;
    auto forge = [&](uint32_t n, const std::string& bytes, uint32_t announced) {
        const std::string name = "clientpacket" + std::to_string(n);
        if (writesharedblock(name.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size())) !=
            sharedresult::ok) {
            std::fprintf(stderr, "corvane-probe: cannot make %s\n", name.c_str());
            return;
        }
        forged.push_back(name);
        port.post(link.serverwindow, messages.clientpacket, n, announced);
        std::printf("sent %s\n", name.c_str());
    };
    const std::string idbytes(reinterpret_cast<const char*>(prefix), 2);
    uint32_t forgednumber = 4000000000u;
    for (const int bytes : options.shortblocks)
        forge(++forgednumber, (idbytes + "\xFF\xFFhello").substr(0, static_cast<std::size_t>(bytes)), 9);
    if (options.longblock > 0)
        forge(++forgednumber, idbytes + "\xFF\xFF" + std::string(options.longblock - 4, 'x'),
              options.longblock);
    std::fflush(stdout);

    const uint32_t listen = options.listenms >= 0 ? static_cast<uint32_t>(options.listenms) : options.waitms;
    if (!interrupted)
        pumpuntil(listen,
                  [&] { return options.untilfreed && forged.empty() && link.transport.heldblocks() == 0; });
    for (const std::string& name : forged)
        releasesharedname(name.c_str());
    std::printf("unfreed blocks %zu\n", link.transport.heldblocks());
    std::fflush(stdout);
    return 0;
}
