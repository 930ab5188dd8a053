#pragma once
// A private X server for one test, so posted messages meet no other test's windows; DISPLAY names
// it while the object lives.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/window.h"

class privatedisplay {
  public:
    privatedisplay() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 3);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char text[16] = {};
        const ssize_t got = read(fds[0], text, sizeof text - 1);
        close(fds[0]);
        if (got > 0)
            setenv("DISPLAY", (":" + std::string(text, static_cast<std::size_t>(got - 1))).c_str(), 1);
    }
    ~privatedisplay() {
        disconnectdisplay();
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

  private:
    pid_t pid = -1;
};
