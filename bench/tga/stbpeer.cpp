// SPDX-License-Identifier: GPL-3.0-or-later
// bench_tga_stb FILE: the benchmark's second peer. Decodes FILE with stb_image (Debian's
// libstb-dev) and writes it to standard output as a PAM picture, as corvane-tga does, so the two
// programs do the same work from the same file.
#include <stb/stb_image.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: bench_tga_stb FILE\n");
        return 2;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(argv[1], &width, &height, &channels, 0);
    if (!pixels) {
        fprintf(stderr, "%s - %s\n", stbi_failure_reason(), argv[1]);
        return 1;
    }
    const char* tupltypes[] = {"GRAYSCALE", "GRAYSCALE_ALPHA", "RGB", "RGB_ALPHA"};
    printf("P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n", width, height, channels,
           tupltypes[channels - 1]);
    fwrite(pixels, 1, size_t(width) * size_t(height) * size_t(channels), stdout);
    stbi_image_free(pixels);
    return fflush(stdout) == 0 ? 0 : 1;
}
