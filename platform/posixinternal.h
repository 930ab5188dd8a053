#pragma once
// For the platform layer's own .cpp files only: the user's private folder, the release of shared
// blocks from the signal path, and the pipe that wakes a waiting pump when a signal arrives.
#include <string>

namespace posixinternal {

// The user's own folder "/dev/shm/corvane-<uid>", made 0700 if missing. False (reported on
// standard error) when it cannot be made or is not a private folder of this user.
bool ensureuserfolder(std::string& folder);
// The folder's path, whether or not it exists yet.
const std::string& userfolderpath();

// Removes the names of every block this process created and still holds; safe in a signal handler.
void unlinkheldblocksnow();

// The read end of the pipe a termination signal writes to; -1 before installterminationhandlers.
int wakedescriptor();
// Empties the wake pipe.
void drainwake();
// How many SIGINT/SIGTERM have arrived.
int terminationsignals();

} // namespace posixinternal
