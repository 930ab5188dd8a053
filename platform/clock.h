// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time as the game counts it: monotonic milliseconds in 32 bits that wrap after about 49.7 days
// (differences taken in unsigned 32-bit stay right across the wrap), a fine counter with its
// frequency, and sleeping.
#include <cstdint>

// Milliseconds of the monotonic clock, wrapping.
uint32_t tickcount();
// The fine counter: counts of the monotonic clock; frequency counts per second (1e9). Both false
// when the system has no monotonic clock, which then leaves the value untouched.
bool performancecounter(int64_t& counts);
bool performancefrequency(int64_t& countspersecond);
// Sleeps at least ms milliseconds, also when a signal interrupts the sleep.
void sleepms(uint32_t ms);
