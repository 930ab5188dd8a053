// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key's press or release as the game's window received it, under its virtual-key code
// (common/virtualkeys.h).

struct keyevent {
    int key = 0; // 1 to 254
    bool press = false;
};
