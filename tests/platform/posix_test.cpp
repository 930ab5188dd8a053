// SPDX-License-Identifier: GPL-3.0-or-later
// Shared blocks, the instance lock, the clock and the folder scan: the POSIX half of the layer.
#include "platform/platform.h"
#include "tests/platform/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks the platform layer against the real system: the tests plant files, links and FIFOs in the
// shared-block folder, end child processes in different ways and look at what is left. Names carry
// this process's id, so that runs side by side do not meet, and entriesbeginning finds the blocks
// again by prefix. DISPLAY selects both the block folder and the lock, so a test that changes it
// puts it back before it goes on. What needs a second program goes through the peer, whose first
// output line tells the test that a known state has been reached.
std::string uniquename(const char* stem) {
    return std::string(stem) + std::to_string(getpid());
}

// Searching with rfind from position 0 can match only at the start of the name, so one call covers
// every block a peer made under a prefix. A folder that cannot be opened gives an empty list, the
// same as no match.
std::vector<std::string> entriesbeginning(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& name : sharedfolderentries()) {
        if (name.rfind(prefix, 0) == 0) {
            found.push_back(name);
        }
    }
    return found;
}

TEST(SharedMemory, LiveInAPrivateFolderWithOwnerOnlyAccess) {
    std::string name = uniquename("private");
    sharedblock block;
    ASSERT_EQ(createsharedblock(name.c_str(), 64, block), sharedresult::ok);
    std::string folder = sharedblockfolder();
    // Cutting at the last slash leaves the user's folder. With DISPLAY set to ":99" the block
    // folder must be that folder plus "/display99", the colon being dropped by substr(1).
    std::string user = folder.substr(0, folder.rfind('/'));
    std::string display = getenv("DISPLAY");
    EXPECT_EQ(folder, user + "/display" + display.substr(1));
    // Both levels are checked, the user's folder and the display's folder in it. lstat does not
    // follow links, so a link standing in for either one would fail the directory test.
    for (const std::string& path : {user, std::string(sharedblockfolder())}) {
        struct stat folder {};
        ASSERT_EQ(lstat(path.c_str(), &folder), 0) << path;
        EXPECT_TRUE(S_ISDIR(folder.st_mode)) << path;
        // The mask 07777 keeps the setuid, setgid and sticky bits too, so the mode has to be
        // exactly 0700 and not merely deny access to others.
        EXPECT_EQ(folder.st_mode & 07777, 0700u) << path;
    }
    struct stat file {};
    ASSERT_EQ(lstat((std::string(sharedblockfolder()) + "/" + name).c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(file.st_uid, geteuid());
    releasesharedblock(name.c_str(), block);
}

TEST(SharedMemory, CreateIsExclusiveAndReleaseRemovesTheName) {
    std::string name = uniquename("exclusive");
    sharedblock first, second, opened;
    ASSERT_EQ(createsharedblock(name.c_str(), 16, first), sharedresult::ok);
    EXPECT_EQ(createsharedblock(name.c_str(), 16, second), sharedresult::exists);
    // A create that fails leaves no view behind, so there is nothing in second to release.
    EXPECT_EQ(second.view, nullptr);
    memcpy(first.view, "0123456789abcdef", 16);
    EXPECT_EQ(heldsharedblocks(), 1);

    ASSERT_EQ(opensharedblock(name.c_str(), opened), sharedresult::ok);
    releasesharedblock(name.c_str(), first);
    // Only creating counts as holding: opened is still mapped here, yet the count is back to 0.
    EXPECT_EQ(heldsharedblocks(), 0);
    EXPECT_EQ(memcmp(opened.view, "0123456789abcdef", 16), 0) << "a mapping outlives the name";
    closesharedblock(opened);
    // Closing the last mapping does not bring the name back; a new open has to report missing,
    // which callers can tell apart from refused.
    EXPECT_EQ(opensharedblock(name.c_str(), opened), sharedresult::missing);
    EXPECT_TRUE(entriesbeginning(name).empty());
}

TEST(SharedMemory, OpenReportsTheRealSizeWhateverWasAnnounced) {
    std::string name = uniquename("short");
    sharedblock made, opened;
    ASSERT_EQ(createsharedblock(name.c_str(), 7, made), sharedresult::ok);
    ASSERT_EQ(opensharedblock(name.c_str(), opened), sharedresult::ok);
    EXPECT_EQ(opened.size, 7u);
    // A receiver told 2048 bytes copies only what is there.
    unsigned char copy[2048];
    memcpy(copy, opened.view, std::min<uint32_t>(2048, opened.size));
    closesharedblock(opened);
    releasesharedblock(name.c_str(), made);

    std::string empty = uniquename("empty");
    // An empty block is created and opened with ok but has a null view, so a result of ok alone
    // does not allow reading view; size has to be looked at first.
    ASSERT_EQ(createsharedblock(empty.c_str(), 0, made), sharedresult::ok);
    ASSERT_EQ(opensharedblock(empty.c_str(), opened), sharedresult::ok);
    EXPECT_EQ(opened.size, 0u);
    EXPECT_EQ(opened.view, nullptr);
    closesharedblock(opened);
    releasesharedblock(empty.c_str(), made);
}

TEST(SharedMemory, RefusesBadNamesAndBlocksThatAreNotPrivate) {
    sharedblock block;
    // The list covers the empty name, path separators, the two dot names, a space and a control
    // character. Creating and opening must apply the same rule, or a name could be reached by one
    // and not by the other.
    for (const char* bad : {"", "../escape", "a/b", ".", "..", "sp ace", "\x01"}) {
        EXPECT_EQ(createsharedblock(bad, 8, block), sharedresult::refused) << bad;
        EXPECT_EQ(opensharedblock(bad, block), sharedresult::refused) << bad;
    }
    EXPECT_EQ(createsharedblock(std::string(201, 'x').c_str(), 8, block), sharedresult::refused);

    // Blocks planted in the folder with another mode, or as a link, are not ours to read.
    sharedblock made;
    // Making one proper block ensures that the folder exists before files are planted in it by
    // hand.
    ASSERT_EQ(createsharedblock(uniquename("anchor").c_str(), 1, made), sharedresult::ok);
    std::string folder = sharedblockfolder();
    std::string loose = uniquename("loose");
    int file = open((folder + "/" + loose).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    // The mode given to open is reduced by the umask. Under a umask of 077 the file would come out
    // as 0600 and look private, so the mode is set again explicitly.
    fchmod(file, 0644);
    close(file);
    std::string linked = uniquename("linked");
    ASSERT_EQ(symlink("/etc/passwd", (folder + "/" + linked).c_str()), 0);
    std::string fifo = uniquename("fifo");
    // Mode 0600 passes for private, which leaves the file type as the ground for refusal. Opening
    // a FIFO for reading in the ordinary way waits for a writer, so a plain open would hang the
    // test here.
    ASSERT_EQ(mkfifo((folder + "/" + fifo).c_str(), 0600), 0);
    std::string subfolder = uniquename("subfolder");
    ASSERT_EQ(mkdir((folder + "/" + subfolder).c_str(), 0600), 0);
    std::string huge = uniquename("huge");
    file = open((folder + "/" + huge).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(file, 0);
    // 1 << 32 is one more than a uint32_t can hold, so a size cut down to 32 bits would read as 0
    // and the block would pass for an empty one.
    ASSERT_EQ(ftruncate(file, off_t(1) << 32), 0) << "a sparse block of 4 GiB";
    close(file);
    unsigned char bytes[16];
    // Starting at 7 shows that a refused read sets the size to 0 and does not just leave it alone.
    uint32_t size = 7;
    for (const std::string& planted : {loose, linked, fifo, subfolder, huge}) {
        EXPECT_EQ(opensharedblock(planted.c_str(), block), sharedresult::refused) << planted;
        EXPECT_EQ(readsharedblock(planted.c_str(), bytes, sizeof bytes, size), sharedresult::refused)
            << planted;
        EXPECT_EQ(size, 0u) << planted;
    }
    // A link occupies its name like any block, so create reports it as existing and does not write
    // through it.
    EXPECT_EQ(createsharedblock(linked.c_str(), 8, block), sharedresult::exists);
    // The subfolder is missing from this list because unlink does not remove directories; rmdir
    // takes it below.
    for (const std::string& planted : {loose, linked, fifo, huge}) {
        unlink((folder + "/" + planted).c_str());
    }
    rmdir((folder + "/" + subfolder).c_str());
    releasesharedblock(uniquename("anchor").c_str(), made);
}

TEST(SharedMemory, AReadCopiesUpToTheCapacityAndTellsTheRealSize) {
    std::string name = uniquename("readable");
    sharedblock made;
    ASSERT_EQ(createsharedblock(name.c_str(), 10, made), sharedresult::ok);
    memcpy(made.view, "0123456789", 10);
    struct reading {
        uint32_t capacity;
        std::string bytes;
    };
    // The block holds 10 bytes. A capacity of 4 copies "0123" and still reports 10, so a size
    // above the capacity tells the caller that the copy was cut short. A capacity of 0 copies
    // nothing and succeeds, which makes it a way to ask for the size.
    for (const reading& r : {reading{16, "0123456789"}, reading{4, "0123"}, reading{0, ""}}) {
        char into[16] = {};
        uint32_t size = 0;
        ASSERT_EQ(readsharedblock(name.c_str(), into, r.capacity, size), sharedresult::ok) << r.capacity;
        EXPECT_EQ(size, 10u) << r.capacity;
        EXPECT_EQ(std::string(into, std::min<uint32_t>(r.capacity, 10)), r.bytes);
    }
    releasesharedblock(name.c_str(), made);
    uint32_t size = 3;
    char into[4];
    // A well-formed name without a block is missing, while a malformed one is refused whether or
    // not anything exists there.
    EXPECT_EQ(readsharedblock(name.c_str(), into, sizeof into, size), sharedresult::missing);
    EXPECT_EQ(readsharedblock("../escape", into, sizeof into, size), sharedresult::refused);
}

TEST(SharedMemory, EachDisplayHasNamesOfItsOwn) {
    std::string name = uniquename("perdisplay");
    std::string display = getenv("DISPLAY");
    sharedblock here, there, opened;
    ASSERT_EQ(createsharedblock(name.c_str(), 4, here), sharedresult::ok);
    // With ":99" this gives ":99.0". The screen suffix must not change the folder, or programs on
    // two screens of one display would not find each other's blocks.
    setenv("DISPLAY", (display + ".0").c_str(), 1);
    EXPECT_EQ(opensharedblock(name.c_str(), opened), sharedresult::ok) << "the same display, another screen";
    closesharedblock(opened);
    // The folder follows DISPLAY as it stands at the time of each call, so changing the variable
    // is enough to move this process to another display's names.
    setenv("DISPLAY", ":9998", 1);
    EXPECT_EQ(opensharedblock(name.c_str(), opened), sharedresult::missing);
    EXPECT_EQ(createsharedblock(name.c_str(), 4, there), sharedresult::ok);
    releasesharedblock(name.c_str(), there);
    // This has to run while DISPLAY still names the second display, because sharedblockfolder()
    // answers for the current one. rmdir removes the folder only if it is empty.
    rmdir(sharedblockfolder());
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(opensharedblock(name.c_str(), opened), sharedresult::ok) << "still there on the first display";
    closesharedblock(opened);
    releasesharedblock(name.c_str(), here);
    EXPECT_EQ(opensharedblock(name.c_str(), opened), sharedresult::missing);
}

TEST(SharedMemory, AForkedChildEndingDoesNotReleaseTheParentsBlocks) {
    std::string name = uniquename("parents");
    sharedblock block;
    ASSERT_EQ(createsharedblock(name.c_str(), 8, block), sharedresult::ok);
    pid_t child = fork();
    if (child == 0) {
        // exit is used and not _exit, so that the exit handlers inherited from the parent do run
        // in the child. The child also inherits a copy of the parent's record of held blocks,
        // which those handlers must not act on.
        exit(0);
    }
    // The child has to be finished, exit handlers included, before the folder is looked at.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(entriesbeginning(name).size(), 1u);
    releasesharedblock(name.c_str(), block);
}

// How a program ends, and whether its blocks are gone afterwards.
struct ending {
    const char* mode;
    // Sent one after another in this order; an empty list means that the program ends by itself in
    // the given mode.
    std::vector<int> signals;
    // The value childprocess::wait returns: the exit code, or 128 plus the signal, so SIGKILL (9)
    // gives 137. A program that calls exit(143) therefore looks the same as one ended by SIGTERM
    // (15).
    int status;
    bool released;
};

TEST(SharedMemory, BlocksHeldAtExitAreReleasedUnlessKilled) {
    const ending endings[] = {
        {"exit", {}, 0, true},                              // exit() from anywhere
        {"pump", {SIGTERM}, 0, true},                       // an orderly quit seen by the pump
        {"pump", {SIGINT}, 0, true},                        // Ctrl-C
        {"sleep", {SIGTERM, SIGTERM}, 128 + SIGTERM, true}, // not pumping: the second signal ends it
        {"sleep", {SIGKILL}, 128 + SIGKILL, false},         // nothing runs: the blocks stay
        {"pump", {SIGHUP}, 0, true},                        // the terminal closed
        {"pump", {SIGUSR1}, 0, true},
        {"pump", {SIGALRM}, 0, true},
        {"pump", {SIGPIPE, SIGTERM}, 0, true}, // a reader gone is no reason to end
        {"pump", {SIGXCPU}, 0, true},          // the CPU time limit
        {"pump", {SIGXFSZ}, 0, true},          // the file size limit
        {"pump", {SIGPWR}, 0, true},           // the power is failing
    };
    for (const ending& end : endings) {
        // Each row needs a prefix of its own, so the mode, the number of signals and the first
        // signal go into it. For process 4321 the row with SIGPIPE (13) and SIGTERM becomes
        // "ending4321pump213-".
        std::string prefix = uniquename("ending") + end.mode + std::to_string(end.signals.size()) +
                             std::to_string(end.signals.empty() ? 0 : end.signals[0]) + "-";
        childprocess peer({peerpath(), "blocks", prefix, "3", end.mode});
        // Waiting for this line ensures that the blocks exist before the first signal is sent.
        ASSERT_EQ(peer.readline(), "ready") << end.mode;
        // Without a signal to wait for, the program may already have ended and released its
        // blocks, so they can be counted only in the other rows.
        if (!end.signals.empty()) {
            EXPECT_EQ(entriesbeginning(prefix).size(), 3u);
        }
        for (int number : end.signals)
            peer.signal(number);
        EXPECT_EQ(peer.wait(), end.status) << end.mode;
        EXPECT_EQ(entriesbeginning(prefix).empty(), end.released) << end.mode;
        // Removes what a killed program leaves, so that it does not stay in the folder after the
        // test.
        for (const std::string& left : entriesbeginning(prefix)) {
            unlink((std::string(sharedblockfolder()) + "/" + left).c_str());
        }
    }
}

// An allocation that fails where nothing checks it ends the program with exit code 1, its message
// on standard error and in a box, and its blocks released, rather than an abort that leaves them.
TEST(SharedMemory, AnUncheckedAllocationThatFailsEndsWithAMessageAndReleasesTheBlocks) {
    const std::string prefix = uniquename("nomemory") + "-";
    const std::string errors = ::testing::TempDir() + prefix + "err";
    // exec replaces the shell by the peer, which keeps the process id, so the exit code seen by
    // wait is the peer's own. The shell is needed for the redirection, as childprocess captures
    // standard output only.
    childprocess peer(
        {"/bin/sh", "-c", "exec " + peerpath() + " blocks " + prefix + " 3 outofmemory 2>" + errors});
    ASSERT_EQ(peer.readline(), "ready");
    const std::string box = "xdotool search --sync --onlyvisible --name '^platformpeer$'";
    // With --sync xdotool waits until the window appears; timeout ends that wait after 30 seconds
    // with a nonzero status, so a box that never comes fails here.
    ASSERT_EQ(shell("timeout 30 " + box), 0) << "no box";
    // The box closes on the key press, so the release finds no window: xdotool's complaint is moot.
    shell(box + " windowfocus --sync key Return 2>/dev/null");
    EXPECT_EQ(peer.wait(), 1);
    std::ifstream said(errors);
    std::string line;
    std::getline(said, line);
    EXPECT_EQ(line, "platformpeer: out of memory");
    EXPECT_TRUE(entriesbeginning(prefix).empty()) << "the blocks were left behind";
    for (const std::string& left : entriesbeginning(prefix)) {
        unlink((std::string(sharedblockfolder()) + "/" + left).c_str());
    }
    remove(errors.c_str());
}

// The folder a program on this display would use, run with XDG_RUNTIME_DIR set to runtime (unset
// when empty): "<folder> ok", or "<folder> failed" when it could not make a block there.
std::string folderwith(const std::string& runtime) {
    // The peer runs as a separate process, so the variable changes for it alone. runtime goes into
    // the command line unquoted and must not contain spaces or shell characters. The output keeps
    // its final newline, which the expected strings include.
    std::string output;
    shell((runtime.empty() ? std::string("env -u XDG_RUNTIME_DIR ") : "XDG_RUNTIME_DIR=" + runtime + " ") +
              peerpath() + " folder 2>/dev/null",
          &output);
    return output;
}

TEST(SharedMemory, BlocksLiveInTheUsersRuntimeFolderOrAVerifiedFallback) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char made[] = "/tmp/corvaneruntimeXXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    std::string base = made;
    std::string display = getenv("DISPLAY");
    std::string leaf = "/display" + display.substr(1);
    // For user 1000 on display ":99" this is "/dev/shm/corvane-1000/display99".
    std::string fallback = "/dev/shm/corvane-" + std::to_string(geteuid()) + leaf;
    for (const char* sub : {"/private", "/open", "/taken", "/linked", "/linked-to"}) {
        ASSERT_EQ(mkdir((base + sub).c_str(), 0700), 0);
    }
    // Mode 0755 lets others only read and enter the folder, and that is already enough for it to
    // be passed over.
    chmod((base + "/open").c_str(), 0755);
    // The link's target is a private folder of the same user, so the link itself is the only
    // ground for refusing it.
    symlink((base + "/linked-to").c_str(), (base + "/linked/corvane").c_str());
    mkdir((base + "/taken/corvane").c_str(), 0700);
    bool root = geteuid() == 0;
    if (root) {
        // Giving a folder to another user takes root, so the row that uses it is added below only
        // when running as root.
        ASSERT_EQ(chown((base + "/taken/corvane").c_str(), 65534, 65534), 0);
    }
    struct place {
        std::string runtime;
        std::string expected;
    };
    // An unsuitable runtime folder leads to the fallback, but once the runtime folder is accepted,
    // a bad corvane folder inside it is a failure. Falling back in that case would let two
    // programs settle on different folders.
    std::vector<place> places = {
        {base + "/private", base + "/private/corvane" + leaf + " ok\n"},
        {base + "/open", fallback + " ok\n"}, // a runtime folder others can write is none
        {"", fallback + " ok\n"},
        {"relative", fallback + " ok\n"},
        {base + "/linked", base + "/linked/corvane" + leaf + " failed\n"},
    };
    if (root) {
        places.push_back({base + "/taken", base + "/taken/corvane" + leaf + " failed\n"});
    }
    for (const place& p : places) {
        EXPECT_EQ(folderwith(p.runtime), p.expected) << p.runtime;
    }
    struct stat info {};
    EXPECT_EQ(lstat((base + "/linked-to/display" + display.substr(1)).c_str(), &info), -1)
        << "nothing was made through the link";
    shell("rm -rf " + base);
}

// Another user who makes /dev/shm/corvane-<uid> first, while the session gives no runtime folder:
// the programs then meet in a folder of a random name kept in the user's cache. Played in a
// /dev/shm of its own (a private mount), so nothing else running sees it.
TEST(SharedMemory, AFallbackTakenByAnotherUserGivesWayToARecordedPrivateFolder) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "another user's folder needs root to make";
    }
    char made[] = "/tmp/corvanetakenXXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string home = std::string(made) + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    const std::string taken = "/dev/shm/corvane-" + std::to_string(geteuid());
    // With XDG_CACHE_HOME unset the cache is looked for under HOME, here a fresh folder, so no
    // earlier record of a shared folder can be found.
    const std::string peer = "env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME HOME=" + home + " " + peerpath();
    std::string output;
    // Each line: what a program found, in turn: the first makes the folder, the next two find it.
    ASSERT_EQ(
        shell("unshare -m sh -c 'mount --make-rprivate / && mount -t tmpfs tmpfs /dev/shm && mkdir -m 700 " +
                  taken + " && chown 65534:65534 " + taken + " && " + peer + " folder && " + peer +
                  " folder && " + peer + " folder && stat -c \"%a %u %F\" \"$(cat " + home +
                  "/.cache/corvane/sharedfolder)\" " + taken + "' 2>&1",
              &output),
        0)
        << output;
    std::vector<std::string> lines;
    // Splits at newlines and drops text after the last one. Three folder lines and two from stat
    // make the five expected.
    for (size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(output.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 5u) << output;
    const std::string display = getenv("DISPLAY");
    const std::string expected = "/display" + display.substr(1) + " ok";
    EXPECT_EQ(lines[0].rfind(taken + "-", 0), 0u) << lines[0];
    // Compares the end of the line. The min keeps the unsigned subtraction from wrapping when the
    // line is shorter than the expected ending, which would make substr throw.
    EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), expected.size())), expected);
    EXPECT_EQ(lines[1], lines[0]) << "every program finds the same folder";
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_EQ(lines[3], "700 0 directory") << "the recorded folder is ours and private";
    EXPECT_EQ(lines[4], "700 65534 directory") << "the other user's folder is left alone";
    shell(std::string("rm -rf ") + made);
}

