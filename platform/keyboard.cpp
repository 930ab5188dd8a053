// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyboard.h"

#include "common/virtualkeys.h"

#include "platform/x11internal.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>

namespace {

struct keypair {
    unsigned long keysym;
    int virtualkey;
};

// Keys whose code does not depend on the layout: the key's first level names it.
constexpr keypair fixedkeys[] = {
    {XK_space, vkspace},
    {XK_BackSpace, vkbackspace},
    {XK_Tab, vktab},
    {XK_ISO_Left_Tab, vktab},
    {XK_Return, vkreturn},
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
    {XK_ISO_Level3_Shift, vkalt},
};

// The keypad, NumLock off (navigation) and on (number pad); the keysym of the level NumLock picks.
constexpr keypair keypadkeys[] = {
    {XK_KP_Home, vkhome},         {XK_KP_Up, vkup},
    {XK_KP_Prior, vkpageup},      {XK_KP_Left, vkleft},
    {XK_KP_Begin, vkclear},       {XK_KP_Right, vkright},
    {XK_KP_End, vkend},           {XK_KP_Down, vkdown},
    {XK_KP_Next, vkpagedown},     {XK_KP_Insert, vkinsert},
    {XK_KP_Delete, vkdelete},     {XK_KP_Enter, vkreturn},
    {XK_KP_Multiply, vkmultiply}, {XK_KP_Add, vkadd},
    {XK_KP_Subtract, vksubtract}, {XK_KP_Decimal, vkdecimal},
    {XK_KP_Separator, vkdecimal}, {XK_KP_Divide, vkdivide},
};

// The punctuation keys by their place on a US keyboard (XKB key names), for keys that type another
// script's letters or signs (a Cyrillic or Greek layout): they keep the US key's code, as on
// Windows; so do the letter keys (usletterat).
struct placecode {
    const char* place;
    int virtualkey;
};
constexpr placecode usplaces[] = {
    {"TLDE", vkgrave},        {"AE11", vkminus},     {"AE12", vkequals},    {"AD11", vkleftbracket},
    {"AD12", vkrightbracket}, {"BKSL", vkbackslash}, {"AC10", vksemicolon}, {"AC11", vkquote},
    {"AB08", vkcomma},        {"AB09", vkperiod},    {"AB10", vkslash},
};

// Where a layout's Windows keyboard puts the punctuation codes elsewhere than the US one does.
struct layoutplaces {
    const char* layout; // the XKB symbols name
    placecode places[8];
};
constexpr layoutplaces otherplaces[] = {
    {"gb", {{"TLDE", vkoem8}, {"AC11", vkgrave}, {"BKSL", vkquote}, {"LSGT", vkbackslash}}},
    {"fr",
     {{"TLDE", vkquote},
      {"AE11", vkleftbracket},
      {"AD11", vkrightbracket},
      {"AD12", vksemicolon},
      {"AC11", vkgrave},
      {"AB09", vkslash},
      {"AB10", vkoem8}}},
    {"de",
     {{"TLDE", vkbackslash},
      {"AE11", vkleftbracket},
      {"AE12", vkrightbracket},
      {"AD11", vksemicolon},
      {"AC10", vkgrave},
      {"BKSL", vkslash}}},
};

// The US keys of the ASCII signs on punctuation keys, either level.
constexpr keypair uskeysyms[] = {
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
};

template <typename table> int lookup(const table& pairs, unsigned long keysym) {
    for (const keypair& pair : pairs)
        if (pair.keysym == keysym)
            return pair.virtualkey;
    return 0;
}

int placelookup(const placecode* places, size_t count, const std::string& place) {
    for (size_t i = 0; i < count && places[i].place; ++i)
        if (place == places[i].place)
            return places[i].virtualkey;
    return 0;
}

bool iskeypad(KeySym keysym) {
    return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

// The codes of every key code, for each keyboard group and both states of NumLock, read from the
// display's keymap when first needed and again after the keymap changed.
struct layouttable {
    int generation = 0; // of the connection the keymap was read from; 0: not read
    unsigned numlockmask = 0;
    int codes[XkbNumKbdGroups][2][256] = {};
};
layouttable layout;
int xkbeventbase = 0; // the keyboard extension's event type on the connection; 0 before it is known

KeySym keysymat(XkbDescPtr keymap, unsigned keycode, int group, int level) {
    const int groups = XkbKeyNumGroups(keymap, keycode);
    if (groups == 0)
        return NoSymbol;
    group %= groups;
    if (level >= XkbKeyGroupWidth(keymap, keycode, group))
        return NoSymbol;
    return XkbKeySymEntry(keymap, keycode, level, group);
}

// The layout of each group from the keymap's symbols name, e.g. "pc+gb+fr:2+inet(evdev)": the first
// layout after the model's "pc" is group 1's, one marked ":n" is group n's; variants in brackets
// and the options that follow the layouts are left off.
void layoutnames(Display* display, XkbDescPtr keymap, std::string names[XkbNumKbdGroups]) {
    if (!keymap->names || keymap->names->symbols == None)
        return;
    char* symbols = XGetAtomName(display, keymap->names->symbols);
    if (!symbols)
        return;
    const std::string all = symbols;
    XFree(symbols);
    bool sawfirst = false;
    for (size_t start = 0; start < all.size();) {
        const size_t end = std::min(all.find('+', start), all.size());
        const std::string part = all.substr(start, end - start);
        start = end + 1;
        std::string name = part.substr(0, part.find_first_of("(:"));
        name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
        int group = 0;
        if (const size_t colon = part.find(':'); colon != std::string::npos)
            group = atoi(part.c_str() + colon + 1) - 1;
        else if (sawfirst || name == "pc")
            continue;
        else
            sawfirst = true;
        if (group >= 0 && group < XkbNumKbdGroups && names[group].empty())
            names[group] = name;
    }
}

// The US letter of a place in the letter rows ('Q' at AD01, 'M' at AB07); 0 for any other place.
int usletterat(const std::string& place) {
    static const char* const rows[][2] = {{"AD", "QWERTYUIOP"}, {"AC", "ASDFGHJKL"}, {"AB", "ZXCVBNM"}};
    for (const auto& row : rows) {
        if (place.size() != 4 || place.compare(0, 2, row[0]) != 0 ||
            !isdigit(static_cast<unsigned char>(place[2])) || !isdigit(static_cast<unsigned char>(place[3])))
            continue;
        const size_t n = size_t((place[2] - '0') * 10 + (place[3] - '0'));
        if (n >= 1 && n <= strlen(row[1]))
            return row[1][n - 1];
    }
    return 0;
}

// The digit of a key of the top row, AE01 ('1') to AE10 ('0'); 0 for any other place.
int toprowdigit(const std::string& place) {
    static const char* const toprow[] = {"AE10", "AE01", "AE02", "AE03", "AE04",
                                         "AE05", "AE06", "AE07", "AE08", "AE09"};
    for (int digit = 0; digit < 10; ++digit)
        if (place == toprow[digit])
            return '0' + digit;
    return 0;
}

// The code a Windows player gets from this key: the top row gives the digits on every layout, a
// letter key its letter, the +, comma, minus and period keys their codes wherever the layout puts
// them, and the other punctuation keys the codes of their place on that layout's Windows keyboard.
int keycodeof(XkbDescPtr keymap, unsigned keycode, int group, bool numlock, const std::string& layoutname) {
    const KeySym plain = keysymat(keymap, keycode, group, 0);
    const KeySym shifted = keysymat(keymap, keycode, group, 1);
    if (iskeypad(plain)) {
        const KeySym level = numlock && iskeypad(shifted) ? shifted : plain;
        return level >= XK_KP_0 && level <= XK_KP_9 ? int(vknumpad0 + (level - XK_KP_0))
                                                    : lookup(keypadkeys, level);
    }
    if (int code = lookup(fixedkeys, plain))
        return code;
    if (plain >= XK_F1 && plain <= XK_F12)
        return int(vkf1 + (plain - XK_F1));
    std::string place;
    if (keymap->names && keymap->names->keys)
        place.assign(keymap->names->keys[keycode].name,
                     strnlen(keymap->names->keys[keycode].name, XkbKeyNameLength));
    if (int digit = toprowdigit(place))
        return digit;
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(plain, &lower, &upper);
    if (lower >= XK_a && lower <= XK_z)
        return int('A' + (lower - XK_a));
    for (KeySym keysym : {plain, shifted}) {
        switch (keysym) {
        case XK_plus:
            return vkequals;
        case XK_comma:
            return vkcomma;
        case XK_minus:
            return vkminus;
        case XK_period:
            return vkperiod;
        default:
            break;
        }
    }
    for (const layoutplaces& other : otherplaces)
        if (layoutname == other.layout)
            if (int code = placelookup(other.places, std::size(other.places), place))
                return code;
    if (place == "LSGT")
        return vkoem102;
    // A punctuation sign on another layout's key (Dvorak's ' where US has Q): the US key that types
    // it. Any other key (another script's letter, a sign of a shifted digit) keeps its place's code.
    if (plain >= XK_0 && plain <= XK_9)
        return int('0' + (plain - XK_0));
    if (int code = lookup(uskeysyms, plain))
        return code;
    if (int code = placelookup(usplaces, std::size(usplaces), place))
        return code;
    return usletterat(place);
}

void readlayout(Display* display) {
    layout = layouttable{};
    XkbDescPtr keymap =
        XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
    if (!keymap)
        return;
    XkbGetNames(display, XkbKeyNamesMask | XkbSymbolsNameMask, keymap);
    std::string names[XkbNumKbdGroups];
    layoutnames(display, keymap, names);
    for (int keycode = keymap->min_key_code; keycode <= keymap->max_key_code; ++keycode) {
        for (int group = 0; group < XkbNumKbdGroups; ++group)
            for (int numlock = 0; numlock < 2; ++numlock)
                layout.codes[group][numlock][keycode] =
                    keycodeof(keymap, unsigned(keycode), group, numlock != 0, names[group]);
        if (keymap->map && keymap->map->modmap && keysymat(keymap, unsigned(keycode), 0, 0) == XK_Num_Lock)
            layout.numlockmask |= keymap->map->modmap[keycode];
    }
    XkbFreeKeyboard(keymap, 0, True);
    layout.generation = x11internal::connectiongeneration();
    // A client of the keyboard extension hears of a new keymap only when it asks to.
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &xkbeventbase, &error, &major, &minor))
        XkbSelectEvents(display, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                        XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
}

// The key events not yet taken; a game that stops reading them (a box is open, the log-on screen)
// keeps only the latest.
constexpr std::size_t keptevents = 256;
std::deque<keyevent> keyevents;

} // namespace

