// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the dock menu and its pages show: every text with its place on the head-up plane (x to
// the right, y upwards, in eye units at z = -1.8498), read from the world and the page when the
// docked screen is drawn. A text's place is the centre of its first character.
#include <string>
#include <vector>

class calcclass;
class interfaceclass;
class menuclass;
class shopclass;
class systembaseshopclass;
class systemshopclass;

struct pagetextclass {
    std::string text;
    double x = 0, y = 0;
};

// A number of a system page, shown with no decimals after its conversion to a 32-bit float.
struct pagenumberclass {
    double value = 0;
    double x = 0, y = 0;
};

// The entry list: the row under the highlight bar, or -1 when the selector reads past both ends.
int highlightedrow(const shopclass& shop, const interfaceclass& selector);
// Row k's text sits at (menux, menutop − menurow × k); the bar is centred at (menubarx, that y).
constexpr double menux = -0.895, menutop = 0.732, menurow = 0.05, menubarx = -0.695;
// The balance under every page, "Credits: %0.0f".
pagetextclass creditstext(const calcclass& world);

// The fuel and hull pages: the level and the slider's reading as fractions of the maximum (the
// blue and green bars), and the page's texts.
struct sliderpageclass {
    double level = 0;
    double value = 0;
    std::vector<pagetextclass> texts;
};
sliderpageclass fulepage(const calcclass& world, double value);
sliderpageclass hullpage(const calcclass& world, double value);

// The part choice of a system page: the two labels and the y of the bar under the chosen one.
struct partchoiceclass {
    pagetextclass upper, lower;
    double highlighty = 0;
};
constexpr double partbarx = -0.67;
partchoiceclass partchoice(const systembaseshopclass& page, double value);

// The model list of a system page: the model's name and labels, and its numbers. Reading it sets
// the list's trade-in from the part now fitted, as the key handler does, and leaves the system's
// catalogue on the model shown.
struct modellistclass {
    std::vector<pagetextclass> texts;
    std::vector<pagenumberclass> numbers;
};
modellistclass modellist(systemshopclass& list, const calcclass& world);

// The writes a frame of the docked screen makes to the dock menu, without drawing it: the length
// each list entry was drawn with, the highlighted entry, and an open model list's trade-in. The
// drawing makes the same writes; a frame that is not drawn (the runner) calls this instead, so the
// game goes on the same either way.
void menuframe(menuclass& menu, const calcclass& world);
