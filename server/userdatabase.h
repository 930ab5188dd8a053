// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server's user list, read once at start from "userlist.dat" in the working directory: raw
// 200-byte records back to back, no header, no count. The list is held, never written.
#include <array>
#include <cstdint>
#include <list>
#include <string>

// One user record, kept whole; nothing on the server reads inside it yet.
struct userloginstruct {
    std::array<uint8_t, 200> bytes{};
};

class userdatabaseclass {
  public:
    // A file larger than this many records is read up to it and the rest reported and ignored, so a
    // wrong file in the working directory cannot eat the machine's memory.
    static constexpr std::size_t maxusers = 100000;

    explicit userdatabaseclass(std::string filename = "userlist.dat");

    const std::list<userloginstruct>& users() const { return records; }

  private:
    void loadusers();

    std::string path;
    std::list<userloginstruct> records; // in file order
};
