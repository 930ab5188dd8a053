// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a TGA file into the bound GL_TEXTURE_2D texture: decoding (tgadecode.h), then the upload,
// with mipmaps unless asked not to. Messages go to standard output.
#pragma once

#include "client/render/tgadecode.h"

#include <GL/gl.h>

// Reads the file at path into image and uploads it to the bound texture, as flags (tgaflag...) ask.
// 1 when the file was read (a true-colour depth other than 24 or 32 is read but uploads nothing),
// 0 when it was not.
int tgaReadImage(const char* path, tgaimage& image, unsigned flags);

// glColorTableEXT when the current context names GL_EXT_paletted_texture, else null: the address
// lookup alone answers for any name.
PFNGLCOLORTABLEEXTPROC tgaGetColorEXT();

// Filters of the bound texture and the texture environment mode, as GL enum values.
void tgaSetFilters(GLenum magfilter, GLenum minfilter, float envmode);

// How tgaUpload hands the pixels to GL.
struct tgauploadoptions {
    bool mipmaps = true;
    bool sized = false;                          // GL_RGB8 and friends in place of GL_RGB
    PFNGLCOLORTABLEEXTPROC colortable = nullptr; // needed for tgaformat::colorindex
};

// Uploads the decoded pixels of image to the bound texture in the given format.
void tgaUpload(const tgaimage& image, tgaformat format, const tgauploadoptions& options);
