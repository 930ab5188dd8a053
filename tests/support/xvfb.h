// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X servers the tests start for themselves, and the rule for a test that needs a display or
// GL: under CI (CI=true) going without one fails the test; elsewhere it is skipped, with the reason.
#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>

// True when the environment says CI=true.
bool corvaneunderci();

// Skips the test (or the environment) when condition is false, or fails it under CI. Only in
// functions returning void (test bodies, SetUp, TearDown).
#define CORVANE_REQUIRE(condition, what)                                                                     \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            if (corvaneunderci())                                                                            \
                GTEST_FAIL() << "needed under CI: " << (what);                                               \
            else                                                                                             \
                GTEST_SKIP() << "skipped without " << (what);                                                \
        }                                                                                                    \
    } while (0)

// A private Xvfb, so keys sent, the focus moved and windows posted to are seen by no other test.
// DISPLAY names it while the object lives; the previous DISPLAY comes back after it. The server
// ends with the test program however that ends.
class privatexvfbclass {
  public:
    // screen: width x height x depth. closeconnection: the platform's connection to the server is
    // closed before the server ends, so a later server gets a fresh one. A server that lives as
    // long as the program leaves it open: closing it at exit unloads the GL driver, whose live
    // allocations would then read as leaks.
    explicit privatexvfbclass(const std::string& screen = "1024x768x24", bool closeconnection = true);
    ~privatexvfbclass();
    privatexvfbclass(const privatexvfbclass&) = delete;
    privatexvfbclass& operator=(const privatexvfbclass&) = delete;

    bool running() const { return !name.empty(); }
    // ":N", or "" when the server did not start.
    const std::string& display() const { return name; }

  private:
    pid_t server = -1;
    bool closeconnection;
    std::string name;
    std::string previous;
    bool hadprevious = false;
};

// One private Xvfb for every test of a program: started before the first, ended after the last.
// A program registers it once, at namespace scope:
//     const auto* xserver = addprivatexvfb();
::testing::Environment* addprivatexvfb();

// Runs a shell command; returns its exit status (-1 when it did not run or was killed) and fills
// output with its standard output.
int shell(const std::string& command, std::string* output = nullptr);
// Runs a shell command; its standard output, or "" when the command failed.
std::string shelloutput(const std::string& command);

// A window of another program (xlogo) that can take the keyboard focus while it lives.
class otherwindowclass {
  public:
    otherwindowclass();
    ~otherwindowclass();
    otherwindowclass(const otherwindowclass&) = delete;
    otherwindowclass& operator=(const otherwindowclass&) = delete;
    // Gives it the focus; false when it has no window.
    bool focus();
    // Its X window id in decimal; "" when it did not appear.
    std::string id;

  private:
    pid_t pid = -1;
};
