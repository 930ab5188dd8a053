// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Runs a test inside a fresh folder of its own, so the game's relative data folders are the test's.
class datafoldertest : public ::testing::Test {
  protected:
    datafoldertest() {
        char name[] = "/tmp/corvane-sound-XXXXXX";
        folder = mkdtemp(name);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    ~datafoldertest() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    // An empty file (enough for the silent layer) or the given bytes.
    void put(const std::string& path, const std::string& bytes = "RIFF") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path folder, previous;
};
