// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the runner's scenario comes from: a file or standard input, read line by line so that a
// read error is told apart from the end of the input and no line grows without bound.
#include <cstddef>
#include <string>

class scenarioinputclass {
  public:
    // A step's keys are at most the 255 codes the poll covers, a few characters each: a line far
    // longer than this is malformed, not a step, and is refused before it is held whole.
    static constexpr std::size_t maxlinebytes = 65536;

    enum class result {
        line,    // line holds the next line, without its end
        end,     // no more lines
        toolong, // the next line is longer than maxlinebytes
        failed,  // the input cannot be read; reason() says why
    };

    // name: how messages call the input, e.g. "standard input" or the file's name. The descriptor
    // stays open: the caller owns it.
    scenarioinputclass(int descriptor, std::string name);
    scenarioinputclass(const scenarioinputclass&) = delete;
    scenarioinputclass& operator=(const scenarioinputclass&) = delete;

    result next(std::string& line);
    const std::string& name() const { return source; }
    // The system's reason for the last failure, e.g. "Is a directory".
    const std::string& reason() const { return why; }

  private:
    int descriptor;
    std::string source;
    std::string why;
    char buffer[16384];
    std::size_t at = 0;
    std::size_t filled = 0;
};
