// SPDX-License-Identifier: GPL-3.0-or-later
// The four hull models of the catalogue, pointing up the picture (+y, the nose), in the world
// units of the quads they are drawn on.
#pragma once

#include "assets/generator/hullmodel.h"

namespace art {

// "TF-982" light fighter, 1 "TF-982b" heavy fighter, 2 "TS-152" scout (the player's),
// "TC-180" cruiser.
hullmodel shipmodel(int model);

} // namespace art
