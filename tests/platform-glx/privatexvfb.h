#pragma once
// A private X server for this test program, so that the keys it sends and the focus it moves are
// seen by no other test: started before the first test, DISPLAY pointing at it, ended after the last.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class privatexvfb : public ::testing::Environment {
  public:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        size_t got = 0;
        while (got < sizeof number - 1) {
            ssize_t n = read(fds[0], number + got, sizeof number - 1 - got);
            if (n <= 0 || number[got + size_t(n) - 1] == '\n') {
                got += n > 0 ? size_t(n) : 0;
                break;
            }
            got += size_t(n);
        }
        close(fds[0]);
        ASSERT_GT(got, 0u) << "Xvfb did not start";
        display = ":" + std::to_string(atoi(number));
        setenv("DISPLAY", display.c_str(), 1);
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string display;

  private:
    pid_t pid = -1;
};

// Runs a shell command; its standard output, or "" when it failed.
inline std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    return pclose(pipe) == 0 ? out : std::string();
}

// A window of another program (xlogo) that holds the keyboard focus while it lives.
class otherwindow {
  public:
    otherwindow() {
        pid = fork();
        if (pid == 0) {
            execlp("xlogo", "xlogo", "-geometry", "100x100+10+10", static_cast<char*>(nullptr));
            _exit(127);
        }
        id = shell("timeout 10 xdotool search --sync --class xlogo | head -n 1");
        while (!id.empty() && (id.back() == '\n'))
            id.pop_back();
    }
    ~otherwindow() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool focus() {
        return !id.empty() && system(("timeout 10 xdotool windowfocus --sync " + id).c_str()) == 0;
    }
    std::string id;

  private:
    pid_t pid = -1;
};
