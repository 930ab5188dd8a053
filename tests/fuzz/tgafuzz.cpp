// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the TGA decoder: any bytes either decode to an image whose size matches its
// format, or are refused, with nothing read or written past a buffer.
#include "client/render/tgadecode.h"

#include <cstdlib>

namespace {

int channels(tgaformat format) {
    switch (format) {
    case tgaformat::rgb:
        return 3;
    case tgaformat::rgba:
        return 4;
    case tgaformat::luminance:
    case tgaformat::alpha:
    case tgaformat::colorindex:
        return 1;
    case tgaformat::none:
        break;
    }
    return 0;
}

} // namespace

volatile unsigned tgafuzzchecksum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* sink = fopen("/dev/null", "w");
    for (bool paletted : {false, true}) {
        for (unsigned flags : {0u, tgaflagluminance, tgaflagalpha}) {
            tgasourceclass source(data, size);
            tgaimage image;
            tgareading reading = tgaDecode(source, "fuzz.tga", image, flags, paletted, sink);
            if (reading.format == tgaformat::none) {
                if (image.data || image.palette)
                    abort();
                continue;
            }
            if (reading.result != 1 || !image.data || image.width <= 0 || image.height <= 0)
                abort();
            if (image.imagesize != int64_t(image.width) * image.height * channels(reading.format))
                abort();
            if (reading.format == tgaformat::colorindex && !image.palette)
                abort();
            // Touch every byte, so the address sanitizer checks the whole buffer.
            unsigned sum = 0;
            for (int64_t i = 0; i < image.imagesize; ++i)
                sum += image.data[i];
            if (image.palette)
                for (int i = 0; i < 768; ++i)
                    sum += image.palette[i];
            tgafuzzchecksum = sum;
        }
    }
    return 0;
}
