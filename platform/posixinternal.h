// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the platform layer's own .cpp files only: the user's private folder, the release of shared
// blocks from the signal path, and the pipe that wakes a waiting pump when a signal arrives.
#include <csignal>
#include <string>

namespace posixinternal {

// The user's own folder "/dev/shm/corvane-<uid>" (0700; see userfolderrecorded) and in it the folder of the
// display in DISPLAY, e.g. "display1" for ":1" or ":1.0", which holds that display's blocks and locks: the
// programs that talk through one display share it, as they share its windows. Both are made 0700
// if missing. False (reported on standard error) when they cannot be made or are not private
// folders of this user.
bool ensuredisplayfolder(std::string& folder);
// The paths, whether or not the folders exist yet.
const std::string& userfolderpath();
// Whether the user's folder is one of a random name kept in the user's cache, because another
// user had taken "/dev/shm/corvane-<uid>": it is never removed, so its name stays ours.
bool userfolderrecorded();
std::string displayfolderpath();

// Removes the names of every block this process created and still holds; safe in a signal handler.
void unlinkheldblocksnow();

// The read end of the pipe a termination signal writes to; -1 before installterminationhandlers.
int wakedescriptor();
// Empties the wake pipe.
void drainwake();
// How many ending signals (SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU,
// SIGXFSZ, SIGPWR) have arrived.
int terminationsignals();
// Those signals, e.g. to block them while the registry of held blocks changes.
void terminationsignalset(sigset_t& set);

} // namespace posixinternal
