// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/userdatabase.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// Loads userdatabaseclass from files of chosen size and kind, kept in a temporary folder named
// after the process so that parallel runs do not meet. A record is 200 bytes, and a shorter rest
// at the end of the file is dropped. Paths that hold no regular file must give an empty list
// without blocking or reading on forever. The folder is made on each call, which does nothing when
// it already exists.
std::filesystem::path scratch(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("userdb" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

// A file of size bytes whose byte k is k / 200 + 1: the record it belongs to.
std::string writefile(const std::string& name, std::size_t size) {
    const auto path = scratch(name);
    // The stream closes as the function returns, so the bytes are written out before the caller
    // opens the path.
    std::ofstream out(path, std::ios::binary);
    for (std::size_t k = 0; k < size; ++k)
        out.put(static_cast<char>(k / 200 + 1));
    return path.string();
}
} // namespace

TEST(UserDatabase, WholeRecordsInFileOrder) {
    // 199 bytes hold no whole record, and 450 hold two with 50 bytes left over.
    const struct {
        std::size_t size;
        std::size_t records;
    } cases[] = {{0, 0}, {199, 0}, {200, 1}, {400, 2}, {450, 2}, {2000, 10}};
    for (const auto& c : cases) {
        userdatabaseclass users(writefile("userlist" + std::to_string(c.size) + ".dat", c.size));
        ASSERT_EQ(users.users().size(), c.records) << c.size << " bytes";
        uint8_t expected = 1;
        for (const auto& record : users.users()) {
            // Checking both ends catches a record cut at the wrong place: shifted by one byte, its
            // last byte would belong to the next record.
            EXPECT_EQ(record.bytes.front(), expected);
            EXPECT_EQ(record.bytes.back(), expected);
            ++expected;
        }
    }
}

TEST(UserDatabase, NoFileOrAFolderIsAnEmptyList) {
    EXPECT_TRUE(userdatabaseclass(scratch("absent.dat").string()).users().empty());
    const auto folder = scratch("folder.dat");
    // On Linux a folder can be opened for reading and fails at the read, so a successful open
    // proves nothing.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(userdatabaseclass(folder.string()).users().empty());
}

TEST(UserDatabase, AFifoOrADeviceInPlaceOfTheListIsRefusedWithoutWaiting) {
    const auto fifo = scratch("fifo.dat");
    // mkfifo fails if the name already exists.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A plain open of a fifo for reading blocks until a writer comes, so the load runs on its own
    // thread where the wait can be timed.
    auto loaded =
        std::async(std::launch::async, [&] { return userdatabaseclass(fifo.string()).users().size(); });
    const bool done = loaded.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!done) {
        // Let the reader go, so the test ends with its failure instead of hanging.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open for writing fails when no reader has the fifo open, and then there
        // is nothing to close.
        if (writer >= 0)
            close(writer);
    }
    EXPECT_TRUE(done) << "opening the user list waited for a writer";
    EXPECT_EQ(loaded.get(), 0u);
    // This device has no end, so a loader that reads until end of file would not return.
    EXPECT_TRUE(userdatabaseclass("/dev/zero").users().empty());
    std::filesystem::remove(fifo);
}

TEST(UserDatabase, AHugeFileIsReadUpToTheBound) {
    const auto path = scratch("huge.dat");
    {
        std::ofstream out(path, std::ios::binary);
        const std::string record(200, 'u');
        // Three records beyond the bound, so a loader without the limit would return maxusers + 3.
        for (std::size_t k = 0; k < userdatabaseclass::maxusers + 3; ++k)
            out << record;
    }
    EXPECT_EQ(userdatabaseclass(path.string()).users().size(), userdatabaseclass::maxusers);
    std::filesystem::remove(path);
}
