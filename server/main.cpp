// SPDX-License-Identifier: GPL-3.0-or-later
// CorvaneServer takes no command line beyond what every program answers: --help and --version.
#include <iostream>
#include <string>
#include <string_view>

#include "common/commandline.h"
#include "server/serverapp.h"

namespace {

// Answers the command line and otherwise hands over to runserver, whose result becomes the exit
// code. The help text is printed below the version line, so it does not name the version itself.
constexpr const char* helptext = R"(Usage: CorvaneServer

Links the Corvane games on this X display: it gives each game that announces
itself an id, shows the texts they send in boxes, and lives in the tray.
Double-click its icon to see the games connected and to quit; SIGTERM or Ctrl+C
ends it too. One server runs per user and display.

Options:
    --help     show this text
    --version  show the server's version
)";

} // namespace

int main(int argc, char** argv) {
    // The first argument settles the outcome, since each path through the body returns; later ones
    // are not looked at. With no arguments the loop is skipped and the server starts.
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg != "--help" && arg != "-h" && arg != "--version")
            return usageerror(std::cerr, "CorvaneServer", "unknown argument \"" + std::string(arg) + '"',
                              "CorvaneServer [--help | --version]");
        printversion(std::cout, "CorvaneServer");
        if (arg != "--version")
            std::cout << helptext;
        return 0;
    }
    return runserver();
}
