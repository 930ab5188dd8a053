// SPDX-License-Identifier: GPL-3.0-or-later
// Text painted with FreeType: the client's font image and the title lettering of the log-on
// picture.
#pragma once

#include "assets/generator/image.h"

#include <string>

namespace art {

// The font image: 12 columns by 8 rows of cells for the codes 32 to 127, row by row from the
// top left, white glyphs on transparent. Each cell is drawn on a 0.04 by 0.05 quad and the quads
// touch at the advance. Every cell keeps a blank margin (an eighth of its height at the top and
// bottom, a seventh of its width at the sides) that the minified, mipmapped font never samples
// across, and its glyph is as large as fits inside it. Code 127 shows the house sign of the PC
// character set.
imageclass drawfontimage(int width, int height);

// The coverage (0 to 1) of a line of text in the given fontconfig family and style, set at
// pixelsize pixels per em, centred on (cx, baseline) of a picture of the given size.
std::vector<float> textcoverage(const std::string& text, const std::string& pattern, float pixelsize,
                                int width, int height, float cx, float baseline);

} // namespace art
