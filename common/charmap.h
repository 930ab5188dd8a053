// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The typed character of each virtual key, with Shift and without; 0 where the key types nothing
// (semicolon, quote and bracket keys among them). The console types through it.
#include <array>

struct charmapentry {
    char shifted = 0;
    char plain = 0;
};

using charmaptable = std::array<charmapentry, 256>;

constexpr charmaptable makecharmap() {
    charmaptable map{};
    constexpr const char* shifteddigits = ")!@#$%^&*(";
    for (int k = 0; k < 10; ++k)
        map[0x30 + k] = {shifteddigits[k], static_cast<char>('0' + k)};
    for (int k = 0; k < 26; ++k)
        map[0x41 + k] = {static_cast<char>('A' + k), static_cast<char>('a' + k)};
    map[0x20] = {' ', ' '};
    map[0xBB] = {'+', '='};
    map[0xBC] = {'<', ','};
    map[0xBD] = {'_', '-'};
    map[0xBE] = {'>', '.'};
    map[0xBF] = {'?', '/'};
    map[0xC0] = {'~', '`'};
    map[0xDC] = {'|', '\\'};
    return map;
}

inline constexpr charmaptable charmap = makecharmap();

// The character key types, Shift's when shift is true; 0 for none (also for keys outside 0 to 255).
constexpr char typedcharacter(int key, bool shift) {
    if (key < 0 || key > 255)
        return 0;
    return shift ? charmap[key].shifted : charmap[key].plain;
}
