// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/corvane-sim/scenarioinput.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

scenarioinputclass::scenarioinputclass(int descriptor, std::string name)
    : descriptor(descriptor), source(std::move(name)) {}

scenarioinputclass::result scenarioinputclass::next(std::string& line) {
    line.clear();
    for (;;) {
        if (at < filled) {
            const char* from = buffer + at;
            const auto* newline = static_cast<const char*>(std::memchr(from, '\n', filled - at));
            const std::size_t take = newline ? static_cast<std::size_t>(newline - from) : filled - at;
            // Checked before appending, so line never exceeds the limit. The rest stays unread,
            // and another call would resume inside the same line.
            if (line.size() + take > maxlinebytes)
                return result::toolong;
            line.append(from, take);
            at += take;
            if (newline) {
                ++at;
                return result::line;
            }
            continue;
        }
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; this is no failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = std::strerror(errno);
            return result::failed;
        }
        // A last line without a newline still counts; the next call reports the end.
        if (got == 0)
            return line.empty() ? result::end : result::line;
        at = 0;
        filled = static_cast<std::size_t>(got);
    }
}
