// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the platform tests share: a private X server for the test program, the peer program run as a
// second process, shell commands (xdotool, trayer), and pumping until something has happened.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/xvfb.h"


// Pumps messages until done() holds or timeoutms passes; returns done().
bool pumpuntil(const std::function<bool()>& done, unsigned timeoutms = 5000);

// A program run with its standard output on a pipe.
class childprocess {
  public:
    explicit childprocess(const std::vector<std::string>& arguments);
    ~childprocess();
    pid_t pid() const { return process; }
    // The next line of its output, without the newline; "" after timeoutms or at its end.
    std::string readline(unsigned timeoutms = 5000);
    // Sends the signal and waits (up to 5 s) until the process has taken it, so that a second one
    // sent after it is not merged into it while it is still pending.
    void signal(int number);
    // Waits for it to end; its exit status, or 128 + the signal that ended it; -1 on a time-out.
    int wait(unsigned timeoutms = 5000);

  private:
    pid_t process = -1;
    int output = -1;
    std::string buffered;
};

// The peer program's path.
std::string peerpath();

// The names in the shared-block folder, without the folder.
std::vector<std::string> sharedfolderentries();
