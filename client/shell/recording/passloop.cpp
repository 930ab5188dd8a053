// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/recording/passloop.h"

// Returns false only when beginpass does; a pass that stops early still returns true.
bool passloopclass::runpass() {
    if (!source.beginpass())
        return false;
    if (!screen.ready())
        return true;
    if (!source.loggedon()) {
        screen.drawlogonscreen();
        return true;
    }
    // periodicstep clears firstframe, so this test has to come before it.
    if (timing.firstframe)
        screen.drawloadingscreen();
    screen.show();
    timing.periodicstep();
    if (source.drawsframe()) {
        timing.countframe();
        screen.drawframe();
    }
    return true;
}
