// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The world's state after a step as one line of JSON, as the scenario runner writes it after every
// step and the client's --dump does while it plays.
#include <string>

class gameclass;

// Without the line end. Numbers are written so they read back as the same double; infinities and
// NaN are written as null.
std::string worldstatejson(gameclass& game, unsigned step, unsigned ms);
