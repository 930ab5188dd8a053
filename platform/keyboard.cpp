// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyboard.h"

#include "common/virtualkeys.h"

#include "platform/x11internal.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstring>
#include <deque>

namespace {

struct keypair {
    unsigned long keysym;
    int virtualkey;
};

// Keys other than letters, digits and function keys; the first keysym of a code is its key's first level.
constexpr keypair keytable[] = {
    {XK_space, vkspace},
    {XK_BackSpace, vkbackspace},
    {XK_Tab, vktab},
    {XK_ISO_Left_Tab, vktab},
    {XK_Return, vkreturn},
    {XK_KP_Enter, vkreturn},
    {XK_Shift_L, vkshift},
    {XK_Shift_R, vkshift},
    {XK_Control_L, vkcontrol},
    {XK_Control_R, vkcontrol},
    {XK_Alt_L, vkalt},
    {XK_Alt_R, vkalt},
    {XK_Meta_L, vkalt},
    {XK_Meta_R, vkalt},
    {XK_Escape, vkescape},
    {XK_Prior, vkpageup},
    {XK_Next, vkpagedown},
    {XK_End, vkend},
    {XK_Home, vkhome},
    {XK_Left, vkleft},
    {XK_Up, vkup},
    {XK_Right, vkright},
    {XK_Down, vkdown},
    {XK_Insert, vkinsert},
    {XK_Delete, vkdelete},
    {XK_semicolon, vksemicolon},
    {XK_colon, vksemicolon},
    {XK_equal, vkequals},
    {XK_plus, vkequals},
    {XK_comma, vkcomma},
    {XK_less, vkcomma},
    {XK_minus, vkminus},
    {XK_underscore, vkminus},
    {XK_period, vkperiod},
    {XK_greater, vkperiod},
    {XK_slash, vkslash},
    {XK_question, vkslash},
    {XK_grave, vkgrave},
    {XK_asciitilde, vkgrave},
    {XK_bracketleft, vkleftbracket},
    {XK_braceleft, vkleftbracket},
    {XK_backslash, vkbackslash},
    {XK_bar, vkbackslash},
    {XK_bracketright, vkrightbracket},
    {XK_braceright, vkrightbracket},
    {XK_apostrophe, vkquote},
    {XK_quotedbl, vkquote},
    // The shifted digits, the second level of the digit keys.
    {XK_parenright, '0'},
    {XK_exclam, '1'},
    {XK_at, '2'},
    {XK_numbersign, '3'},
    {XK_dollar, '4'},
    {XK_percent, '5'},
    {XK_asciicircum, '6'},
    {XK_ampersand, '7'},
    {XK_asterisk, '8'},
    {XK_parenleft, '9'},
};

// The key events not yet taken; a game that stops reading them (a box is open, the log-on screen)
// keeps only the latest.
constexpr std::size_t keptevents = 256;
std::deque<keyevent> keyevents;

// A key is named by its first level whatever modifiers are held with it.
int virtualkeyofkeycode(Display* display, unsigned keycode) {
    return virtualkeyfromkeysym(XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0));
}

} // namespace

int virtualkeyfromkeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z)
        return int('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return int('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return int('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return int(vkf1 + (keysym - XK_F1));
    for (const keypair& pair : keytable)
        if (pair.keysym == keysym)
            return pair.virtualkey;
    return 0;
}

unsigned long keysymfromvirtualkey(int virtualkey) {
    if (virtualkey >= 'A' && virtualkey <= 'Z')
        return XK_a + (unsigned long)(virtualkey - 'A');
    if (virtualkey >= '0' && virtualkey <= '9')
        return XK_0 + (unsigned long)(virtualkey - '0');
    if (virtualkey >= vkf1 && virtualkey <= vkf12)
        return XK_F1 + (unsigned long)(virtualkey - vkf1);
    for (const keypair& pair : keytable)
        if (pair.virtualkey == virtualkey)
            return pair.keysym;
    return 0;
}

void readkeyboardstate(unsigned char down[256]) {
    memset(down, 0, 256);
    Display* display = x11internal::display();
    if (!display)
        return;
    char keys[32];
    XQueryKeymap(display, keys);
    for (int keycode = 8; keycode < 256; ++keycode) {
        if (!(keys[keycode / 8] & (1 << (keycode % 8))))
            continue;
        if (int virtualkey = virtualkeyofkeycode(display, unsigned(keycode)))
            down[virtualkey] = 1;
    }
}

void x11internal::notekeyevent(unsigned keycode, bool press) {
    Display* display = x11internal::display();
    if (!display)
        return;
    const int virtualkey = virtualkeyofkeycode(display, keycode);
    if (virtualkey <= 0 || virtualkey > 254)
        return;
    if (keyevents.size() == keptevents)
        keyevents.pop_front();
    keyevents.push_back({virtualkey, press});
}

void takekeyevents(std::vector<keyevent>& events) {
    events.insert(events.end(), keyevents.begin(), keyevents.end());
    keyevents.clear();
}
