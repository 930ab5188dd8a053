// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entries of one folder that match a name pattern, for the folder scans of the sounds and songs.
#include <cstdint>
#include <string>
#include <vector>

struct directoryentry {
    std::string name; // the entry's own name, without the folder
    bool isdirectory = false;
    // Which folder a directory entry is (after links): equal for two names of one folder.
    uint64_t device = 0, inode = 0;
};

// Entries of the folder in pattern whose names match its last part with shell wildcards (* ? [..]),
// case-sensitive, in name order; e.g. "sound/impact*.wav", or "music/*.*", where "*.*" matches every
// name as it does in the game's data folders. "." and ".." are never listed; names beginning with '.'
// are listed when the pattern allows them. An empty list when the folder cannot be read.
// A link is listed as what it leads to.
std::vector<directoryentry> finddirectoryentries(const std::string& pattern);
// The device and inode of a folder (after links), as in directoryentry; false when it is none.
bool folderidentity(const std::string& folder, uint64_t& device, uint64_t& inode);
