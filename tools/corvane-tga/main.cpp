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
#include <iostream>
#include <string>

#include "common/commandline.h"

namespace {

constexpr const char* usage = "corvane-tga [--flags N] FILE";
constexpr const char* helptext =
    "Decodes FILE with the game's TGA reader and writes the image to standard output as a PAM\n"
    "picture, rows in the file's order; the reader's messages go to standard error. N is the\n"
    "reader's flag word (default: the game's own).\n"
    "Exit codes: 0 written, 1 the reader refused the file, 2 bad usage, 3 no image in the file.\n";

int badusage(const std::string& problem) {
    return usageerror(std::cerr, "corvane-tga", problem, usage);
}

} // namespace

int main(int argc, char** argv) {
    unsigned flags = tgaflagfree | tgaflagsized;
    int arg = 1;
    if (arg < argc && (strcmp(argv[arg], "--help") == 0 || strcmp(argv[arg], "--version") == 0)) {
        printversion(std::cout, "corvane-tga");
        if (strcmp(argv[arg], "--help") == 0)
            std::cout << "usage: " << usage << "\n" << helptext;
        return 0;
    }
    if (arg + 1 < argc && strcmp(argv[arg], "--flags") == 0) {
        char* end = nullptr;
        errno = 0;
        unsigned long value = strtoul(argv[arg + 1], &end, 0);
        if (errno || *end || end == argv[arg + 1] || value > 0xFFFFFFFFul)
            return badusage("--flags needs a number from 0 to 0xFFFFFFFF");
        flags = unsigned(value);
        arg += 2;
    }
    if (arg < argc && argv[arg][0] == '-' && argv[arg][1] != '\0')
        return badusage("unknown option \"" + std::string(argv[arg]) + "\" (a FILE named so is ./" +
                        argv[arg] + ")");
    if (arg + 1 != argc)
        return badusage(arg == argc ? "no FILE given" : "one FILE only, after the options");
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
