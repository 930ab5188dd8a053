// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A value the world keeps at 32-bit precision in a 64-bit field: the thrust handed to a movement,
// the docked pair's force and torque, the engines' pressure seen by the controller.
//
// GCC 12 at -O2 and above merges two adjacent stores of such values into one vector store and
// drops both roundings on the way (its basic-block vectoriser). The empty asm below takes the
// rounded float as an operand the optimiser cannot see through, so the rounding is done in every
// build type and with every compiler, and code elsewhere keeps the vectoriser.

// v rounded to the nearest 32-bit float, widened back exactly.
inline double float32(double v) {
    float f = static_cast<float>(v);
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    asm("" : "+x"(f));
#elif defined(__GNUC__)
    asm("" : "+m"(f));
#else
    volatile float kept = f;
    f = kept;
#endif
    return f;
}
