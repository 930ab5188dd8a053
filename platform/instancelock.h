// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-instance lock of a program, e.g. "Corvaneservercheck": one holder per user and
// display at a time. Taking it is atomic, and the system frees it when the holder dies in any way.
#include <string>

class instancelockclass {
  public:
    // Takes the lock of that name for this user and the display in DISPLAY, without waiting.
    explicit instancelockclass(const char* name);
    // Frees the lock if held.
    ~instancelockclass();
    instancelockclass(const instancelockclass&) = delete;
    instancelockclass& operator=(const instancelockclass&) = delete;

    // True when this object holds the lock; false when another process holds it or when the lock
    // could not be taken at all (see failed).
    bool held() const { return descriptor >= 0; }
    // True when the lock file could not be made or locked (reported on standard error): no other
    // holder is known then, and the caller decides whether to run unguarded.
    bool failed() const { return failure; }
    // Frees the lock now; held() is false afterwards.
    void release();

  private:
    std::string path; // the lock file in the folder of the user and the display
    int descriptor = -1;
    bool failure = false;
};
