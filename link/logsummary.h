// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reports of bad input on standard error, a few lines of a kind a second: the first linesasecond
// of a second are written as they come, the others of that second only counted, and the count is
// written in one line once the second is over. A flood of forged messages so costs a few lines a
// second, not a line a message. A kind is the report's format, a string literal.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <unordered_map>

class logsummaryclass {
  public:
    static constexpr uint32_t summaryms = 1000;
    static constexpr uint32_t linesasecond = 10;

    // clock: milliseconds, wrapping at 32 bits; out: where the lines go.
    logsummaryclass(std::function<uint32_t()> clock, std::FILE* out);
    ~logsummaryclass();
    logsummaryclass(const logsummaryclass&) = delete;
    logsummaryclass& operator=(const logsummaryclass&) = delete;

    // printf's format and values; format names the kind.
    void report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the counts of the kinds whose second is over (the program calls this now and then,
    // so a flood that stops is summed up too).
    void flush();

  private:
    struct kindstate {
        uint32_t since = 0;     // ms, when the line that opened this second was written
        uint32_t written = 0;   // lines written since then
        uint64_t unwritten = 0; // reports only counted since then
    };
    void summarise(const char* format, kindstate& kind);

    std::function<uint32_t()> clock;
    std::FILE* out;
    std::unordered_map<const char*, kindstate> kinds;
};

// The programs' own, on standard error with the platform's clock.
logsummaryclass& linklog();
