// SPDX-License-Identifier: GPL-3.0-or-later
// The display's key state under virtual-key codes, driven by xdotool on a private X server.
#include "platform/keyboard.h"
#include "tests/support/xvfb.h"

#include "platform/window.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include <vector>

namespace {

::testing::Environment* const xvfb = addprivatexvfb();

// Sends real key presses through xdotool and compares the codes the keyboard layer then reports
// with a table of expected ones. heldkeys supplies that table, xdotool presses keys or lets them
// go, and held turns the reported state into a list of codes. The tests share the key state of one
// display, so a test that presses keys lets them go before it ends. The last two tests press
// nothing and check the mapping alone, from keysym to code and back.
struct keycase {
    const char* keysym; // X keysym name, as xdotool takes it
    int code;
};

// Every key the game reads, by the name of its unshifted keysym.
std::vector<keycase> heldkeys() {
    std::vector<keycase> keys = {
        {"space", 0x20},     {"Left", 0x25},       {"Up", 0x26},          {"Right", 0x27},
        {"Down", 0x28},      {"Prior", 0x21},      {"Next", 0x22},        {"End", 0x23},
        {"Home", 0x24},      {"Delete", 0x2E},     {"Return", 0x0D},      {"BackSpace", 0x08},
        {"Tab", 0x09},       {"Escape", 0x1B},     {"Shift_L", 0x10},     {"Shift_R", 0x10},
        {"Control_L", 0x11}, {"Control_R", 0x11},  {"Alt_L", 0x12},       {"F11", 0x7A},
        {"F12", 0x7B},       {"equal", 0xBB},      {"comma", 0xBC},       {"minus", 0xBD},
        {"period", 0xBE},    {"slash", 0xBF},      {"grave", 0xC0},       {"backslash", 0xDC},
        {"semicolon", 0xBA}, {"apostrophe", 0xDE}, {"bracketleft", 0xDB}, {"bracketright", 0xDD},
    };
    static std::vector<std::string> names;
    // The keycases hold pointers into names, so a list from an earlier call is no longer usable
    // after this. The pointers are taken below once names is full, as growing it could move the
    // characters.
    names.clear();
    names.reserve(36);
    for (char c = 'a'; c <= 'z'; ++c)
        names.push_back(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c)
        names.push_back(std::string(1, c));
    // Letters are pressed by their lower-case keysym but coded as capitals: "a" gives 0x41, while
    // "7" stays 0x37.
    for (const std::string& name : names)
        keys.push_back({name.c_str(), toupper(name[0])});
    return keys;
}

std::vector<int> held() {
    unsigned char down[256];
    readkeyboardstate(down);
    std::vector<int> codes;
    // Going up from 0 makes the result ascending, so a test that expects several codes has to list
    // them in that order.
    for (int k = 0; k < 256; ++k) {
        EXPECT_LE(down[k], 1);
        if (down[k])
            codes.push_back(k);
    }
    return codes;
}

void xdotool(const std::string& arguments) {
    ASSERT_EQ(system(("xdotool " + arguments).c_str()), 0) << arguments;
}

TEST(Keyboard, KeysHeldAreSeenUnderTheirVirtualKeyCodes) {
    EXPECT_EQ(held(), std::vector<int>{});
    for (const keycase& key : heldkeys()) {
        SCOPED_TRACE(key.keysym);
        xdotool(std::string("keydown ") + key.keysym);
        // Comparing the whole list also fails when a key sets a second code: Shift_R has to give
        // 0x10 and nothing beside it.
        EXPECT_EQ(held(), std::vector<int>{key.code});
        xdotool(std::string("keyup ") + key.keysym);
        EXPECT_EQ(held(), std::vector<int>{});
    }
}

TEST(Keyboard, SeveralKeysHeldTogetherAreAllSeen) {
    xdotool("keydown Shift_L Control_R Up Left w");
    EXPECT_EQ(held(), (std::vector<int>{0x10, 0x11, 0x25, 0x26, 0x57}));
    xdotool("keyup Shift_L Control_R Up Left w");
    EXPECT_EQ(held(), std::vector<int>{});
}

TEST(Keyboard, KeysAreSeenWhileAnotherProgramsWindowHasTheFocus) {
    otherwindowclass other;
    ASSERT_TRUE(other.focus());
    ASSERT_EQ(shelloutput("xdotool getwindowfocus"), other.id + "\n");
    xdotool("keydown Next");
    EXPECT_EQ(held(), std::vector<int>{0x22});
    xdotool("keyup Next");
    EXPECT_EQ(held(), std::vector<int>{});
}

// The test server with another keymap loaded, as a player's desktop sets it; the platform learns
// of it from the display's messages, as the game does between its steps. Each test goes back to a
// US keymap with NumLock off.
class KeyboardLayout : public ::testing::Test {
  protected:
    void TearDown() override {
        if (numlockon())
            xdotool("key Num_Lock");
        uselayout("us");
    }

