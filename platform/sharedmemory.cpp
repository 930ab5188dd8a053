// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sharedmemory.h"

#include "platform/posixinternal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The full paths of the blocks this process created and holds. Changed only with the ending
// signals blocked, so the signal path may walk it. Never destroyed: the release at exit still needs it.
std::set<std::string>& heldpaths() {
    static auto* paths = new std::set<std::string>;
    return *paths;
}
// The process that filled the registry: a forked child must not release its parent's blocks.
pid_t registryowner = 0;

class signalblocker {
  public:
    signalblocker() {
        sigset_t blocked;
        posixinternal::terminationsignalset(blocked);
        sigprocmask(SIG_BLOCK, &blocked, &previous);
    }
    ~signalblocker() { sigprocmask(SIG_SETMASK, &previous, nullptr); }

  private:
    sigset_t previous;
};

void releaseatexit() {
    posixinternal::unlinkheldblocksnow();
    rmdir(posixinternal::displayfolderpath().c_str());
    // A recorded folder stays: its name is known, and the next program must find it ours.
    if (!posixinternal::userfolderrecorded()) {
        rmdir(posixinternal::userfolderpath().c_str());
    }
}

void remember(const std::string& path) {
    static bool atexitinstalled = false;
    if (!atexitinstalled) {
        atexit(releaseatexit);
        atexitinstalled = true;
    }
    signalblocker blocker;
    if (registryowner != getpid()) {
        heldpaths().clear();
        registryowner = getpid();
    }
    heldpaths().insert(path);
}

void forget(const std::string& path) {
    signalblocker blocker;
    heldpaths().erase(path);
}

