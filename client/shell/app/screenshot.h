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
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

// The name for number n.
std::string screenshotname(unsigned n);

// The file for a picture of width x height red-green-blue pixels, bottom row first: the 18-byte
// header, then the pixels as blue-green-red.
std::vector<unsigned char> screenshotfile(uint16_t width, uint16_t height, const unsigned char* rgb);

// Writes file under the first name of the series that nothing has yet, and returns that name. A
// file that cannot be made or written whole (a full disc) is removed again, and the series stops
// there: nothing, and why says what failed.
std::optional<std::string> savescreenshot(const std::vector<unsigned char>& file, std::string& why);

// Writes the screen's picture; nothing is shown when the window cannot be read or the file cannot
// be written whole (a line on standard error says so for the file).
void takescreenshot(windowhandle window);
