// SPDX-License-Identifier: GPL-3.0-or-later
// corvane-tga [--flags N] FILE: decodes FILE with the client's TGA reader and writes the image to
// standard output as a PAM picture, rows in the file's order (the order the texture receives
// them). The reader's messages go to standard error. Colour-mapped images are expanded to RGB, as
// on a driver without paletted textures. N is the reader's flag word (default: the client's,
// free-after-upload and sized formats); greyscale needs bit 12 or bit 8 and gives a GRAYSCALE PAM.
//
// Exit code: 0 the image was written, 1 the reader refused the file, 2 wrong usage, 3 the file was
// read but holds no image (a true-colour depth other than 24 or 32).
#include "client/render/tgadecode.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int usage() {
    fprintf(stderr, "usage: corvane-tga [--flags N] FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    unsigned flags = tgaflagfree | tgaflagsized;
    int arg = 1;
    if (arg + 1 < argc && strcmp(argv[arg], "--flags") == 0) {
        char* end = nullptr;
        errno = 0;
        unsigned long value = strtoul(argv[arg + 1], &end, 0);
        if (errno || *end || end == argv[arg + 1] || value > 0xFFFFFFFFul)
            return usage();
        flags = unsigned(value);
        arg += 2;
    }
    if (arg + 1 != argc)
        return usage();
    const char* path = argv[arg];

    tgaimage image;
    tgareading reading = tgaDecodeFile(path, image, flags, false, stderr);
    if (reading.result == 0)
        return 1;
    if (reading.format == tgaformat::none)
        return 3;

    int depth = 3;
    const char* tupltype = "RGB";
    if (reading.format == tgaformat::rgba) {
        depth = 4;
        tupltype = "RGB_ALPHA";
    } else if (reading.format == tgaformat::luminance || reading.format == tgaformat::alpha) {
        depth = 1;
        tupltype = "GRAYSCALE";
    }
    printf("P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n", image.width, image.height,
           depth, tupltype);
    fwrite(image.data.get(), 1, size_t(image.imagesize), stdout);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "corvane-tga: writing the image failed\n");
        return 1;
    }
    return 0;
}
