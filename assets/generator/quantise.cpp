// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/quantise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>

namespace art {

namespace {

struct box {
    std::vector<uint32_t> colours; // packed 0xRRGGBB, one per pixel (weights by repetition)
    int widest = 0, spread = 0;
};

int channel(uint32_t c, int k) {
    return static_cast<int>((c >> (16 - 8 * k)) & 0xFF);
}

void measure(box& b) {
    // Starting at -1 lets even a flat box (spread 0) set its channel. An empty box gives 0 - 255
    // and keeps -1, so it is never split.
    b.spread = -1;
    for (int k = 0; k < 3; ++k) {
        int lo = 255, hi = 0;
        for (uint32_t c : b.colours) {
            lo = std::min(lo, channel(c, k));
            hi = std::max(hi, channel(c, k));
        }
        if (hi - lo > b.spread) {
            b.spread = hi - lo;
            b.widest = k;
        }
    }
}

} // namespace

paletteimage quantise(const bytesimage& image) {
    paletteimage out;
    out.width = image.width;
    out.height = image.height;
    size_t n = static_cast<size_t>(image.width) * image.height;
    std::vector<uint32_t> pixels(n);
    for (size_t i = 0; i < n; ++i)
        pixels[i] = (static_cast<uint32_t>(image.rgba[4 * i]) << 16) |
                    (static_cast<uint32_t>(image.rgba[4 * i + 1]) << 8) | image.rgba[4 * i + 2];

    // Split at its median the box whose spread, weighted by how many pixels it holds, is the
    // largest, until there are 256 boxes: the wide gradients of a picture get the entries, not a
    // handful of bright specks.
    std::vector<box> boxes(1);
    boxes[0].colours = pixels;
    measure(boxes[0]);
    while (boxes.size() < 256) {
        auto weight = [](const box& b) {
            return b.spread * std::sqrt(static_cast<double>(b.colours.size()));
        };
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [&](const box& a, const box& b) { return weight(a) < weight(b); });
        // A largest weight of zero means every box holds a single colour, so a picture with few
        // colours stops short of 256 boxes.
        if (widest->spread <= 0)
            break;
        int k = widest->widest;
        std::vector<uint32_t>& c = widest->colours;
        std::sort(c.begin(), c.end(), [k](uint32_t a, uint32_t b) { return channel(a, k) < channel(b, k); });
        size_t mid = c.size() / 2;
        // Moves the cut past equal values, so that one channel value stays on one side: 1 5 5 5 9
        // is cut before the 9. If the run reaches the end, as in 1 5 5 5, the cut goes back to the
        // middle so that neither half is empty.
        while (mid > 0 && mid < c.size() && channel(c[mid], k) == channel(c[mid - 1], k))
            ++mid;
        if (mid >= c.size())
            mid = c.size() / 2;
        box other;
        other.colours.assign(c.begin() + static_cast<ptrdiff_t>(mid), c.end());
        c.resize(mid);
        // Both halves need measuring again before the next choice. The push comes last because it
        // may move the boxes and leave the iterator and the reference c dangling.
        measure(*widest);
        measure(other);
        boxes.push_back(std::move(other));
    }
    for (size_t b = 0; b < boxes.size(); ++b) {
        long sum[3] = {0, 0, 0};
        for (uint32_t c : boxes[b].colours)
            for (int k = 0; k < 3; ++k)
                sum[k] += channel(c, k);
        // The minimum of 1 avoids dividing by zero for an empty picture. Adding half the count
        // rounds to nearest: 10 and 11 give (21 + 1) / 2 = 11.
        long count = std::max<long>(1, static_cast<long>(boxes[b].colours.size()));
        for (int k = 0; k < 3; ++k)
            out.palette[3 * b + k] = static_cast<uint8_t>((sum[k] + count / 2) / count);
    }

    // Remembers the answer for each distinct colour, so the search over the boxes runs once per
    // colour and not once per pixel.
    std::map<uint32_t, uint8_t> nearest;
    out.index.resize(n);
    for (size_t i = 0; i < n; ++i) {
        auto found = nearest.find(pixels[i]);
        if (found == nearest.end()) {
            int best = 0;
            long bestd = -1;
            for (size_t b = 0; b < boxes.size(); ++b) {
                long d = 0;
                for (int k = 0; k < 3; ++k) {
                    long e = channel(pixels[i], k) - out.palette[3 * b + k];
                    d += e * e;
                }
                if (bestd < 0 || d < bestd) {
                    bestd = d;
                    best = static_cast<int>(b);
                }
            }
            found = nearest.emplace(pixels[i], static_cast<uint8_t>(best)).first;
        }
        out.index[i] = found->second;
    }
    return out;
}

} // namespace art
