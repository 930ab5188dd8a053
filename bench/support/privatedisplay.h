// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private Xvfb (1024 x 768, 24 bits) for a whole benchmark run, so the client's windows cover
// nobody's desktop: DISPLAY names it from construction on, and it ends with the object.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class privatedisplayclass {
  public:
    // program: the benchmark's name, for the message when Xvfb does not start (the run then ends).
    explicit privatedisplayclass(const char* program) {
        int fds[2];
        if (pipe(fds) != 0)
            std::abort();
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        if (read(fds[0], number, sizeof number - 1) <= 0) {
            std::fprintf(stderr, "%s: Xvfb did not start\n", program);
            std::exit(1);
        }
        close(fds[0]);
        setenv("DISPLAY", (":" + std::to_string(std::atoi(number))).c_str(), 1);
    }
    ~privatedisplayclass() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    privatedisplayclass(const privatedisplayclass&) = delete;
    privatedisplayclass& operator=(const privatedisplayclass&) = delete;

  private:
    pid_t pid = -1;
};
