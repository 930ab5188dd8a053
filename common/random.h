#pragma once
// The game's one source of chance: the C library generator, never seeded, so every run of either
// program draws the same sequence. Every draw of the client goes through random(), in the order
// the world step makes them; take each draw into a local before using it, since C++ leaves the
// order of two draws in one call's arguments open.
#include <cstdlib>

// A whole number from 0 to n - 1; 0 for n <= 0, without drawing.
inline int random(int n) {
    if (n <= 0)
        return 0;
    return std::rand() % n;
}

// random() without a range would call the C library's random(), which draws from rand()'s
// generator and so shifts every later draw of the game. This overload makes such a call ambiguous,
// so it does not compile.
struct randomneedsarangeclass {};
int random(randomneedsarangeclass = {}) = delete;
