#include "platform/keyboard.h"

#include "platform/x11internal.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstring>

namespace {

struct keypair {
    unsigned long keysym;
    int virtualkey;
};

// Keys other than letters, digits and function keys; the first keysym of a code is its key's first level.
constexpr keypair keytable[] = {
    {XK_space, 0x20},      {XK_BackSpace, 0x08},   {XK_Tab, 0x09},        {XK_ISO_Left_Tab, 0x09},
    {XK_Return, 0x0D},     {XK_KP_Enter, 0x0D},    {XK_Shift_L, 0x10},    {XK_Shift_R, 0x10},
    {XK_Control_L, 0x11},  {XK_Control_R, 0x11},   {XK_Alt_L, 0x12},      {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12},     {XK_Meta_R, 0x12},      {XK_Escape, 0x1B},     {XK_Prior, 0x21},
    {XK_Next, 0x22},       {XK_End, 0x23},         {XK_Home, 0x24},       {XK_Left, 0x25},
    {XK_Up, 0x26},         {XK_Right, 0x27},       {XK_Down, 0x28},       {XK_Insert, 0x2D},
    {XK_Delete, 0x2E},     {XK_semicolon, 0xBA},   {XK_colon, 0xBA},      {XK_equal, 0xBB},
    {XK_plus, 0xBB},       {XK_comma, 0xBC},       {XK_less, 0xBC},       {XK_minus, 0xBD},
    {XK_underscore, 0xBD}, {XK_period, 0xBE},      {XK_greater, 0xBE},    {XK_slash, 0xBF},
    {XK_question, 0xBF},   {XK_grave, 0xC0},       {XK_asciitilde, 0xC0}, {XK_bracketleft, 0xDB},
    {XK_braceleft, 0xDB},  {XK_backslash, 0xDC},   {XK_bar, 0xDC},        {XK_bracketright, 0xDD},
    {XK_braceright, 0xDD}, {XK_apostrophe, 0xDE},  {XK_quotedbl, 0xDE},   {XK_parenright, 0x30},
    {XK_exclam, 0x31},     {XK_at, 0x32},          {XK_numbersign, 0x33}, {XK_dollar, 0x34},
    {XK_percent, 0x35},    {XK_asciicircum, 0x36}, {XK_ampersand, 0x37},  {XK_asterisk, 0x38},
    {XK_parenleft, 0x39},
};

} // namespace

int virtualkeyfromkeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z)
        return int('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return int('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return int('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return int(0x70 + (keysym - XK_F1));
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
    if (virtualkey >= 0x70 && virtualkey <= 0x7B)
        return XK_F1 + (unsigned long)(virtualkey - 0x70);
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
        // The key's first level names it whatever modifiers are held with it.
        KeySym keysym = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0);
        if (int virtualkey = virtualkeyfromkeysym(keysym))
            down[virtualkey] = 1;
    }
}