namespace x11internal {

void notekeyevent(int virtualkey, bool press) {
    if (virtualkey <= 0 || virtualkey > 254)
        return;
    if (keyevents.size() == keptevents)
        keyevents.pop_front();
    keyevents.push_back({virtualkey, press});
}

void keyboardmappingchanged() {
    layout.generation = 0;
}

bool keyboardevent(XEvent& event) {
    if (xkbeventbase == 0 || event.type != xkbeventbase)
        return false;
    auto& notice = reinterpret_cast<XkbEvent&>(event);
    if (notice.any.xkb_type == XkbMapNotify)
        XkbRefreshKeyboardMapping(&notice.map);
    keyboardmappingchanged();
    return true;
}

} // namespace x11internal

int virtualkeyofkey(unsigned keycode, unsigned state) {
    Display* display = x11internal::display();
    if (!display || keycode > 255)
        return 0;
    if (layout.generation != x11internal::connectiongeneration())
        readlayout(display);
    const int group = XkbGroupForCoreState(state) % XkbNumKbdGroups;
    return layout.codes[group][(state & layout.numlockmask) != 0 ? 1 : 0][keycode];
}

void readkeyboardstate(unsigned char down[256]) {
    memset(down, 0, 256);
    Display* display = x11internal::display();
    if (!display)
        return;
    char keys[32];
    XQueryKeymap(display, keys);
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    const unsigned corestate = XkbBuildCoreState(state.mods, state.group);
    for (int keycode = 8; keycode < 256; ++keycode) {
        if (!(keys[keycode / 8] & (1 << (keycode % 8))))
            continue;
        if (int virtualkey = virtualkeyofkey(unsigned(keycode), corestate))
            down[virtualkey] = 1;
    }
}

void takekeyevents(std::vector<keyevent>& events) {
    events.insert(events.end(), keyevents.begin(), keyevents.end());
    keyevents.clear();
}
