// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// F12's picture of the screen: an uncompressed 24-bit TGA in the working folder under the first
// free name of the numbered series screenshot000.tga, screenshot001.tga, ... (screenshot1000.tga
// after screenshot999.tga).
//
// The picture is the window as the screen shows it, read back from the X server: Mesa's software
// renderer reads the front buffer as zeros, and the frame on the screen is the one swapped at the
// start of the pass, which the back buffer no longer holds.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

// The name for number n.
std::string screenshotname(unsigned n);

// The file for a picture of width x height red-green-blue pixels, bottom row first: the 18-byte
// header, then the pixels as blue-green-red.
std::vector<unsigned char> screenshotfile(uint16_t width, uint16_t height, const unsigned char* rgb);

// Writes the screen's picture; nothing happens (and nothing is shown) when the window cannot be
// read or the file cannot be made.
void takescreenshot(windowhandle window);