bool validname(const char* name) {
    if (name == nullptr || *name == '\0' || strlen(name) > 200 || strcmp(name, ".") == 0 ||
        strcmp(name, "..") == 0) {
        return false;
    }
    for (const char* c = name; *c; ++c) {
        bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                     *c == '-' || *c == '_' || *c == '.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

bool mapblock(int descriptor, uint32_t size, sharedblock& block) {
    block.handle = descriptor;
    block.size = size;
    block.view = nullptr;
    if (size == 0) {
        return true;
    }
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (view == MAP_FAILED) {
        block.handle = -1;
        block.size = 0;
        return false;
    }
    block.view = static_cast<unsigned char*>(view);
    return true;
}

} // namespace

namespace posixinternal {

namespace {

// A folder only this user can have made: ours, 0700 and no link.
bool privateto(const char* path) {
    struct stat info {};
    return path != nullptr && path[0] == '/' && lstat(path, &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 0077) == 0;
}

// A folder of ours, not a link (its mode is made private when it is used).
bool ours(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

// "$XDG_CACHE_HOME/corvane" or "$HOME/.cache/corvane" (the home from the password file when HOME is
// unset), made 0700 if missing; empty when there is none of ours.
std::string cachefolder() {
    const char* cache = getenv("XDG_CACHE_HOME");
    std::string base;
    if (cache != nullptr && cache[0] == '/') {
        base = cache;
    } else {
        const char* home = getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd* entry = getpwuid(geteuid());
            home = entry != nullptr ? entry->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] != '/') {
            return "";
        }
        base = std::string(home) + "/.cache";
    }
    mkdir(base.c_str(), 0700);
    std::string folder = base + "/corvane";
    mkdir(folder.c_str(), 0700);
    return ours(folder) ? folder : "";
}

// The shared folder when the usual name under /dev/shm is taken by another user: a folder of a
// random name made with mkdtemp, which no one else can have made first, whose name is kept in
// "<cache>/sharedfolder" so that every program of this user finds the same one. The record is
// read and written under flock, so a client and a server starting together agree. Empty when no
// such folder can be had (reported).
std::string recordedfolder(const std::string& taken) {
    std::string cache = cachefolder();
    if (cache.empty()) {
        fprintf(stderr, "corvane: %s is taken and there is no cache folder of this user to record another\n",
                taken.c_str());
        return "";
    }
    std::string record = cache + "/sharedfolder";
    int descriptor = open(record.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info {};
    if (descriptor < 0 || fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid() || flock(descriptor, LOCK_EX) != 0) {
        fprintf(stderr, "corvane: cannot use the record %s: %s\n", record.c_str(), strerror(errno));
        if (descriptor >= 0) {
            close(descriptor);
        }
        return "";
    }
    char text[256] = {};
    ssize_t got = pread(descriptor, text, sizeof text - 1, 0);
    std::string named(text, got > 0 ? size_t(got) : 0);
    named = named.substr(0, named.find('\n'));
    std::string prefix = taken + "-";
    std::string folder;
    if (named.size() > prefix.size() && named.compare(0, prefix.size(), prefix) == 0 &&
        named.find('/', prefix.size()) == std::string::npos && ours(named)) {
        folder = named;
    } else {
        std::string pattern = prefix + "XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            fprintf(stderr, "corvane: cannot make a private folder %s: %s\n", pattern.c_str(),
                    strerror(errno));
        } else {
            std::string line = pattern + "\n";
            if (ftruncate(descriptor, 0) != 0 ||
                pwrite(descriptor, line.data(), line.size(), 0) != ssize_t(line.size())) {
                fprintf(stderr, "corvane: cannot write the record %s: %s\n", record.c_str(), strerror(errno));
                rmdir(pattern.c_str());
            } else {
                folder = pattern;
            }
        }
    }
    close(descriptor);
    return folder;
}

// The runtime folder the session made for this user is the one no other user can take first;
// without it the name under /dev/shm is used, made here if missing, and when another user has
// taken that name, a folder of a random name recorded in this user's cache.
std::string chooseuserfolder() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (privateto(runtime)) {
        return std::string(runtime) + "/corvane";
    }
    std::string usual = "/dev/shm/corvane-" + std::to_string(geteuid());
    mkdir(usual.c_str(), 0700);
    if (ours(usual)) {
        return usual;
    }
    std::string recorded = recordedfolder(usual);
    // Without a folder of our own the usual one is named, and refused where it is checked.
    return recorded.empty() ? usual : recorded;
}

} // namespace

const std::string& userfolderpath() {
    static const auto* path = new std::string(chooseuserfolder());
    return *path;
}

bool userfolderrecorded() {
    return userfolderpath().rfind("/dev/shm/corvane-" + std::to_string(geteuid()) + "-", 0) == 0;
}

// ":1", ":1.0" and "unix:1" are the same local display; "host:1" is another machine's.
std::string displayfolderpath() {
    const char* display = getenv("DISPLAY");
    std::string name = display != nullptr ? display : "";
    size_t colon = name.rfind(':');
    if (colon == std::string::npos) {
        return userfolderpath() + "/nodisplay";
    }
    std::string host = name.substr(0, colon);
    std::string number = name.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (host == "unix") {
        host.clear();
    }
    std::string key = "display" + (host.empty() ? "" : host + "_") + number;
    for (char& c : key) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.';
        if (!plain) {
            c = '_';
        }
    }
    return userfolderpath() + "/" + key;
}

namespace {

bool ensureprivatefolder(const std::string& folder) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat info {};
        if (lstat(folder.c_str(), &info) != 0) {
            if (errno == ENOENT && (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)) {
                continue;
            }
            fprintf(stderr, "corvane: cannot make the private folder %s: %s\n", folder.c_str(),
                    strerror(errno));
            return false;
        }
        if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
            fprintf(stderr,
                    "corvane: %s is not a folder of this user (another user may have made it); shared "
                    "blocks and the instance lock are refused\n",
                    folder.c_str());
            return false;
        }
        if ((info.st_mode & 0077) != 0 && chmod(folder.c_str(), 0700) != 0) {
            fprintf(stderr, "corvane: cannot make %s private: %s\n", folder.c_str(), strerror(errno));
            return false;
        }
        return true;
    }
    fprintf(stderr, "corvane: the private folder %s keeps disappearing\n", folder.c_str());
    return false;
}

} // namespace

