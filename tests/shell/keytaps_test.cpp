// SPDX-License-Identifier: GPL-3.0-or-later
// The keys a step sees from the window's presses and releases and the keyboard's state: every tap
// is one press in the order made, a held key stays one held key.
#include "client/shell/keytaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One poll: the keys held at its moment and the window's events since the last poll ("+A" a press
// of 'A', "-A" its release).
struct pollcase {
    // Each character's code is the key's number, so "\x10" is Shift and "A" is key 65.
    std::string held;
    std::vector<std::string> events;
    bool focused = true;
};

// The keys each poll saw, as letters.
std::vector<std::string> run(const std::vector<pollcase>& polls) {
    // One object serves the whole run, because presses not yet shown and keys still held carry
    // over from poll to poll.
    keytapsclass taps;
    std::vector<std::string> seen;
    for (const pollcase& p : polls) {
        // Both tables start empty at each poll, so what lasts longer is remembered by taps alone.
        unsigned char held[256] = {}, down[256] = {};
        for (char c : p.held)
            held[int(c)] = 1;
        std::vector<keyevent> events;
        // "+A" becomes key 65 pressed, and "-A" the same key released.
        for (const std::string& e : p.events)
            events.push_back({int(e[1]), e[0] == '+'});
        taps.poll(held, events, p.focused, down);
        // Gathered by rising key number, so a string tells which keys were down together, not
        // which came first.
        std::string keys;
        for (int k = 0; k < 256; ++k)
            if (down[k])
                keys += char(k);
        seen.push_back(keys);
    }
    return seen;
}

} // namespace

// In these cases a poll starts at most one new press and the rest wait their turn, while releases
// may share a poll with the next press or with each other. A key pressed again needs a poll in
// which it is up: two taps of L give down, up, down, up over four polls.
TEST(KeyTaps, EveryTapIsOnePressInTheOrderMadeAndAHeldKeyStaysHeld) {
    struct {
        const char* what;
        std::vector<pollcase> polls;
        // One string for each poll, empty when no key is down; the lists are compared whole, so
        // their lengths must match too.
        std::vector<std::string> seen;
    } cases[] = {
        {"a tap between two polls is held for one", {{"", {"+A", "-A"}}, {"", {}}}, {"A", ""}},
        {"taps of two keys between two polls come one a poll, in the order made",
         {{"", {"+Z", "-Z", "+A", "-A", "+M", "-M"}}, {"", {}}, {"", {}}, {"", {}}},
         {"Z", "A", "M", ""}},
        {"two taps of one key are two presses, up between them",
         {{"", {"+L", "-L", "+L", "-L"}}, {"", {}}, {"", {}}, {"", {}}},
         {"L", "", "L", ""}},
        {"a key held through repeats stays held",
         {{"W", {"+W"}}, {"W", {"+W", "+W"}}, {"", {"-W"}}},
         {"W", "W", ""}},
        {"with the focus the keyboard's state alone starts no press: the window's press does",
         {{"", {}}, {"E", {}}, {"E", {"+E"}}, {"", {"-E"}}},
         {"", "", "E", ""}},
        {"Shift let go right after a letter still shifts it",
         {{"", {"+\x10", "+A", "-A", "-\x10"}}, {"", {}}, {"", {}}},
         {"\x10",
          "\x10"
          "A",
          ""}},
        {"a held key pressed again after a quick release is up for one poll",
         {{"D", {"+D"}}, {"D", {"-D", "+D"}}, {"D", {}}, {"D", {}}},
         {"D", "", "D", "D"}},
        {"while another window has the focus the keyboard's state is what is held",
         {{"Q", {}, false}, {"Q", {}, false}, {"", {}, false}},
         {"Q", "Q", ""}},
        {"without the focus, a press the keyboard's state showed first is that press, not another",
         {{"E", {}, false}, {"E", {"+E"}, false}, {"", {"-E"}, false}, {"", {}, false}},
         {"E", "E", "", ""}},
        {"without the focus, a queued press comes in its turn, not first through the state",
         {{"B", {"+A", "-A", "+B"}, false}, {"B", {}, false}, {"", {"-B"}, false}},
         {"A", "B", ""}},
        {"a key held as the focus comes stays held; one whose release went with the focus is up",
         {{"Q", {}, false}, {"Q", {}}, {"", {}}, {"", {"+R"}}, {"", {}, false}, {"", {}}},
         {"Q", "Q", "", "R", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.polls), c.seen) << c.what;
}

TEST(KeyTaps, ARunOfTapsLongerThanTheQueueKeepsTheLatestInOrder) {
    keytapsclass taps;
    std::vector<keyevent> events;
    // Each tap is two events, so this many taps fill the queue twice over.
    const int count = int(keytapsclass::keptevents); // twice as many events as are kept
    for (int k = 0; k < count; ++k) {
        // Neighbouring taps use different letters, so no poll is spent showing a key up between
        // two presses of the same one.
        events.push_back({'A' + k % 26, true});
        events.push_back({'A' + k % 26, false});
    }
    // held stays zero throughout, so each press seen comes from the queue and not from the
    // keyboard's state.
    unsigned char held[256] = {}, down[256] = {};
    std::string seen;
    // More polls than the kept taps need, so a tap kept beyond the limit or shown twice would
    // appear as an extra letter.
    for (int poll = 0; poll < count + 1; ++poll) {
        taps.poll(held, events, true, down);
        // The events are handed over once; the later polls draw on what the object kept.
        events.clear();
        for (int k = 0; k < 256; ++k)
            if (down[k])
                seen += char(k);
    }
    std::string expected;
    // The kept events are the newer half of the taps. If the queue held 4 events, 4 taps would be
    // made and the last 2 expected.
    for (int k = count / 2; k < count; ++k)
        expected += char('A' + k % 26);
    EXPECT_EQ(seen, expected);
}
