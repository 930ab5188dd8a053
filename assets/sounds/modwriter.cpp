// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/sounds/modwriter.h"

#include <algorithm>

namespace {
// Lays out a module as one run of bytes: title, 31 sample headers, order table, tag, pattern
// cells, sample data. writemod checks sizes and orders before it writes a byte, and on a refusal
// returns an empty vector with the reason in error. The blocks carry no offsets, so each must keep
// its exact size and place; putname and putword write the fixed-width fields.
void putname(std::vector<uint8_t>& out, const std::string& name, size_t size) {
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// High byte first, unlike TGA. Lengths are counted in 16-bit words, so the longest sample, 131070
// bytes, is 65535 and just fits.
void putword(std::vector<uint8_t>& out, int words) {
    out.push_back(static_cast<uint8_t>(words >> 8));
    out.push_back(static_cast<uint8_t>(words & 0xff));
}
} // namespace

std::vector<uint8_t> writemod(const std::string& title, const std::vector<modsample>& samples,
                              const std::vector<modpattern>& patterns, const std::vector<int>& order,
                              std::string& error) {
    if (samples.size() > 31 || patterns.empty() || patterns.size() > 64 || order.empty() ||
        order.size() > 128) {
        error = "a module holds 1 to 31 samples, 1 to 64 patterns and 1 to 128 orders";
        return {};
    }
    for (const modsample& s : samples)
        if (s.data.size() % 2 || s.data.size() > 131070 || s.loopstart % 2 || s.looplength % 2 ||
            s.loopstart + s.looplength > static_cast<int>(s.data.size()) || s.volume < 0 || s.volume > 64) {
            error = "sample \"" + s.name + "\" has an odd or too long length, loop or volume";
            return {};
        }
    for (int o : order)
        if (o < 0 || o >= static_cast<int>(patterns.size())) {
            error = "the order names a pattern that does not exist";
            return {};
        }
    std::vector<uint8_t> out;
    putname(out, title, 20);
    // The format has 31 headers whatever is used; spare slots come from a default modsample with
    // no name and length 0.
    for (size_t i = 0; i < 31; ++i) {
        const modsample none;
        const modsample& s = i < samples.size() ? samples[i] : none;
        putname(out, s.name, 22);
        putword(out, static_cast<int>(s.data.size() / 2));
        out.push_back(0); // finetune
        out.push_back(static_cast<uint8_t>(s.volume));
        putword(out, s.looplength ? s.loopstart / 2 : 0);
        putword(out, s.looplength ? s.looplength / 2 : 1); // one word means no loop
    }
    out.push_back(static_cast<uint8_t>(order.size()));
    out.push_back(127);
    // The table is 128 bytes long; the count written before it tells how many entries play.
    for (size_t i = 0; i < 128; ++i)
        out.push_back(static_cast<uint8_t>(i < order.size() ? order[i] : 0));
    for (char c : std::string("M.K."))
        out.push_back(static_cast<uint8_t>(c));
    for (const modpattern& p : patterns)
        for (const auto& row : p.rows)
            for (const modnote& n : row) {
                // The sample number is split over two bytes round the 12-bit period. Sample 17,
                // period 428 (0x1AC), effect 15 and param 5 give 0x11 0xAC 0x1F 0x05.
                out.push_back(static_cast<uint8_t>((n.sample & 0xf0) | ((n.period >> 8) & 0x0f)));
                out.push_back(static_cast<uint8_t>(n.period & 0xff));
                out.push_back(static_cast<uint8_t>(((n.sample & 0x0f) << 4) | (n.effect & 0x0f)));
                out.push_back(static_cast<uint8_t>(n.param));
            }
    // The data follows in header order without separators, so a reader finds each sample by adding
    // up the lengths before it.
    for (const modsample& s : samples)
        for (int8_t b : s.data)
            out.push_back(static_cast<uint8_t>(b));
    return out;
}