bool ensuredisplayfolder(std::string& folder) {
    folder = displayfolderpath();
    return ensureprivatefolder(userfolderpath()) && ensureprivatefolder(folder);
}

void unlinkheldblocksnow() {
    if (registryowner != getpid()) {
        return;
    }
    for (const std::string& path : heldpaths()) {
        unlink(path.c_str());
    }
}

} // namespace posixinternal

namespace {

// Makes a new block file of this name, owner-only, and registers it as held. exists when the name is
// taken; failed (reported) when the system refuses.
sharedresult createexclusive(const char* name, int& descriptor, std::string& path) {
    descriptor = -1;
    if (!validname(name)) {
        return sharedresult::refused;
    }
    std::string folder;
    // A program ending elsewhere may remove the empty folder between our check and the create.
    for (int attempt = 0; attempt < 2 && descriptor < 0; ++attempt) {
        if (!posixinternal::ensuredisplayfolder(folder)) {
            return sharedresult::failed;
        }
        path = folder + "/" + name;
        descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != ENOENT) {
            break;
        }
    }
    if (descriptor < 0) {
        if (errno == EEXIST) {
            return sharedresult::exists;
        }
        fprintf(stderr, "corvane: cannot create the shared block %s: %s\n", path.c_str(), strerror(errno));
        return sharedresult::failed;
    }
    fchmod(descriptor, 0600);
    return sharedresult::ok;
}

void discard(const std::string& path, int descriptor) {
    unlink(path.c_str());
    close(descriptor);
}

} // namespace

sharedresult createsharedblock(const char* name, uint32_t size, sharedblock& block) {
    block = sharedblock{};
    int descriptor = -1;
    std::string path;
    sharedresult made = createexclusive(name, descriptor, path);
    if (made != sharedresult::ok) {
        return made;
    }
    // Reserving the pages now turns a full /dev/shm into a failed create instead of a SIGBUS on the
    // first write into the view.
    int reserved = size == 0 ? 0 : posix_fallocate(descriptor, 0, off_t(size));
    if (reserved != 0 || !mapblock(descriptor, size, block)) {
        fprintf(stderr, "corvane: cannot make the shared block %s of %u bytes: %s\n", path.c_str(), size,
                strerror(reserved != 0 ? reserved : errno));
        discard(path, descriptor);
        block = sharedblock{};
        return sharedresult::failed;
    }
    remember(path);
    return sharedresult::ok;
}

sharedresult writesharedblock(const char* name, const void* bytes, uint32_t size) {
    int descriptor = -1;
    std::string path;
    sharedresult made = createexclusive(name, descriptor, path);
    if (made != sharedresult::ok) {
        return made;
    }
    // Written through the descriptor: a write into a file the peer has shrunk meanwhile simply
    // lands (or fails), where a store through a mapping past its new end would be a SIGBUS.
    const auto* from = static_cast<const unsigned char*>(bytes);
    uint32_t written = 0;
    while (written < size) {
        ssize_t n = pwrite(descriptor, from + written, size - written, off_t(written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fprintf(stderr, "corvane: cannot write the shared block %s of %u bytes: %s\n", path.c_str(), size,
                    n < 0 ? strerror(errno) : "nothing was written");
            discard(path, descriptor);
            return sharedresult::failed;
        }
        written += uint32_t(n);
    }
    // The name holds the block; the descriptor is not needed any more.
    close(descriptor);
    remember(path);
    return sharedresult::ok;
}

namespace {

// Opens another program's block with the given access and checks it is one of ours.
sharedresult openexisting(const char* name, int access, int& descriptor, uint32_t& size, std::string& path) {
    descriptor = -1;
    size = 0;
    if (!validname(name)) {
        return sharedresult::refused;
    }
    path = posixinternal::displayfolderpath() + "/" + name;
    int opened = open(path.c_str(), access | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return sharedresult::missing;
        }
        bool notablock =
            errno == ELOOP || errno == EACCES || errno == EPERM || errno == EISDIR || errno == ENXIO;
        return notablock ? sharedresult::refused : sharedresult::failed;
    }
    struct stat info {};
    // The folder is checked through the block itself: a block of ours with mode 0600 can only have
    // been made by this user, wherever another user might have tried to put a folder.
    if (fstat(opened, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 07777) != 0600 || info.st_size < 0 || uint64_t(info.st_size) > UINT32_MAX) {
        close(opened);
        return sharedresult::refused;
    }
    descriptor = opened;
    size = uint32_t(info.st_size);
    return sharedresult::ok;
}

} // namespace

