// SPDX-License-Identifier: GPL-3.0-or-later
// Deep space: the star field behind the flight view and the log-on picture.
#pragma once

#include "assets/generator/image.h"

namespace art {

// effect4: stars and faint nebulae that repeat seamlessly in both directions (the picture is
// drawn across the whole view and scrolls with the camera).
imageclass drawstarfield(int size);
// effect7: the log-on and loading picture: the title over a planet's rim at sunrise. Only the
// middle of it shows (about 83 % of its width and 75 % of its height); the middle is kept dark
// for the white status text.
imageclass drawlogon(int size);

} // namespace art
