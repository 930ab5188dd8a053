// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/console.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/charmap.h"
#include "common/virtualkeys.h"
#include "client/sim/calc.h"
#include "client/sim/ship.h"

namespace {
constexpr int messagems = 4000;

// Words of a command, each as long as it needs: one word may take the whole line. Every space
// ends a word, so two spaces in a row give an empty word between them.
std::vector<std::string_view> splitwords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t cursor = 0;
    while (cursor < text.size()) {
        std::size_t end = cursor;
        while (end < text.size() && text[end] != ' ' && text[end] != '\0')
            ++end;
        words.push_back(text.substr(cursor, end - cursor));
        cursor = end + 1;
    }
    return words;
}

bool isnumberword(std::string_view word) {
    for (char c : word)
        if ((c < '0' || c > '9') && c != '.')
            return false;
    return true;
}

// Reads the leading decimal number of a word of digits and dots; a word without one reads as 0.
// Beyond a double's range, a whole part other than zeros reads as infinity (above 1 like any
// large value) and a fraction too small to hold reads as 0.
double readnumber(std::string_view word) {
    double number = 0;
    auto result = std::from_chars(word.data(), word.data() + word.size(), number);
    if (result.ec == std::errc::result_out_of_range) {
        std::string_view whole = word.substr(0, word.find('.'));
        return whole.find_first_not_of('0') != std::string_view::npos ? HUGE_VAL : 0;
    }
    if (result.ec != std::errc())
        return 0;
    return number;
}
} // namespace

const char* commandmessage(int code) {
    switch (code) {
    case commandinvalid:
        return "Invalid Command";
    case commandbadvalue:
        return "Invalid Value";
    case commandmissing:
        return "Missing Value";
    case commandoutofrange:
        return "Value Out Of Range";
    default:
        return nullptr;
    }
}

consoleclass::consoleclass(calcclass& world, const unsigned char* keydown, linksendclass& link)
    : world(world), keydown(keydown), link(link) {}

void consoleclass::presskey(int key) {
    // Tab opens from flight and closes, discarding the line; the dock menu keeps it closed.
    if (key == vktab) {
        if (world.inputmode == flyingmode) {
            world.inputmode = consolemode;
        } else if (world.inputmode == consolemode) {
            world.inputmode = flyingmode;
            clearline();
        }
        return;
    }
    if (world.inputmode != consolemode)
        return;
    // An empty line falls through to typing, where Backspace types nothing.
    if (key == vkbackspace && linelength > 0) {
        --linelength;
        return;
    }
    if (key == vkreturn) {
        finishline();
        return;
    }
    char c = typedcharacter(key, keydown[vkshift] != 0);
    if (c == 0 || linelength >= maxline)
        return;
    consoleline[linelength] = c;
    ++linelength;
}

void consoleclass::finishline() {
    // A line that starts with '!' is a command; any other, the empty one too, is chat.
    if (linelength > 0 && consoleline[0] == '!') {
        const char* message = commandmessage(runcommand(std::string_view(consoleline + 1, linelength - 1)));
        if (message != nullptr)
            world.messages.addmessage(messagems, message, 0);
    } else {
        link.sendtext(consoleline, linelength);
    }
    clearline();
    world.inputmode = flyingmode;
}

int consoleclass::runcommand(std::string_view command) {
    std::vector<std::string_view> words = splitwords(command);
    if (words.empty() || words[0] != "repaint")
        return commandinvalid;
    double rgb[3];
    for (int i = 0; i < 3; ++i) {
        if (words.size() < static_cast<std::size_t>(i) + 2)
            return commandmissing;
        std::string_view word = words[i + 1];
        if (!isnumberword(word))
            return commandbadvalue;
        rgb[i] = readnumber(word);
        if (rgb[i] > 1 || rgb[i] < 0)
            return commandoutofrange;
    }
    if (shipclass* player = world.playership())
        player->setcolour(rgb[0], rgb[1], rgb[2]);
    return commanddone;
}

void consoleclass::drawline() {
    if (world.inputmode != consolemode)
        return;
    std::string text = "[:>";
    text.append(consoleline, linelength);
    world.messages.addmessage(1, text.c_str(), 0);
}

void consoleclass::clearline() {
    std::memset(consoleline, 0, sizeof consoleline);
    linelength = 0;
}
