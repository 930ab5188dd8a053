// SPDX-License-Identifier: GPL-3.0-or-later
// corvane-closeboxes PREFIX LAST SECONDS: destroys every top-level window whose name starts with
// PREFIX as soon as it appears, as an operator clicking boxes away would, and prints each one's
// name; ends once a window named LAST has been closed, or after SECONDS (exit 1). The most boxes
// seen open at once goes to standard error as "most N". xdotool needs
// a process and a walk of the tree per box, far too slow for a flood of a thousand boxes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
int ignoreerrors(Display*, XErrorEvent*) {
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: corvane-closeboxes PREFIX LAST SECONDS\n");
        return 2;
    }
    const std::string prefix = argv[1], last = argv[2];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    // Boxes vanish between the walk and the close; that is no fault here.
    XSetErrorHandler(ignoreerrors);
    int most = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        bool closed = false, done = false;
        int open = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                char* name = nullptr;
                if (!XFetchName(display, children[i], &name) || !name)
                    continue;
                const std::string title = name;
                XFree(name);
                if (title.compare(0, prefix.size(), prefix) != 0)
                    continue;
                XDestroyWindow(display, children[i]);
                ++open;
                std::printf("%s\n", title.c_str());
                closed = true;
                done = done || title == last;
            }
            if (children)
                XFree(children);
        }
        XSync(display, False);
        std::fflush(stdout);
        most = std::max(most, open);
        if (done) {
            std::fprintf(stderr, "most %d\n", most);
            XCloseDisplay(display);
            return 0;
        }
        if (!closed)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::fprintf(stderr, "most %d\n", most);
    XCloseDisplay(display);
    return 1;
}
