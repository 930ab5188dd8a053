// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/directory.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

// Lists the entries of one folder by wildcard and tells folders apart by device and inode. The
// pattern is split at its last slash, and the names that match are collected and sorted.
// folderidentity settles in one call both whether an entry is a folder and which one.
std::vector<directoryentry> finddirectoryentries(const std::string& pattern) {
    std::vector<directoryentry> found;
    size_t slash = pattern.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".")
                         : slash == 0               ? std::string("/")
                                                    : pattern.substr(0, slash);
    std::string namepattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    // Handled apart because fnmatch would demand a dot and so miss a name such as "readme".
    bool matchall = namepattern == "*.*";

    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return found;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (!matchall && fnmatch(namepattern.c_str(), name.c_str(), 0) != 0) {
            continue;
        }
        directoryentry listed{name, false, 0, 0};
        // A link or an unreported type may still be a folder, so these are checked with stat too;
        // other types skip that call.
        if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            listed.isdirectory = folderidentity(folder + "/" + name, listed.device, listed.inode);
        }
        found.push_back(listed);
    }
    closedir(dir);
    // readdir returns names in no set order.
    std::sort(found.begin(), found.end(),
              [](const directoryentry& a, const directoryentry& b) { return a.name < b.name; });
    return found;
}

bool folderidentity(const std::string& folder, uint64_t& device, uint64_t& inode) {
    struct stat info {};
    device = inode = 0;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}
