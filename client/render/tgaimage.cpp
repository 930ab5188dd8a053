// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/tgaimage.h"

#include "platform/glx.h"

#include <GL/glu.h>
#include <cstdio>
#include <cstring>

namespace {

// The extension string is a list of names separated by spaces; a name may be a prefix of another.
bool hasextension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString gives null when no context is current, and strstr must not be handed that.
    if (!list)
        return false;
    const size_t length = strlen(name);
    // A hit counts only with the list's start or a space before it and a space or the end after
    // it, so a longer name that merely contains this one is passed over. Testing p == list first
    // keeps p[-1] from reading before the string.
    for (const char* p = list; (p = strstr(p, name)); p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

GLenum glformat(tgaformat format) {
    switch (format) {
    case tgaformat::rgb:
        return GL_RGB;
    case tgaformat::rgba:
        return GL_RGBA;
    case tgaformat::luminance:
        return GL_LUMINANCE;
    case tgaformat::alpha:
        return GL_ALPHA;
    case tgaformat::colorindex:
        return GL_COLOR_INDEX;
    case tgaformat::none:
        break;
    }
    return GL_NONE;
}

// A format without a case, such as GL_COLOR_INDEX, comes back unchanged; tgaUpload replaces that
// one itself.
GLenum sizedformat(GLenum format) {
    switch (format) {
    case GL_RGB:
        return GL_RGB8;
    case GL_RGBA:
        return GL_RGBA8;
    case GL_LUMINANCE:
        return GL_LUMINANCE8;
    case GL_ALPHA:
        return GL_ALPHA8;
    }
    return format;
}

} // namespace

int tgaReadImage(const char* path, tgaimage& image, unsigned flags) {
    tgaReleaseImage(image);
    tgauploadoptions options;
    options.mipmaps = !(flags & tgaflagnomipmaps);
    bool paletted = !(flags & tgaflagnopalette);
    options.sized = flags & tgaflagsized;

    options.colortable = tgaGetColorEXT();
    if (!options.colortable) {
        printf("tgaGetColorEXT: WARNING! Driver doesn't support paletted textures.\n");
        paletted = false;
    }

    // 3 to 5, and 7: the reports come from the decoder.
    tgareading reading = tgaDecodeFile(path, image, flags, paletted, stdout);
    // A file can be read and still have no format: the upload is skipped, yet the result returned
    // stays 1.
    if (reading.format != tgaformat::none)
        tgaUpload(image, reading.format, options);

    // The pixels may go now because GL has copied them by the time the upload calls return.
    // Without the flag they stay with the caller.
    if (flags & tgaflagfree)
        tgaReleaseImage(image);
    return reading.result;
}

PFNGLCOLORTABLEEXTPROC tgaGetColorEXT() {
    if (!hasextension("GL_EXT_paletted_texture"))
        return nullptr;
    return reinterpret_cast<PFNGLCOLORTABLEEXTPROC>(glprocaddress("glColorTableEXT"));
}

// The mode travels as a float because glTexEnvf takes one; enum values are small enough to be
// exact, GL_MODULATE being 8448.
void tgaSetFilters(GLenum magfilter, GLenum minfilter, float envmode) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(magfilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minfilter));
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envmode);
}

void tgaUpload(const tgaimage& image, tgaformat format, const tgauploadoptions& options) {
    if (!image.data || format == tgaformat::none)
        return;
    GLenum pixelformat = glformat(format);
    GLint internalformat = GLint(options.sized ? sizedformat(pixelformat) : pixelformat);
    if (format == tgaformat::colorindex) {
        // Indices mean nothing without a colour table, so the bound texture is left untouched
        // here.
        if (!options.colortable || !image.palette)
            return;
        // Three bytes are read per entry, so a colormaplength of 256 uses the whole 768-byte
        // palette.
        options.colortable(GL_TEXTURE_2D, GL_RGB, image.colormaplength, GL_RGB, GL_UNSIGNED_BYTE,
                           image.palette.get());
        internalformat = GL_COLOR_INDEX8_EXT;
    }
    // Rows are packed tight: with GL's default of 4-byte rows an RGB or index image whose width is
    // not a multiple of 4 would be read past its end.
    GLint alignment = 4;
    // The alignment is GL state shared with other uploads, so it is saved here and put back at the
    // end. An RGB row 5 pixels wide takes 15 bytes, where an alignment of 4 would step 16.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Without mipmaps only level 0 is given, so the texture needs a minifying filter that uses no
    // mipmaps, GL_NEAREST or GL_LINEAR, to be complete.
    if (options.mipmaps)
        gluBuild2DMipmaps(GL_TEXTURE_2D, internalformat, image.width, image.height, pixelformat,
                          GL_UNSIGNED_BYTE, image.data.get());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, internalformat, image.width, image.height, 0, pixelformat,
                     GL_UNSIGNED_BYTE, image.data.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}
