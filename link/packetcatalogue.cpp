// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/packetcatalogue.h"

#include <algorithm>
#include <cstdio>

// Builds text packets, and turns received ones into the text and caption handed to a
// packetdisplay. readfields finds the fields by position: a client packet has its sender before
// the type, a server packet starts with the type. The text is then cut at its first zero byte and
// made valid UTF-8 by displayabletext before it is shown.
packet maketextpacket(std::string_view text) {
    packet p;
    p.clear();
    p.putu16(textpacket);
    const std::size_t count = std::min<std::size_t>(text.size(), maxtextbytes);
    p.putbytes(text.data(), static_cast<int32_t>(count));
    return p;
}

namespace {
// Without a zero byte find gives npos, and substr then takes everything. The cut comes before the
// UTF-8 test, so bytes after the zero have no say in how the text is read.
std::string tillzero(std::string_view bytes) {
    const std::size_t zero = bytes.find('\0');
    return displayabletext(bytes.substr(0, zero));
}

// The lead byte tells how many bytes follow and gives the code's top bits; one bad sequence fails
// the whole string.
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
        // A sequence cut off by the end fails before its missing bytes are read: a lone 0xC3 gives
        // 0 + 1 >= 1.
        if (i + follow >= s.size())
            return false;
        for (int k = 1; k <= follow; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            // Six bits come from each following byte: 0xC3 0xA9 gives 3, then 0xE9.
            code = (code << 6) | (d & 0x3F);
        }
        // The smallest code that needs each number of following bytes. 0xC0 0x80 decodes to 0,
        // below 0x80, and is refused as overlong; surrogates and codes above 0x10FFFF are refused
        // too.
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
    // Text that fails the test is taken as Latin-1 throughout, even where parts of it were valid
    // UTF-8, so the result is always valid.
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // A byte from 0x80 up becomes two: 0xE9 gives 0xC3 and 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {
// Read in place: the header is two or four bytes of a 2 KB record.
packetfields readfields(const packet& p, bool withsender) {
    const int32_t length = std::clamp(p.length, 0, packetcapacity);
    auto u16at = [&](int32_t at) {
        // Bytes past the length count as zero, so a client packet of 3 bytes still yields a type,
        // made of its third byte alone.
        const uint16_t low = at < length ? p.data[at] : 0;
        const uint16_t high = at + 1 < length ? p.data[at + 1] : 0;
        return static_cast<uint16_t>(low | (high << 8));
    };
    packetfields fields;
    int32_t at = 0;
    if (withsender) {
        fields.sender = u16at(at);
        at += 2;
    }
    fields.type = u16at(at);
    at += 2;
    // A packet that ends with its header, or inside it, leaves the text as packetfields starts it.
    if (at < length)
        fields.text = {reinterpret_cast<const char*>(p.data + at), static_cast<std::size_t>(length - at)};
    return fields;
}
} // namespace

packetfields readclientpacket(const packet& p) {
    return readfields(p, true);
}

packetfields readserverpacket(const packet& p) {
    return readfields(p, false);
}

std::string clientpacketcaption(const packetfields& fields) {
    char caption[64];
    // With both numbers at 65535 the caption takes 36 characters, well within the buffer.
    std::snprintf(caption, sizeof caption, "Client id: %u, Packet Type: %u", unsigned{fields.sender},
                  unsigned{fields.type});
    return caption;
}

std::string clientpackettext(const packetfields& fields) {
    return tillzero(fields.text);
}

std::string clientpacketcaption(const packet& p) {
    return clientpacketcaption(readclientpacket(p));
}

std::string clientpackettext(const packet& p) {
    return clientpackettext(readclientpacket(p));
}

std::string serverpacketcaption(const packetfields& fields) {
    char caption[64];
    std::snprintf(caption, sizeof caption, "Server Packet, Packet Type: %u", unsigned{fields.type});
    return caption;
}

std::string serverpackettext(const packetfields& fields) {
    return tillzero(fields.text);
}

std::string serverpacketcaption(const packet& p) {
    return serverpacketcaption(readserverpacket(p));
}

std::string serverpackettext(const packet& p) {
    return serverpackettext(readserverpacket(p));
}

void packethandler(const packet&) {}

void showclientpacket(const packetfields& fields, packetdisplay& display) {
    display.showpacket(clientpackettext(fields), clientpacketcaption(fields));
}

void showserverpacket(const packet& p, packetdisplay& display) {
    const packetfields fields = readserverpacket(p);
    display.showpacket(serverpackettext(fields), serverpacketcaption(fields));
}
