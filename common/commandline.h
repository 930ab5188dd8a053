// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every program answers on its command line: --version prints its name and the package's
// version, --help the same line before its text, and a command line it cannot take gives the
// problem and a short usage line on standard error and exit code 2.
#include <ostream>
#include <string_view>

#include "common/version.h"

inline constexpr int usageexit = 2;

// "NAME VERSION"
inline void printversion(std::ostream& out, std::string_view program) {
    out << program << ' ' << corvaneversion << '\n';
}

// The problem, then "usage: " and the usage line, on err; returns usageexit.
inline int usageerror(std::ostream& err, std::string_view program, std::string_view problem,
                      std::string_view usage) {
    err << program << ": " << problem << "\nusage: " << usage << '\n';
    return usageexit;
}
