// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the art generator writes: its folder ("texture" or "texture_high"), its name as the
// client's texture bank asks for it, and the painter that writes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace art {

struct artfile {
    std::string folder;
    std::string name;
    std::function<void(const std::string& path)> make;
};

std::vector<artfile> catalogue();

} // namespace art
