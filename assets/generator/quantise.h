// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a true-colour picture into 256 colours (median cut, then nearest colour) for the
// colour-mapped files.
#pragma once

#include "assets/generator/tgawriter.h"

namespace art {

paletteimage quantise(const bytesimage& image);

} // namespace art
