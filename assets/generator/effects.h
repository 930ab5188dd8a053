// SPDX-License-Identifier: GPL-3.0-or-later
// Small effect pictures: the projectile, the engine particle, the shield ripple and the
// explosion flash, and the target marker's bracket, bar and pointer.
#pragma once

#include "assets/generator/image.h"

namespace art {

// projectile0: a plasma bolt along +y. Drawn without blending, so it is solid wherever alpha is
// above 0.1 and has no halo.
imageclass drawprojectile(int size);
// particle0: a soft puff of flame, white (the particle's colour tints it), added to the screen.
imageclass drawparticle(int size);
// sheald0: a hexagonal energy mesh wrapped round the shield sphere, glowing at the pole that
// faces the hit (t = 1) and fading towards the far side; its rings move outwards as the ripple's
// texture translation grows, the clamped rows beyond t = 1 repeating the glow.
imageclass drawsheald(int size);
// effect0: the explosion flash. It is drawn tinted pure blue, so all of it is rich in blue.
imageclass drawflash(int size);
// effect1: the target bracket, four corners around the target's hull quad.
imageclass drawbracket(int width, int height);
// effect2: the bar of the target's hull and shield and of the shop sliders, stretched to any
// length in either direction and tinted.
imageclass drawbar(int width, int height);
// effect3: the pointer towards a target off the screen, an arrowhead pointing up.
imageclass drawpointer(int size);

} // namespace art
