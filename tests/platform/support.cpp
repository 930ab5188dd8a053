// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/support.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the private X server's setup while globals are initialized, and runs other programs
// beside the tests. A childprocess forks a program with its output on a pipe; readline collects
// that output, signal and wait follow the program to its end, and the destructor kills and reaps
// one still running. The timed waits measure with tickcount, so a stuck program fails a test and
// does not hang it.
const ::testing::Environment* const xserver = addprivatexvfb();

bool pumpuntil(const std::function<bool()>& done, unsigned timeoutms) {
    uint32_t start = tickcount();
    while (!done()) {
        if (tickcount() - start >= timeoutms) {
            return false;
        }
        pumpmessageswait(20);
    }
    return true;
}

childprocess::childprocess(const std::vector<std::string>& arguments) {
    int pipes[2];
    // Without a pipe both members stay -1; signal then does nothing, readline returns "" and wait
    // returns -1.
    if (pipe(pipes) != 0) {
        return;
    }
    process = fork();
    if (process == 0) {
        // The setting survives execv, so a test program that dies does not leave its peers
        // running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(pipes[0]);
        dup2(pipes[1], 1);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and buffered output copied from the test program, which
        // exit would run and write a second time.
        _exit(127);
    }
    // While the parent kept its copy of the write end open, read would never see the end of the
    // output.
    close(pipes[1]);
    output = pipes[0];
}

childprocess::~childprocess() {
    if (process > 0) {
        kill(process, SIGKILL);
        waitpid(process, nullptr, 0);
    }
    if (output >= 0) {
        close(output);
    }
}

std::string childprocess::readline(unsigned timeoutms) {
    uint32_t start = tickcount();
    for (;;) {
        size_t newline = buffered.find('\n');
        // Lines already buffered are returned before the clock or the pipe is looked at.
        if (newline != std::string::npos) {
            std::string line = buffered.substr(0, newline);
            buffered.erase(0, newline + 1);
            return line;
        }
        uint32_t spent = tickcount() - start;
        pollfd watched{output, POLLIN, 0};
        if (spent >= timeoutms || poll(&watched, 1, int(timeoutms - spent)) <= 0) {
            return "";
        }
        char chunk[256];
        ssize_t got = read(output, chunk, sizeof chunk);
        if (got <= 0) {
            return "";
        }
        buffered.append(chunk, size_t(got));
    }
}

namespace {
// Whether the signal is still pending for the whole process, read from its ShdPnd mask; false once
// it has been taken, or when the process has ended (a zombie keeps the signal that ended it).
bool pendingsignal(pid_t process, int number) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos)
            return false;
        if (line.rfind("ShdPnd:", 0) == 0) {
            // Signal n is bit n - 1 of the hexadecimal mask, so SIGTERM (15) shows as 0x4000.
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (number - 1)) & 1;
        }
    }
    return false;
}
} // namespace

void childprocess::signal(int number) {
    if (process <= 0)
        return;
    kill(process, number);
    const uint32_t start = tickcount();
    while (pendingsignal(process, number) && tickcount() - start < 5000)
        sleepms(1);
}

int childprocess::wait(unsigned timeoutms) {
    uint32_t start = tickcount();
    while (process > 0) {
        int status = 0;
        pid_t ended = waitpid(process, &status, WNOHANG);
        if (ended == process) {
            // Once reaped, the id may be given to another process; -1 keeps the destructor and
            // signal from touching it.
            process = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (tickcount() - start >= timeoutms) {
            return -1;
        }
        sleepms(5);
    }
    return -1;
}

std::string peerpath() {
    return std::string(CORVANE_BINARY_DIR) + "/bin/platformpeer";
}

std::vector<std::string> sharedfolderentries() {
    std::vector<std::string> names;
    DIR* folder = opendir(sharedblockfolder());
    if (folder == nullptr) {
        return names;
    }
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(folder);
    return names;
}
