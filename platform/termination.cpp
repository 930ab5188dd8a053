// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messagebox.h"
#include "platform/posixinternal.h"
#include "platform/window.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Every signal whose default would end the program at once, leaving its blocks behind, but for
// SIGPIPE (ignored) and SIGPROF (the profiler's). SIGXCPU and SIGXFSZ come from resource limits
// (CPU time, file size), SIGPWR from a failing power supply.
constexpr int endingsignals[] = {SIGHUP,  SIGINT,    SIGTERM, SIGUSR1, SIGUSR2,
                                 SIGALRM, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPWR};

volatile sig_atomic_t signalsseen = 0;
int wakepipe[2] = {-1, -1};

void onterminate(int signal) {
    int saved = errno;
    signalsseen = signalsseen + 1;
    if (signalsseen >= 2) {
        // The program did not get round to ending after the first request: end it now, but do not
        // leave its blocks behind.
        posixinternal::unlinkheldblocksnow();
        ::signal(signal, SIG_DFL);
        raise(signal);
    }
    if (wakepipe[1] >= 0) {
        ssize_t written = write(wakepipe[1], "t", 1);
        (void)written;
    }
    errno = saved;
}

// An exception that reached std::terminate: a failed allocation gives its message and exit code 1
// rather than an abort. The box needs memory too; an allocation failing inside it ends here again,
// and then without the box.
[[noreturn]] void onuncaught() {
    static bool ending = false;
    bool memory = false;
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            memory = true;
        } catch (...) {
        }
    }
    posixinternal::unlinkheldblocksnow();
    if (!memory) {
        abort();
    }
    if (!ending) {
        ending = true;
        for (const char* part :
             {static_cast<const char*>(program_invocation_short_name), ": out of memory\n"}) {
            ssize_t written = write(STDERR_FILENO, part, strlen(part));
            (void)written;
        }
        messagebox(0, "There is not enough memory to go on.", program_invocation_short_name,
                   mbiconerror | mbtopmost | mbtaskmodal);
    }
    _exit(1);
}

} // namespace

namespace posixinternal {

int wakedescriptor() {
    return wakepipe[0];
}

void drainwake() {
    if (wakepipe[0] < 0) {
        return;
    }
    char buffer[64];
    while (read(wakepipe[0], buffer, sizeof buffer) > 0) {
    }
}

void terminationsignalset(sigset_t& set) {
    sigemptyset(&set);
    for (int number : endingsignals) {
        sigaddset(&set, number);
    }
}

int terminationsignals() {
    return signalsseen;
}

} // namespace posixinternal

void limitallocatorarenas() {
    // Under a limit on the address space (ulimit -v) the reserves of the GL driver's threads alone
    // would leave libraries that do not check their allocations (fontconfig, Mesa) to crash. Two
    // arenas serve the few threads that allocate.
    mallopt(M_ARENA_MAX, 2);
}

void installterminationhandlers() {
    limitallocatorarenas();
    // Mesa's software renderer starts a thread per core, each with a stack of its own, and crashes
    // when it cannot: under such a limit it is asked for two, unless the user chose a number.
    // Fontconfig reads its configuration when the first box needs a font, and crashes on a
    // configuration it could read only in part for want of memory: under such a limit it is read
    // now, while the program has used little. Without one it waits for a box, as most runs show
    // none.
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        setenv("LP_NUM_THREADS", "2", 0);
        FcInit();
    }
    std::set_terminate(onuncaught);
    if (wakepipe[0] < 0 && pipe2(wakepipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        wakepipe[0] = wakepipe[1] = -1;
    }
    struct sigaction action {};
    action.sa_handler = onterminate;
    posixinternal::terminationsignalset(action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : endingsignals) {
        sigaction(number, &action, nullptr);
    }
    // A reader that went away (corvane-probe | head -1) must not end the program before it has
    // released its blocks: the write fails with EPIPE instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool terminationrequested() {
    return signalsseen > 0;
}
