// SPDX-License-Identifier: GPL-3.0-or-later
// The display's key state under virtual-key codes, driven by xdotool on a private X server.
#include "platform/keyboard.h"
#include "tests/support/xvfb.h"

#include <X11/Xlib.h>

#include <vector>

namespace {

::testing::Environment* const xvfb = addprivatexvfb();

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
    names.clear();
    names.reserve(36);
    for (char c = 'a'; c <= 'z'; ++c)
        names.push_back(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c)
        names.push_back(std::string(1, c));
    for (const std::string& name : names)
        keys.push_back({name.c_str(), toupper(name[0])});
    return keys;
}

std::vector<int> held() {
    unsigned char down[256];
    readkeyboardstate(down);
    std::vector<int> codes;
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

TEST(Keyboard, KeysymsMapToCodesOnBothLevelsOfAKey) {
    const struct {
        const char* keysym;
        int code;
    } cases[] = {
        {"a", 'A'},
        {"A", 'A'},
        {"z", 'Z'},
        {"Z", 'Z'},
        {"0", '0'},
        {"parenright", '0'},
        {"exclam", '1'},
        {"at", '2'},
        {"parenleft", '9'},
        {"plus", 0xBB},
        {"less", 0xBC},
        {"underscore", 0xBD},
        {"greater", 0xBE},
        {"question", 0xBF},
        {"asciitilde", 0xC0},
        {"bar", 0xDC},
        {"ISO_Left_Tab", 0x09},
        {"KP_Enter", 0x0D},
        {"F1", 0x70},
        {"Insert", 0x2D},
        {"Alt_R", 0x12},
        {"F13", 0},
        {"Caps_Lock", 0},
        {"eacute", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        KeySym keysym = XStringToKeysym(c.keysym);
        ASSERT_NE(keysym, unsigned(NoSymbol));
        EXPECT_EQ(virtualkeyfromkeysym(keysym), c.code);
    }
    EXPECT_EQ(virtualkeyfromkeysym(0), 0);
}

TEST(Keyboard, EveryCodeGivesTheKeysymOfItsKeysFirstLevel) {
    for (const keycase& key : heldkeys()) {
        SCOPED_TRACE(key.keysym);
        unsigned long keysym = keysymfromvirtualkey(key.code);
        EXPECT_EQ(virtualkeyfromkeysym(keysym), key.code);
        if (key.code != 0x10 && key.code != 0x11) {
            EXPECT_EQ(keysym, XStringToKeysym(key.keysym));
        }
    }
    EXPECT_EQ(keysymfromvirtualkey(0x07), 0u);
}

} // namespace
