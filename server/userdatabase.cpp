// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/userdatabase.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

userdatabaseclass::userdatabaseclass(std::string filename) : path(std::move(filename)) {
    loadusers();
}

void userdatabaseclass::loadusers() {
    // No list yet is the normal state of a new server: nothing to report. Opened without
    // waiting and read only as a plain file, so a FIFO or a device put in its place cannot hold
    // the server at its start.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno != ENOENT)
            std::fprintf(stderr, "%s: cannot be opened: %s; no users loaded\n", path.c_str(),
                         std::strerror(errno));
        return;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "%s: not a plain file; no users loaded\n", path.c_str());
        close(descriptor);
        return;
    }
    std::FILE* file = fdopen(descriptor, "rb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read: %s; no users loaded\n", path.c_str(), std::strerror(errno));
        close(descriptor);
        return;
    }
    // Whole records only; a torn last record is the mark of a damaged file, so say so.
    userloginstruct record;
    for (;;) {
        const std::size_t got = std::fread(record.bytes.data(), 1, record.bytes.size(), file);
        if (got < record.bytes.size()) {
            if (std::ferror(file))
                std::fprintf(stderr, "%s: read error after %zu records: %s; keeping those\n", path.c_str(),
                             records.size(), std::strerror(errno));
            else if (got > 0)
                std::fprintf(stderr, "%s: %zu bytes after record %zu are not a whole record; ignored\n",
                             path.c_str(), got, records.size());
            break;
        }
        if (records.size() == maxusers) {
            std::fprintf(stderr, "%s: more than %zu records; the rest are ignored\n", path.c_str(), maxusers);
            break;
        }
        records.push_back(record);
    }
    std::fclose(file);
}
