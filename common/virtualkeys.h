// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual-key codes of every key the game knows, as the key tables, the platform's keyboard
// and the scripts use them. Letters and digits are their upper-case characters ('A' 0x41 to
// 'Z' 0x5A, '0' 0x30 to '9' 0x39); F1 to F12 are 0x70 to 0x7B. Either Shift, Ctrl or Alt key gives
// the one generic code.
inline constexpr int vkbackspace = 0x08;
inline constexpr int vktab = 0x09;
inline constexpr int vkclear = 0x0C; // the keypad's 5 with NumLock off
inline constexpr int vkreturn = 0x0D;
inline constexpr int vkshift = 0x10;
inline constexpr int vkcontrol = 0x11;
inline constexpr int vkalt = 0x12;
inline constexpr int vkescape = 0x1B;
inline constexpr int vkspace = 0x20;
inline constexpr int vkpageup = 0x21;
inline constexpr int vkpagedown = 0x22;
inline constexpr int vkend = 0x23;
inline constexpr int vkhome = 0x24;
inline constexpr int vkleft = 0x25;
inline constexpr int vkup = 0x26;
inline constexpr int vkright = 0x27;
inline constexpr int vkdown = 0x28;
inline constexpr int vkinsert = 0x2D;
inline constexpr int vkdelete = 0x2E;
// The keypad with NumLock on: its digits 0x60 to 0x69, and its operators.
inline constexpr int vknumpad0 = 0x60;
inline constexpr int vkmultiply = 0x6A;
inline constexpr int vkadd = 0x6B;
inline constexpr int vksubtract = 0x6D;
inline constexpr int vkdecimal = 0x6E;
inline constexpr int vkdivide = 0x6F;
inline constexpr int vkf1 = 0x70;
inline constexpr int vkf11 = 0x7A;
inline constexpr int vkf12 = 0x7B;
// The punctuation keys, with their characters on a US layout; on other layouts each code names
// the key that gives it to a Windows player there (a French player's ù key is vkgrave).
inline constexpr int vksemicolon = 0xBA;    // ; :
inline constexpr int vkequals = 0xBB;       // = +
inline constexpr int vkcomma = 0xBC;        // , <
inline constexpr int vkminus = 0xBD;        // - _
inline constexpr int vkperiod = 0xBE;       // . >
inline constexpr int vkslash = 0xBF;        // / ?
inline constexpr int vkgrave = 0xC0;        // ` ~
inline constexpr int vkleftbracket = 0xDB;  // [ {
inline constexpr int vkbackslash = 0xDC;    // \ |
inline constexpr int vkrightbracket = 0xDD; // ] }
inline constexpr int vkquote = 0xDE;        // ' "
inline constexpr int vkoem8 = 0xDF;         // a key of some layouts only: UK ` ¬, French ! §
inline constexpr int vkoem102 = 0xE2;       // the key between left Shift and Z on ISO keyboards
