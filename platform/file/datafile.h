// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's own files. A data file (texture, sound, song, voice clip) is opened for reading
// without ever waiting: a FIFO, device, socket or folder under a data file's name (or behind a
// link of that name) is refused without being read, and so is a file larger than its kind can
// be, so that neither a hang nor an endless read can come from the data folders. A new file (a
// screenshot) is made only where no name exists yet, never through a link, and is written whole
// or removed.
#include <cstddef>
#include <cstdint>
#include <string>

enum class datafileerror {
    none,
    missing,    // no such file (or a folder on the way is missing)
    notregular, // a FIFO, device, socket or folder
    toolarge,   // larger than the kind of file can be
    unreadable, // the system refused to open or read it
};

class datafileclass {
  public:
    // Opens path for reading when it is a regular file of at most maxsize bytes; error() says why
    // not otherwise.
    datafileclass(const std::string& path, uint64_t maxsize);
    ~datafileclass();
    datafileclass(const datafileclass&) = delete;
    datafileclass& operator=(const datafileclass&) = delete;

    bool isopen() const { return descriptor >= 0; }
    datafileerror error() const { return failure; }
    // The file's size when it was opened, bytes.
    uint64_t size() const { return bytes; }
    // Reads up to count bytes at the current position: the number read, less only at the end of
    // the file; -1 (and error() unreadable) when the read fails.
    int64_t read(void* into, size_t count);
    // The open descriptor, for a library that reads it itself (libsndfile); it stays this
    // object's, and is closed with it. -1 when none is open.
    int handle() const { return descriptor; }

  private:
    int descriptor = -1;
    uint64_t bytes = 0;
    datafileerror failure = datafileerror::none;
};

enum class newfileresult {
    written,
    exists, // something has the name already (a file, a folder, a link, even a dangling one)
    failed, // not made, or not all written (the disc is full, say): no file is left behind
};

// Writes size bytes into a new file path (mode 0644 less the umask), created exclusively so that
// no existing file and no link target is written. A failure is described in why.
newfileresult writenewfile(const std::string& path, const void* data, size_t size, std::string& why);