TEST(InstanceLock, OnlyOneHolderPerUserAndDisplayAndFreedWhenTheHolderDies) {
    std::string name = uniquename("Corvanetestcheck");
    {
        instancelockclass first(name.c_str());
        ASSERT_TRUE(first.held());
        instancelockclass second(name.c_str());
        EXPECT_FALSE(second.held());
        // held() is false both when the lock is busy and when it could not be tried; failed()
        // tells the two apart, and here it must say busy.
        EXPECT_FALSE(second.failed());
        childprocess other({peerpath(), "lock", name});
        EXPECT_EQ(other.readline(), "busy");
        first.release();
        // release() frees the lock at once, while first still exists. The end of this scope then
        // frees it from third, so that the peer below can take it.
        instancelockclass third(name.c_str());
        EXPECT_TRUE(third.held());
    }
    childprocess holder({peerpath(), "lock", name});
    ASSERT_EQ(holder.readline(), "held");
    // The temporary object lives only until the end of this statement, so it cannot get in the way
    // of the attempts that follow.
    EXPECT_FALSE(instancelockclass(name.c_str()).held());
    holder.signal(SIGKILL);
    // Once wait has returned the process is gone, so the next attempt does not race with its end.
    holder.wait();
    EXPECT_TRUE(instancelockclass(name.c_str()).held()) << "the system frees the lock of a killed holder";

    // Another display has a lock of its own.
    instancelockclass here(name.c_str());
    std::string display = getenv("DISPLAY");
    setenv("DISPLAY", ":9999", 1);
    // The display is taken into account when the object is made, so DISPLAY can be put back
    // straight after and elsewhere keeps its own lock.
    instancelockclass elsewhere(name.c_str());
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_TRUE(here.held());
    EXPECT_TRUE(elsewhere.held());
    elsewhere.release();
    std::string folder = sharedblockfolder();
    // DISPLAY names the first display again, so the other display's folder has to be built from
    // the shared parent.
    rmdir((folder.substr(0, folder.rfind('/')) + "/display9999").c_str());
}

