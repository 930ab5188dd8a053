#include "link/packetcatalogue.h"

#include <algorithm>
#include <cstdio>

packet maketextpacket(std::string_view text) {
    packet p;
    p.clear();
    p.putu16(textpacket);
    const std::size_t count = std::min<std::size_t>(text.size(), maxtextbytes);
    p.putbytes(text.data(), static_cast<int32_t>(count));
    return p;
}

namespace {
std::string tillzero(std::string_view bytes) {
    const std::size_t zero = bytes.find('\0');
    return displayabletext(bytes.substr(0, zero));
}

bool validutf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int follow;
        uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + follow >= s.size())
            return false;
        for (int k = 1; k <= follow; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3F);
        }
        static constexpr uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[follow] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += follow + 1;
    }
    return true;
}
} // namespace

std::string displayabletext(std::string_view bytes) {
    if (validutf8(bytes))
        return std::string(bytes);
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string clientpacketcaption(packet p) {
    p.cursor = 0;
    const unsigned id = p.getu16();
    const unsigned type = p.getu16();
    char caption[64];
    std::snprintf(caption, sizeof caption, "Client id: %u, Packet Type: %u", id, type);
    return caption;
}

std::string clientpackettext(packet p) {
    p.cursor = 0;
    p.getu16();
    p.getu16();
    return tillzero(p.rest());
}

std::string serverpacketcaption(packet p) {
    p.cursor = 0;
    const unsigned type = p.getu16();
    char caption[64];
    std::snprintf(caption, sizeof caption, "Server Packet, Packet Type: %u", type);
    return caption;
}

std::string serverpackettext(packet p) {
    p.cursor = 0;
    p.getu16();
    return tillzero(p.rest());
}

void packethandler(packet) {}

void showclientpacket(packet p, packetdisplay& display) {
    display.showpacket(clientpackettext(p), clientpacketcaption(p));
}

void showserverpacket(packet p, packetdisplay& display) {
    display.showpacket(serverpackettext(p), serverpacketcaption(p));
}
