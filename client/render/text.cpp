// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/text.h"

#include "client/render/texturebank.h"

#include <GL/gl.h>
#include <climits>
#include <cmath>
#include <cstdio>

// Shared by the callers without an item of their own, so its lastlength tells only of the latest
// draw made with it.
textclass nulltext{0, "Null", 0};

void drawtext(texturebankclass& bank, textclass& item, float x, float y, float z, const char* s) {
    glLoadIdentity();
    glTranslatef(x, y, z);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    bank.bindtexture(textureset::text, 0, true);
    // The quads of vertex set 2 are all alike and lie in the same place, so the quad number picks
    // only the glyph's cell in texture-coordinate set 2.
    bank.selectgeometry(2, 2, false);
    int drawn = 0;
    for (const char* c = s; *c != '\0'; ++c, ++drawn) {
        // Through unsigned char a byte above 127 stays positive and draws as quad 0, the space.
        // 'A' is code 65, quad 33: row 2, column 9 of the grid, both counted from 0.
        const int code = static_cast<unsigned char>(*c);
        bank.drawquad(code >= 32 && code <= 127 ? code - 32 : 0);
        // The moves add up in the model-view matrix, so each glyph starts from the one before.
        glTranslatef(0.04f, 0, 0);
    }
    // An empty string leaves -1 here.
    item.lastlength = drawn - 1;
    glDisable(GL_BLEND);
}

void drawtext(texturebankclass& bank, textclass& item, float x, float y, float z) {
    drawtext(bank, item, x, y, z, item.text != nullptr ? item.text : "");
}

std::string formatnumber(float v, int n, bool raw) {
    int d = n;
    if (!raw) {
        int k = 0;
        const bool negative = v < 0;
        if (negative) {
            k = 1;
            v = -v;
        }
        float m = v;
        // Infinity times 0.1 is still infinity, so without the isfinite test this loop would not
        // end.
        while (m >= 10 && std::isfinite(m)) {
            m = static_cast<float>(m * 0.1);
            k += 1;
        }
        // Each factor of ten and a minus sign cost one decimal. With n = 3, 12.5 has k = 1 and
        // gives "12.50", while -12.5 has k = 2 and gives "-12.5".
        d = n - k;
        if (d <= 0)
            d = 0;
        else if (m - std::trunc(m) > 0.5f)
            v = static_cast<float>(v - 0.5 / std::pow(10.0, d));
        if (negative)
            v = -v;
    }
    // The format is itself formatted first: d = 2 makes "%0.2f".
    char format[16];
    std::snprintf(format, sizeof format, "%%0.%if", d);
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(v));
    return text;
}

void drawnumber(texturebankclass& bank, textclass& item, float x, float y, float z, float value, int digits,
                bool raw) {
    drawtext(bank, item, x, y, z, formatnumber(value, digits, raw).c_str());
}

std::string formattime(float s) {
    int h = 0, m = 0;
    // Far out the spacing of floats passes 3600 and the subtraction below would stop changing s; such
    // times (a target closing at a crawl) are shown in whole hours, which is all the loops would give.
    if (s >= 1e7f) {
        const double hours = std::floor(static_cast<double>(s) / 3600);
        // A count beyond int, infinity included, is held at INT_MAX, as converting it would be
        // undefined.
        h = hours < INT_MAX ? static_cast<int>(hours) : INT_MAX;
        // 10,000,000 seconds are 2777 hours with 2800 seconds over, so m becomes 46. The remainder
        // of infinity is NaN, which must not reach the conversion to int, so 0 stands in for it.
        const double rest = std::isfinite(s) ? std::fmod(static_cast<double>(s), 3600) : 0;
        m = static_cast<int>(rest / 60);
        s = 0;
    }
    while (s >= 3600) {
        s -= 3600;
        h += 1;
    }
    while (s >= 60) {
        s -= 60;
        m += 1;
    }
    // 4500 seconds give "1:15" as hours and minutes, and 75 seconds give "1:15" as minutes and
    // seconds. Below a minute, 12.34 gives "12.3" and 5 gives "5.00".
    std::string text;
    char part[64];
    if (h > 0) {
        std::snprintf(part, sizeof part, "%i:", h);
        text += part;
    }
    if (m > 0) {
        std::snprintf(part, sizeof part, "%i", m);
        text += part;
    }
    if (h == 0 && m > 0)
        text += ":";
    if (h == 0) {
        if (m > 0)
            std::snprintf(part, sizeof part, "%i", static_cast<int>(s));
        else
            std::snprintf(part, sizeof part, s >= 10 ? "%0.1f" : "%0.2f", static_cast<double>(s));
        text += part;
    }
    return text;
}

void drawtime(texturebankclass& bank, textclass& item, float x, float y, float z, float seconds) {
    drawtext(bank, item, x, y, z, formattime(seconds).c_str());
}
