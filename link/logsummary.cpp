// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/logsummary.h"

#include <cstdarg>
#include <string_view>

#include "platform/clock.h"

// Limits repeated reports with a tally for each format: report writes a line or counts it, and
// summarise turns the count into one line once report or flush finds the second over, or at
// destruction. The map compares the format's address, not its characters, so a format must stay
// valid while its entry exists.
logsummaryclass::logsummaryclass(std::function<uint32_t()> clock, std::FILE* out)
    : clock(std::move(clock)), out(out) {}

logsummaryclass::~logsummaryclass() {
    for (auto& [format, kind] : kinds)
        summarise(format, kind);
}

void logsummaryclass::report(const char* format, ...) {
    const uint32_t now = clock();
    auto found = kinds.find(format);
    if (found != kinds.end() && now - found->second.since >= summaryms) {
        // The count lives in the entry, so it is written before the erase; this report then opens
        // a new second.
        summarise(format, found->second);
        kinds.erase(found);
        found = kinds.end();
    }
    if (found == kinds.end())
        found = kinds.emplace(format, kindstate{now, 0, 0}).first;
    // Of 25 reports in one second, 10 are written and 15 counted.
    if (found->second.written >= linesasecond) {
        ++found->second.unwritten;
        return;
    }
    ++found->second.written;
    va_list values;
    va_start(values, format);
    std::vfprintf(out, format, values);
    va_end(values);
    std::fflush(out);
}

void logsummaryclass::flush() {
    const uint32_t now = clock();
    for (auto it = kinds.begin(); it != kinds.end();) {
        if (now - it->second.since < summaryms) {
            ++it;
            continue;
        }
        summarise(it->first, it->second);
        it = kinds.erase(it);
    }
}

void logsummaryclass::summarise(const char* format, kindstate& kind) {
    if (kind.unwritten == 0)
        return;
    // Trailing newlines are dropped so that the closing quote stays on the summary's own line.
    std::string_view pattern = format;
    while (!pattern.empty() && pattern.back() == '\n')
        pattern.remove_suffix(1);
    std::fprintf(out, "%llu more like \"%.*s\" within a second of it\n",
                 static_cast<unsigned long long>(kind.unwritten), static_cast<int>(pattern.size()),
                 pattern.data());
    std::fflush(out);
    kind.unwritten = 0;
}

logsummaryclass& linklog() {
    static logsummaryclass log([] { return tickcount(); }, stderr);
    return log;
}
