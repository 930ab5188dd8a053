// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One simulation step as a line of text, "MS [KEY ...]": the step length in whole milliseconds (1
// to 200) and the virtual keys held during it, decimal or 0x hex. The scenario runner reads its
// scenarios in these lines and a recorded game holds its steps in them.
#include <string>
#include <string_view>
#include <vector>

struct scenariostep {
    unsigned ms = 0;       // 1 to 200
    std::vector<int> keys; // virtual keys 0 to 254, held during the step
};

enum class scenarioline { skipped, step, malformed };

// One input line; blank lines and lines starting with # are skipped. On malformed, error says what
// is wrong (without the line number).
scenarioline parsescenarioline(std::string_view line, scenariostep& step, std::string& error);

// A word of a line for a message: quoted, at most 40 characters, unprintable ones as '?'.
std::string quoted(std::string_view word);
