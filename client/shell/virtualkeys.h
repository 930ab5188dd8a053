#pragma once
// The virtual-key codes the controls act on. Letters and digits are their upper-case characters.
inline constexpr int vkbackspace = 0x08;
inline constexpr int vktab = 0x09;
inline constexpr int vkreturn = 0x0D;
inline constexpr int vkshift = 0x10;
inline constexpr int vkcontrol = 0x11;
inline constexpr int vkalt = 0x12;
inline constexpr int vkpageup = 0x21;
inline constexpr int vkpagedown = 0x22;
inline constexpr int vkend = 0x23;
inline constexpr int vkhome = 0x24;
inline constexpr int vkleft = 0x25;
inline constexpr int vkup = 0x26;
inline constexpr int vkright = 0x27;
inline constexpr int vkdown = 0x28;
inline constexpr int vkdelete = 0x2E;
inline constexpr int vkgrave = 0xC0;
inline constexpr int vkbackslash = 0xDC;
