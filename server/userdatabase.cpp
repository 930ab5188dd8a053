#include "server/userdatabase.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

userdatabaseclass::userdatabaseclass(std::string filename) : path(std::move(filename)) {
    loadusers();
}

void userdatabaseclass::loadusers() {
    // 1. No list yet is the normal state of a new server: nothing to report.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return;
    // 2. Whole records only; a torn last record is the mark of a damaged file, so say so.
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
    // 3.
    std::fclose(file);
}
