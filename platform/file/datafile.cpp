// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file/datafile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

datafileerror openerror(int number) {
    switch (number) {
    case ENOENT:
    case ENOTDIR:
        return datafileerror::missing;
    case ENXIO: // a socket, or a FIFO with no writer for a write-only open
    case EISDIR:
    case ENODEV:
        return datafileerror::notregular;
    default:
        return datafileerror::unreadable;
    }
}

} // namespace

datafileclass::datafileclass(const std::string& path, uint64_t maxsize) {
    // The name is looked at first, so that a device is not even opened; the open descriptor is
    // looked at again, since the name may have changed in between. O_NONBLOCK keeps the open of a
    // FIFO from waiting for a writer.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        failure = openerror(errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        failure = datafileerror::notregular;
        return;
    }
    const int opened = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        failure = openerror(errno);
        return;
    }
    if (fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
        failure = datafileerror::notregular;
        close(opened);
        return;
    }
    if (info.st_size < 0 || uint64_t(info.st_size) > maxsize) {
        failure = datafileerror::toolarge;
        close(opened);
        return;
    }
    descriptor = opened;
    bytes = uint64_t(info.st_size);
}

datafileclass::~datafileclass() {
    if (descriptor >= 0)
        close(descriptor);
}

int64_t datafileclass::read(void* into, size_t count) {
    if (descriptor < 0)
        return -1;
    auto* at = static_cast<unsigned char*>(into);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(descriptor, at + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failure = datafileerror::unreadable;
            return -1;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    return int64_t(got);
}

newfileresult writenewfile(const std::string& path, const void* data, size_t size, std::string& why) {
    // O_EXCL fails on any existing name, a link included, whatever it points to.
    const int file =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (file < 0) {
        if (errno == EEXIST)
            return newfileresult::exists;
        why = strerror(errno);
        return newfileresult::failed;
    }
    const auto* from = static_cast<const unsigned char*>(data);
    size_t written = 0;
    int number = 0;
    while (written < size) {
        const ssize_t n = write(file, from + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            number = n < 0 ? errno : ENOSPC;
            break;
        }
        written += size_t(n);
    }
    // A full disc may show only when the data leaves the cache.
    if (number == 0 && fsync(file) != 0 && errno != EINVAL)
        number = errno;
    if (close(file) != 0 && number == 0)
        number = errno;
    if (number != 0) {
        why = strerror(number);
        unlink(path.c_str());
        return newfileresult::failed;
    }
    return newfileresult::written;
}
