// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/app/screenshot.h"

#include "platform/file/datafile.h"
#include "platform/glx.h"

#include <cstdio>

std::string screenshotname(unsigned n) {
    char name[32];
    if (n < 10)
        std::snprintf(name, sizeof name, "screenshot00%u.tga", n);
    else if (n < 100)
        std::snprintf(name, sizeof name, "screenshot0%u.tga", n);
    else
        std::snprintf(name, sizeof name, "screenshot%u.tga", n);
    return name;
}

std::vector<unsigned char> screenshotfile(uint16_t width, uint16_t height, const unsigned char* rgb) {
    const size_t pixels = size_t(width) * size_t(height);
    // Every byte starts at 0, so only the other header fields are set below; the descriptor byte
    // left at 0 means bottom row first, the order rgb comes in.
    std::vector<unsigned char> file(18 + pixels * 3, 0);
    file[2] = 2;
    // Sizes are stored low byte first: a width of 1920, 0x0780, gives 128 and then 7.
    file[12] = static_cast<unsigned char>(width & 0xFF);
    file[13] = static_cast<unsigned char>(width >> 8);
    file[14] = static_cast<unsigned char>(height & 0xFF);
    file[15] = static_cast<unsigned char>(height >> 8);
    file[16] = 24;
    // 4.
    unsigned char* out = file.data() + 18;
    for (size_t p = 0; p < pixels; ++p) {
        out[p * 3] = rgb[p * 3 + 2];
        out[p * 3 + 1] = rgb[p * 3 + 1];
        out[p * 3 + 2] = rgb[p * 3];
    }
    return file;
}

std::optional<std::string> savescreenshot(const std::vector<unsigned char>& file, std::string& why) {
    // Every name that exists is passed over, whatever it is: a FIFO is never opened, a link never
    // followed.
    for (unsigned n = 0;; ++n) {
        const std::string name = screenshotname(n);
        switch (writenewfile(name, file.data(), file.size(), why)) {
        case newfileresult::written:
            return name;
        case newfileresult::exists:
            continue;
        case newfileresult::failed:
            why = name + ": " + why;
            return std::nullopt;
        }
    }
}

void takescreenshot(windowhandle window) {
    // The screen's size, as 16-bit values.
    const uint16_t width = static_cast<uint16_t>(screenwidth());
    const uint16_t height = static_cast<uint16_t>(screenheight());
    std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
    if (rgb.empty() || !readwindowpixels(window, width, height, rgb.data()))
        return;
    // The file is made only once there is a picture for it, so a failed read leaves no empty
    // file that would take a number.
    std::string why;
    if (!savescreenshot(screenshotfile(width, height, rgb.data()), why))
        std::fprintf(stderr, "corvane: no screenshot: %s\n", why.c_str());
}
