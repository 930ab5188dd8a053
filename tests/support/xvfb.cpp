// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/xvfb.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/window.h"

namespace {

// Ends a child and waits for it.
void endchild(pid_t pid) {
    // The guard matters: -1 marks a child that was never started, and kill with -1 would signal
    // every process this one may signal.
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Reaps the child, so that no zombie stays behind.
        waitpid(pid, nullptr, 0);
    }
}

class privatexvfbenvironment final : public ::testing::Environment {
  public:
    void SetUp() override {
        // Created here and not with the environment, so registering it at namespace scope starts
        // no server yet.
        server = std::make_unique<privatexvfbclass>("1024x768x24", false);
        CORVANE_REQUIRE(server->running(), "a private X server (Xvfb)");
    }
    void TearDown() override { server.reset(); }

  private:
    std::unique_ptr<privatexvfbclass> server;
};

} // namespace

bool corvaneunderci() {
    const char* ci = std::getenv("CI");
    // Only the exact text counts: CI=1 is treated as not under CI.
    return ci != nullptr && std::string(ci) == "true";
}

privatexvfbclass::privatexvfbclass(const std::string& screen, bool closeconnection)
    : closeconnection(closeconnection) {
    // The value is copied because the later setenv may invalidate the pointer. hadprevious tells
    // an unset DISPLAY from an empty one, so the destructor can restore either.
    if (const char* display = std::getenv("DISPLAY")) {
        previous = display;
        hadprevious = true;
    }
    int ready[2];
    if (pipe(ready) != 0)
        return;
    server = fork();
    if (server == 0) {
        // Has the kernel end the server when its parent dies, even if no destructor runs; the
        // setting survives the exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::string fd = std::to_string(ready[1]);
        // -noreset: the server keeps its state when the last client leaves, as tests come and go.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and buffers copied from the
        // test program; the pipe closes, and the parent reads no number.
        _exit(127);
    }
    // Without this the parent would hold the write end itself and never see end of file after the
    // server dies, only the timeout.
    close(ready[1]);
    if (server < 0) {
        close(ready[0]);
        return;
    }
    // The display number comes as one line once the server listens; a loaded machine may take a
    // while.
    std::string number;
    char c;
    pollfd watched{ready[0], POLLIN, 0};
    // Waits up to 30 seconds for each byte and stops at the newline, at end of file or on a
    // timeout. The line "99" becomes the name ":99".
    while (poll(&watched, 1, 30000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        endchild(server);
        // Keeps the destructor from signalling a process that has already been reaped.
        server = -1;
        return;
    }
    name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
}

privatexvfbclass::~privatexvfbclass() {
    // The connection is closed first, while the server at its other end is still alive.
    if (running() && closeconnection)
        disconnectdisplay();
    endchild(server);
    if (hadprevious)
        setenv("DISPLAY", previous.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

::testing::Environment* addprivatexvfb() {
    // The static makes repeated calls register one environment only; googletest owns it and
    // deletes it.
    static ::testing::Environment* const environment =
        ::testing::AddGlobalTestEnvironment(new privatexvfbenvironment);
    return environment;
}

int shell(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::string text;
    char buffer[4096];
    size_t got;
    // Reads to end of file before pclose, so a command with much output does not block on a full
    // pipe.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, got);
    int status = pclose(pipe);
    if (output != nullptr)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shelloutput(const std::string& command) {
    std::string out;
    return shell(command, &out) == 0 ? out : std::string();
}

otherwindowclass::otherwindowclass() {
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        execlp("xlogo", "xlogo", "-geometry", "100x100+10+10", static_cast<char*>(nullptr));
        _exit(127);
    }
    // --sync waits for the window to appear and timeout bounds that wait to ten seconds. If none
    // appears, the output is empty and so is id.
    id = shelloutput("timeout 10 xdotool search --sync --class xlogo | head -n 1");
    // The trailing newline has to go, since focus puts id into a command line.
    while (!id.empty() && id.back() == '\n')
        id.pop_back();
}

otherwindowclass::~otherwindowclass() {
    endchild(pid);
}

bool otherwindowclass::focus() {
    return !id.empty() && std::system(("timeout 10 xdotool windowfocus --sync " + id).c_str()) == 0;
}