TEST(Clock, CountsMillisecondsAndSleeps) {
    int64_t frequency = 0, before = 0, after = 0;
    ASSERT_TRUE(performancefrequency(frequency));
    EXPECT_EQ(frequency, 1000000000);
    uint32_t start = tickcount();
    ASSERT_TRUE(performancecounter(before));
    sleepms(30);
    ASSERT_TRUE(performancecounter(after));
    // The unsigned difference stays right when the 32-bit counter wraps: from 0xFFFFFFF0 to 0x10
    // is 32. There is no upper limit, because a busy machine may sleep longer.
    EXPECT_GE(uint32_t(tickcount() - start), 30u);
    // At 1000000000 counts per second, 30 ms are 30000000 counts.
    EXPECT_GE(after - before, 30 * frequency / 1000);
}

TEST(Directory, ListsMatchingEntriesInNameOrder) {
    char folder[] = "/tmp/corvanescanXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string base = folder;
    for (const char* name : {"impact1.wav", "impact0.wav", "impact10.wav", "impact2.WAV", "shot.wav",
                             ".impact9.wav", "readme"}) {
        std::ofstream(base + "/" + name) << "x";
    }
    mkdir((base + "/songs").c_str(), 0700);

    struct scan {
        std::string pattern;
        std::vector<std::string> names;
    };
    // Order is by character code, so "impact1.wav" precedes "impact10.wav" ('.' sorts before '0').
    // Case counts, which keeps "impact2.WAV" out of the .wav patterns. "*.*" takes everything,
    // even "readme" without a dot, and "?" stands for exactly one character, so "impact10.wav"
    // does not match it. A missing folder gives an empty list, just like no match.
    const scan scans[] = {
        {"/impact*.wav", {"impact0.wav", "impact1.wav", "impact10.wav"}},
        {"/*.*",
         {".impact9.wav", "impact0.wav", "impact1.wav", "impact10.wav", "impact2.WAV", "readme", "shot.wav",
          "songs"}},
        {"/impact?.wav", {"impact0.wav", "impact1.wav"}},
        {"/nothing*", {}},
        {"/missing/*.*", {}},
    };
    for (const scan& s : scans) {
        std::vector<std::string> names;
        for (const directoryentry& entry : finddirectoryentries(base + s.pattern)) {
            names.push_back(entry.name);
            EXPECT_EQ(entry.isdirectory, entry.name == "songs") << entry.name;
        }
        EXPECT_EQ(names, s.names) << s.pattern;
    }
    shell("rm -rf " + base);
}

} // namespace
