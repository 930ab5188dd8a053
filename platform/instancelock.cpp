// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instancelock.h"

#include "platform/posixinternal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Keeps a program to one running copy by holding an exclusive flock on a file named after the
// lock. The constructor opens the file, locks it and checks that the path still leads to it; only
// then is the descriptor kept, which is what marks the lock as held. release, also run by the
// destructor, removes the file and closes the descriptor.
instancelockclass::instancelockclass(const char* name) {
    std::string folder;
    if (name == nullptr || *name == '\0' || strchr(name, '/') != nullptr ||
        !posixinternal::ensuredisplayfolder(folder)) {
        failure = true;
        return;
    }
    path = folder + "/" + name + ".lock";
    // The holder removes the file when it lets go; a file locked after it was removed is not the
    // lock any more, so try again on the file now at that path.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int file = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0) {
            // With O_CREAT this means the folder itself has gone, so it is made again and one
            // attempt is spent.
            if (errno == ENOENT) {
                posixinternal::ensuredisplayfolder(folder);
                continue;
            }
            fprintf(stderr, "corvane: cannot open the lock %s: %s\n", path.c_str(), strerror(errno));
            failure = true;
            return;
        }
        if (flock(file, LOCK_EX | LOCK_NB) != 0) {
            // Another holder is an ordinary outcome: held() and failed() are then both false.
            bool elsewhere = errno == EWOULDBLOCK;
            if (!elsewhere) {
                fprintf(stderr, "corvane: cannot take the lock %s: %s\n", path.c_str(), strerror(errno));
            }
            close(file);
            failure = !elsewhere;
            return;
        }
        struct stat locked {
        }, current{};
        if (fstat(file, &locked) == 0 && stat(path.c_str(), &current) == 0 &&
            locked.st_ino == current.st_ino && locked.st_dev == current.st_dev) {
            if (locked.st_uid != geteuid()) {
                fprintf(stderr, "corvane: the lock %s is not this user's\n", path.c_str());
                close(file);
                failure = true;
                return;
            }
            descriptor = file;
            return;
        }
        close(file);
    }
    fprintf(stderr, "corvane: the lock %s keeps changing\n", path.c_str());
    failure = true;
}

instancelockclass::~instancelockclass() {
    release();
}

void instancelockclass::release() {
    if (descriptor < 0) {
        return;
    }
    // Unlinked while still locked: once the descriptor is closed another process could lock the
    // file at this path, and the unlink would take its lock file away.
    unlink(path.c_str());
    close(descriptor);
    descriptor = -1;
}
