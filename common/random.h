// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's one source of chance: the GNU C library's rand() sequence, never seeded, so every run
// of either program draws the same numbers. Every draw of the client goes through random(), in the
// order the world step makes them; take each draw into a local before using it, since C++ leaves
// the order of two draws in one call's arguments open.
//
// The generator is the library's own, kept here so that a draw costs an add and no lock, and so
// that no library the programs load can shift the game's sequence by calling rand(). Draws come
// from the main thread only.
#include <cstdint>

// The C library's default generator: an additive feedback register of 31 words with taps 3 apart,
// filled from the seed by the minimal standard generator (16807 × word modulo 2^31 - 1) and run
// 310 draws before the first is given out. Draws are 0 to 2^31 - 1, the bits rand() returns for
// the same seed.
class randomsourceclass {
  public:
    explicit randomsourceclass(unsigned seed = 1) { reseed(seed); }

    // As srand(seed); a seed of 0 is taken as 1.
    void reseed(unsigned seed) {
        if (seed == 0)
            seed = 1;
        // The words are signed 32-bit values; a seed above 2^31 - 1 enters as a negative one.
        int32_t word = static_cast<int32_t>(seed);
        words[0] = static_cast<uint32_t>(word);
        for (int i = 1; i < length; ++i) {
            // 16807 × word modulo 2^31 - 1, split so that no product leaves 32 bits.
            const int32_t hi = word / 127773;
            const int32_t lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            words[i] = static_cast<uint32_t>(word);
        }
        front = tap;
        rear = 0;
        for (int i = 0; i < 10 * length; ++i)
            draw();
    }

    // The next number, as rand() would return it.
    int draw() {
        const uint32_t sum = words[front] += words[rear];
        front = front + 1 == length ? 0 : front + 1;
        rear = rear + 1 == length ? 0 : rear + 1;
        return static_cast<int>(sum >> 1);
    }

  private:
    static constexpr int length = 31, tap = 3;
    uint32_t words[length];
    int front, rear; // front runs tap words ahead of rear, both wrapping at length
};

// The one sequence both programs draw from.
inline randomsourceclass randomsource;

// A whole number from 0 to n - 1; 0 for n <= 0, without drawing.
inline int random(int n) {
    if (n <= 0)
        return 0;
    return randomsource.draw() % n;
}

// random() without a range would call the C library's random(), which draws from a sequence of
// its own that the game never reads. This overload makes such a call ambiguous, so it does not
// compile.
struct randomneedsarangeclass {};
int random(randomneedsarangeclass = {}) = delete;