sharedresult opensharedblock(const char* name, sharedblock& block) {
    block = sharedblock{};
    int descriptor = -1;
    uint32_t size = 0;
    std::string path;
    sharedresult opened = openexisting(name, O_RDWR, descriptor, size, path);
    if (opened != sharedresult::ok) {
        return opened;
    }
    if (!mapblock(descriptor, size, block)) {
        fprintf(stderr, "corvane: cannot map the shared block %s: %s\n", path.c_str(), strerror(errno));
        close(descriptor);
        return sharedresult::failed;
    }
    return sharedresult::ok;
}

sharedresult readsharedblock(const char* name, void* into, uint32_t capacity, uint32_t& size) {
    int descriptor = -1;
    std::string path;
    sharedresult opened = openexisting(name, O_RDONLY, descriptor, size, path);
    if (opened != sharedresult::ok) {
        return opened;
    }
    // Read, not mapped: the creator may shrink the block meanwhile, and a read then simply ends
    // early where touching a mapping past the new end would be a SIGBUS.
    uint32_t wanted = std::min(size, capacity);
    auto* bytes = static_cast<unsigned char*>(into);
    uint32_t got = 0;
    while (got < wanted) {
        ssize_t n = pread(descriptor, bytes + got, wanted - got, off_t(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fprintf(stderr, "corvane: cannot read the shared block %s: %s\n", path.c_str(), strerror(errno));
            close(descriptor);
            size = 0;
            return sharedresult::failed;
        }
        if (n == 0) {
            break;
        }
        got += uint32_t(n);
    }
    close(descriptor);
    if (got < wanted) {
        size = got;
    }
    return sharedresult::ok;
}

void closesharedblock(sharedblock& block) {
    if (block.view != nullptr) {
        munmap(block.view, block.size);
    }
    if (block.handle >= 0) {
        close(block.handle);
    }
    block = sharedblock{};
}

void releasesharedblock(const char* name, sharedblock& block) {
    closesharedblock(block);
    releasesharedname(name);
}

void releasesharedname(const char* name) {
    if (!validname(name)) {
        return;
    }
    if (registryowner != getpid()) {
        return;
    }
    std::string path = posixinternal::displayfolderpath() + "/" + name;
    if (heldpaths().count(path) == 0) {
        // Made while DISPLAY named another display.
        std::string leaf = std::string("/") + name;
        for (const std::string& held : heldpaths()) {
            if (held.size() > leaf.size() &&
                held.compare(held.size() - leaf.size(), leaf.size(), leaf) == 0) {
                path = held;
                break;
            }
        }
    }
    if (heldpaths().count(path) != 0) {
        unlink(path.c_str());
        forget(path);
    }
}

const char* sharedblockfolder() {
    static std::string folder;
    folder = posixinternal::displayfolderpath();
    return folder.c_str();
}

int heldsharedblocks() {
    return registryowner == getpid() ? int(heldpaths().size()) : 0;
}