    static void uselayout(const std::string& layout) {
        ASSERT_EQ(system(("setxkbmap " + layout).c_str()), 0) << layout;
        pumpmessages();
    }

    static bool numlockon() {
        XkbStateRec state{};
        XkbGetState(connection(), XkbUseCoreKbd, &state);
        return (state.locked_mods & Mod2Mask) != 0;
    }

    // The X key code of a key by its place on the keyboard (an XKB key name, e.g. "AE01" for the
    // top row's first digit key), read on a connection of the test's own.
    static unsigned keycodeat(const std::string& place) {
        XkbDescPtr keyboard = XkbGetMap(connection(), 0, XkbUseCoreKbd);
        XkbGetNames(connection(), XkbKeyNamesMask, keyboard);
        unsigned found = 0;
        for (int k = keyboard->min_key_code; k <= keyboard->max_key_code && !found; ++k)
            if (place ==
                std::string(keyboard->names->keys[k].name, strnlen(keyboard->names->keys[k].name, 4)))
                found = unsigned(k);
        XkbFreeKeyboard(keyboard, 0, True);
        EXPECT_NE(found, 0u) << "no key at " << place;
        return found;
    }

    static Display* connection() {
        static Display* display = XOpenDisplay(nullptr);
        return display;
    }
};

struct placecase {
    const char* place; // XKB key name
    int code;
};

// Each key pressed at its place, with the code a Windows player gets from it on that layout.
TEST_F(KeyboardLayout, EachKeyGivesTheCodeOfItsLayoutsWindowsKeyboard) {
    const struct {
        const char* layout;
        std::vector<placecase> keys;
    } layouts[] = {
        {"us",
         {{"AE01", '1'},
          {"AE10", '0'},
          {"AD01", 'Q'},
          {"AB01", 'Z'},
          {"TLDE", 0xC0},
          {"AE11", 0xBD},
          {"AE12", 0xBB},
          {"AD11", 0xDB},
          {"AD12", 0xDD},
          {"BKSL", 0xDC},
          {"AC10", 0xBA},
          {"AC11", 0xDE},
          {"AB08", 0xBC},
          {"AB09", 0xBE},
          {"AB10", 0xBF},
          {"LSGT", 0xE2}}},
        // The #~ key is the quote key's code, the `¬ key has one of its own.
        {"gb",
         {{"AE03", '3'},
          {"TLDE", 0xDF},
          {"AC11", 0xC0},
          {"BKSL", 0xDE},
          {"LSGT", 0xDC},
          {"AE11", 0xBD},
          {"AB10", 0xBF}}},
        // The digits' first level is &, é, ", ... ; the letters sit at other places.
        {"fr",
         {{"AE01", '1'},  {"AE02", '2'},  {"AE06", '6'},  {"AE10", '0'},  {"AD01", 'A'},  {"AD02", 'Z'},
          {"AC01", 'Q'},  {"AB01", 'W'},  {"AC10", 'M'},  {"AB07", 0xBC}, {"AB08", 0xBE}, {"AB09", 0xBF},
          {"AB10", 0xDF}, {"TLDE", 0xDE}, {"AE11", 0xDB}, {"AE12", 0xBB}, {"AD11", 0xDD}, {"AD12", 0xBA},
          {"AC11", 0xC0}, {"BKSL", 0xDC}, {"LSGT", 0xE2}}},
        {"de",
         {{"AE01", '1'},
          {"AD06", 'Z'},
          {"AB01", 'Y'},
          {"TLDE", 0xDC},
          {"AE11", 0xDB},
          {"AE12", 0xDD},
          {"AD11", 0xBA},
          {"AD12", 0xBB},
          {"AC10", 0xC0},
          {"AC11", 0xDE},
          {"BKSL", 0xBF},
          {"AB08", 0xBC},
          {"AB10", 0xBD}}},
        // Dvorak's signs give the codes of the US keys that type them.
        {"us -variant dvorak",
         {{"AD01", 0xDE}, {"AD02", 0xBC}, {"AB02", 'Q'}, {"AD11", 0xBF}, {"AE11", 0xDB}, {"AE12", 0xDD}}},
        // A layout without Latin letters keeps the US letters and punctuation codes of the places.
        {"ru", {{"AD01", 'Q'}, {"AC01", 'A'}, {"AB07", 'M'}, {"AB08", 0xBC}, {"AE05", '5'}}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.layout);
        uselayout(layout.layout);
        for (const placecase& key : layout.keys) {
            SCOPED_TRACE(key.place);
            const unsigned keycode = keycodeat(key.place);
            EXPECT_EQ(virtualkeyofkey(keycode, 0), key.code);
            xdotool("keydown " + std::to_string(keycode));
            EXPECT_EQ(held(), std::vector<int>{key.code});
            xdotool("keyup " + std::to_string(keycode));
        }
    }
}

// The keypad steers and sets the throttles with NumLock off, also with Shift held (which lowers a
// throttle); with NumLock on it is a number pad.
TEST_F(KeyboardLayout, TheKeypadNavigatesWithNumLockOffAndTypesNumbersWithItOn) {
    const struct {
        const char* place;
        int off, on;
    } keys[] = {
        {"KP7", 0x24, 0x67},  {"KP8", 0x26, 0x68},  {"KP9", 0x21, 0x69},  {"KP4", 0x25, 0x64},
        {"KP5", 0x0C, 0x65},  {"KP6", 0x27, 0x66},  {"KP1", 0x23, 0x61},  {"KP2", 0x28, 0x62},
        {"KP3", 0x22, 0x63},  {"KP0", 0x2D, 0x60},  {"KPDL", 0x2E, 0x6E}, {"KPEN", 0x0D, 0x0D},
        {"KPAD", 0x6B, 0x6B}, {"KPSU", 0x6D, 0x6D}, {"KPMU", 0x6A, 0x6A}, {"KPDV", 0x6F, 0x6F},
    };
    uselayout("de");
    ASSERT_FALSE(numlockon());
    for (bool numlock : {false, true}) {
        SCOPED_TRACE(numlock ? "NumLock on" : "NumLock off");
        if (numlock) {
            xdotool("key Num_Lock");
            ASSERT_TRUE(numlockon());
        }
        for (const auto& key : keys) {
            SCOPED_TRACE(key.place);
            const int code = numlock ? key.on : key.off;
            const std::string keycode = std::to_string(keycodeat(key.place));
            xdotool("keydown " + keycode);
            EXPECT_EQ(held(), std::vector<int>{code});
            xdotool("keydown Shift_L");
            EXPECT_EQ(held(), (std::vector<int>{std::min(0x10, code), std::max(0x10, code)}));
            xdotool("keyup Shift_L");
            xdotool("keyup " + keycode);
        }
    }
}

// With two layouts, the group in force picks the letter: the key at Y's place on a US keyboard is
// Z on the German one.
TEST_F(KeyboardLayout, TheKeyboardGroupInForcePicksTheLayout) {
    uselayout("us,de");
    const unsigned keycode = keycodeat("AD06");
    EXPECT_EQ(virtualkeyofkey(keycode, XkbBuildCoreState(0, 0)), 'Y');
    EXPECT_EQ(virtualkeyofkey(keycode, XkbBuildCoreState(0, 1)), 'Z');
    EXPECT_EQ(virtualkeyofkey(keycodeat("TLDE"), XkbBuildCoreState(0, 1)), 0xDC);
}

} // namespace
