// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole contract of the platform layer in one place: the only way the game and the server reach
// the display, shared memory, the clock and the file system.
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/file/datafile.h"
#include "platform/glx.h"
#include "platform/instancelock.h"
#include "platform/keyboard.h"
#include "platform/messagebox.h"
#include "platform/sharedmemory.h"
#include "platform/trayicon.h"
#include "platform/window.h"
