// SPDX-License-Identifier: GPL-3.0-or-later
// The head-up panels and the menu highlight, painted in the screen units of the quads they are
// drawn on (the head-up plane is about 2.04 wide), so rows and columns sit under their texts.
#pragma once

#include "assets/generator/image.h"

namespace art {

// hud0: the flight panel, a 0.34 square behind six rows of label and number.
imageclass drawflightpanel(int size);
// hud1: the end of the systems panel (0.08 by 0.246) holding the system letters; the right end
// is the same picture mirrored.
imageclass drawsystemsend(int width, int height);
// hud2: the middle of the systems panel (1.24 by 0.246): five rows by seven columns.
imageclass drawsystemsmiddle(int width, int height);
// effect6: the dock menu's highlight bar (0.5 by 0.05), drawn over the highlighted entry's text.
imageclass drawhighlight(int width, int height);

} // namespace art
