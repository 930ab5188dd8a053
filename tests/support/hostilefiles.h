// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Things that can sit under a data file's name and must neither hang nor feed a reader without end:
// a FIFO with no writer, links to endless devices, a folder, and sparse files of any size (which
// cost nothing on the disc). readbytes tells how much a process has read, to show that a reader
// stopped where the format ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

enum class hostilekind { fifo, devzero, devurandom, folder, sparse };

// Puts a thing of that kind at path; a sparse file is size bytes long and starts with head.
inline void puthostile(const std::string& path, hostilekind kind, uint64_t size = 0,
                       const std::string& head = "") {
    unlink(path.c_str());
    switch (kind) {
    case hostilekind::fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        break;
    case hostilekind::devzero:
        ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0) << path;
        break;
    case hostilekind::devurandom:
        ASSERT_EQ(symlink("/dev/urandom", path.c_str()), 0) << path;
        break;
    case hostilekind::folder:
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        break;
    case hostilekind::sparse: {
        std::ofstream(path, std::ios::binary) << head;
        ASSERT_EQ(truncate(path.c_str(), off_t(size)), 0) << path;
        break;
    }
    }
}

// The bytes this process has read so far through read() and its kin.
inline uint64_t readbytes() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// Runs work on a thread of its own and waits up to a minute for it: false when it has not ended
// by then (a reader waiting for ever on a FIFO, say), and the thread is left to itself.
inline bool endsby(std::function<void()> work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread([work = std::move(work), done] {
        work();
        done->set_value();
    }).detach();
    return ended.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
}
