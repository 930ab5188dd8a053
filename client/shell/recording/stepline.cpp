// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/recording/stepline.h"

#include <optional>

namespace {

// Parses one scenario line into a step and words the errors for bad ones. The line is split at
// blanks; the first word becomes the length, and the rest become keys in their written order,
// repeats included. A failed line may leave step partly filled, so its contents count only when
// the result is step.
bool isblank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool isdigit(char c) {
    return c >= '0' && c <= '9';
}

int hexdigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A whole number in decimal, or in hex after 0x where allowed, no greater than limit; none for
// anything else.
std::optional<unsigned> parsenumber(std::string_view word, unsigned limit, bool allowhex) {
    // A bare "0x" is too short to count as hex and fails at the x.
    bool hex = allowhex && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    if (hex)
        word.remove_prefix(2);
    if (word.empty())
        return std::nullopt;
    unsigned value = 0;
    for (char c : word) {
        int digit = hex ? hexdigit(c) : (isdigit(c) ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Checking after each digit keeps value within limit before the next multiplication, so
        // with the small limits used here a long number cannot overflow: with limit 254, "2550"
        // stops at 255.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::string quoted(std::string_view word) {
    constexpr std::size_t shown = 40;
    std::string text = "\"";
    // Bytes outside printable ASCII become '?', so each byte of a multi-byte character shows as
    // one.
    for (char c : word.substr(0, shown))
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (word.size() > shown)
        text += "...";
    return text + "\"";
}

scenarioline parsescenarioline(std::string_view line, scenariostep& step, std::string& error) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isblank(line[at]))
            ++at;
        std::size_t start = at;
        while (at < line.size() && !isblank(line[at]))
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    if (words.empty() || words[0][0] == '#')
        return scenarioline::skipped;

    // The length is decimal only: "0x10" fails at the x, and 0 is refused separately.
    std::optional<unsigned> ms = parsenumber(words[0], 200, false);
    if (!ms || *ms == 0) {
        error =
            "the step length " + quoted(words[0]) + " is not a whole number of milliseconds from 1 to 200";
        return scenarioline::malformed;
    }
    step.ms = *ms;
    // Drops keys left from an earlier use of step.
    step.keys.clear();
    for (std::size_t k = 1; k < words.size(); ++k) {
        std::optional<unsigned> key = parsenumber(words[k], 254, true);
        if (!key) {
            error = "the key " + quoted(words[k]) +
                    " is not a virtual-key code from 0 to 254 (decimal or 0x hex)";
            return scenarioline::malformed;
        }
        step.keys.push_back(static_cast<int>(*key));
    }
    return scenarioline::step;
}
