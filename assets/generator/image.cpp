// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/generator/image.h"

namespace art {

// Subtracting 0.5 puts whole numbers at texel centres. At x = 0.5 the shifted value is 0, so x0 =
// 0, fx = 0 and the result along x is texel 0 alone.
colour imageclass::sample(float x, float y) const {
    x -= 0.5f;
    y -= 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Clamping repeats the border texels, which matters because at() does no bounds check. At x =
    // 0.2, x0 is -1 and both columns resolve to texel 0.
    auto texel = [&](int i, int j) { return at(std::clamp(i, 0, w - 1), std::clamp(j, 0, h - 1)); };
    return mix(mix(texel(x0, y0), texel(x0 + 1, y0), fx), mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), fx),
               fy);
}

// Colour spreads outward by one ring of texels per pass, so passes sets how far it reaches. Alpha
// is left as it was.
void imageclass::bleedcolour(int passes) {
    std::vector<uint8_t> known(px.size());
    for (size_t i = 0; i < px.size(); ++i)
        known[i] = px[i].a > 0.004f;
    for (int pass = 0; pass < passes; ++pass) {
        // Results go into copies, so a texel filled in this pass cannot feed its neighbours until
        // the next one. Writing in place would smear colour along the scan direction.
        std::vector<uint8_t> next = known;
        std::vector<colour> out = px;
        bool changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = static_cast<size_t>(y) * w + x;
                if (known[i])
                    continue;
                colour sum{0, 0, 0, 0};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= w || v >= h)
                            continue;
                        size_t j = static_cast<size_t>(v) * w + u;
                        if (known[j]) {
                            sum = sum + px[j];
                            ++n;
                        }
                    }
                if (n) {
                    out[i] = {sum.r / n, sum.g / n, sum.b / n, px[i].a};
                    next[i] = 1;
                    changed = true;
                }
            }
        px.swap(out);
        known.swap(next);
        if (!changed)
            break;
    }
}

// Odd sizes lose their last row or column: a width of 5 gives 2, read from columns 0 to 3.
imageclass imageclass::halved() const {
    imageclass out(w / 2, h / 2);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            // Colours are averaged weighted by alpha, so an edge keeps its colour, not the
            // colour of the empty texels beside it.
            colour sum{0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const colour& c = at(2 * x + (k & 1), 2 * y + (k >> 1));
                sum = sum + colour{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
            }
            // Dividing by the summed alpha undoes the weighting. One opaque red texel among three
            // empty ones gives pure red at alpha 0.25. A block without alpha would divide by zero,
            // so it keeps the transparent black of the constructor.
            if (sum.a > 0)
                out.at(x, y) = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a * 0.25f};
        }
    return out;
}

bytesimage bytesimage::from(const imageclass& image) {
    bytesimage out;
    out.width = image.width();
    out.height = image.height();
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    size_t k = 0;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const colour& c = image.at(x, y);
            out.rgba[k++] = byte(c.r);
            out.rgba[k++] = byte(c.g);
            out.rgba[k++] = byte(c.b);
            out.rgba[k++] = byte(c.a);
        }
    return out;
}

} // namespace art
