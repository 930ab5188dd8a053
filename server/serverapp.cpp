// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/serverapp.h"

#include <cstdio>

#include "link/logsummary.h"
#include "platform/clock.h"
#include "platform/instancelock.h"
#include "platform/messagebox.h"
#include "platform/window.h"

namespace {
// The second's rest between passes, cut short by SIGINT or SIGTERM so a server started from a
// terminal ends as soon as it is asked to.
void rest(uint32_t ms) {
    const uint32_t slice = 50;
    // For 120 ms the sleeps are 50, 50 and 20: the last is shortened to keep the total, and a
    // signal is noticed after at most about one slice.
    for (uint32_t done = 0; done < ms && !terminationrequested(); done += slice)
        sleepms(ms - done < slice ? ms - done : slice);
}
} // namespace

namespace corvaneserver {

glwin32wrapperclass::glwin32wrapperclass() {
    firstframe = true;
    // The window's creation makes the server's objects.
    serverwindow = createwindow(
        "Corvane Server", 0, 0, 10, 10, false,
        [this](windowhandle w, uint32_t m, uint32_t wp, uint32_t lp) { windowprocedure(w, m, wp, lp); });
    hasperformancecounter = performancefrequency(frequency) && frequency > 0;
}

glwin32wrapperclass::~glwin32wrapperclass() {
    teardown();
}

void glwin32wrapperclass::addicon() {
    // Needs the constructor to have run: serverwindow and iconmessage are both set while the
    // window is created.
    trayicon.window = serverwindow;
    trayicon.id = trayiconid;
    trayicon.icon = loadicon("MAINICON");
    trayicon.callbackmessage = iconmessage;
    trayicon.tip = "Corvane Server";
    iconadded = addtrayicon(trayicon);
}

void glwin32wrapperclass::runloop() {
    bool quit = false;
    while (!quit) {
        // A quit does not break out at once: this pass still finishes its rest and step before
        // teardown.
        if (pumpmessages())
            quit = true;
        returnfloodmemory();
        linklog().flush();
        rest(restms);
        periodicstep();
    }
    teardown();
}

void glwin32wrapperclass::periodicstep() {
    uint32_t now;
    int64_t counts = 0;
    // Divides by counts per millisecond: at a frequency of 1000000, 5000000 counts give 5000.
    // Going through 64 bits lets a time beyond 32 bits wrap, where converting the floating-point
    // value directly would be undefined.
    if (hasperformancecounter && performancecounter(counts))
        now = static_cast<uint32_t>(static_cast<uint64_t>(counts / (frequency * 0.001)));
    else
        now = tickcount();
    if (firstframe) {
        lasttime = now;
        elapsed = 1;
        firstframe = false;
    } else {
        // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it gives
        // 32.
        elapsed = now - lasttime;
        lasttime = now;
    }
    if (ships && link)
        serverworld::worldpass(elapsed, *ships, outgoing, *link);
}

void glwin32wrapperclass::windowprocedure(windowhandle window, uint32_t message, uint32_t wparam,
                                          uint32_t lparam) {
    if (message == wmcreate) {
        create(window);
        return;
    }
    if (message == wmdestroy || (message == wmchar && wparam == 27)) {
        quit();
        return;
    }
    // registermessage returns 0 when it fails, so a message of 0 must not be matched against the
    // ids below. create makes link last and teardown releases it before clients, so testing link
    // covers clients too.
    if (message == 0 || !link)
        return;
    if (message == wmwatchedwindowgone) {
        clients->windowgone(wparam);
        return;
    }
    // wparam selects the meaning of a client message: 0 announces the window in lparam, freenotice
    // names a block in lparam to free.
    if (message == messages.clientmessage && wparam == 0) {
        clients->registerclient(lparam);
        return;
    }
    if (message == messages.clientmessage && wparam == freenotice)
        link->freeblock(lparam);
    if (message == messages.clientpacket)
        link->receiveblock(wparam, lparam);
    if (message == iconmessage && lparam == wmlbuttondblclk)
        quitdialog();
}

void glwin32wrapperclass::create(windowhandle window) {
    // wmcreate arrives before createwindow returns, so the member is not yet assigned and is taken
    // from the message.
    serverwindow = window;
    iconmessage = registermessage("iconcorvanemessage");
    messages = registerlinkmessages();
    ships = std::make_unique<serverworld::externalshipclass>();
    clients = std::make_unique<connectionclass>(port, messages, window);
    users = std::make_unique<userdatabaseclass>();
    link = std::make_unique<serverlinkclass>(port, messages, *clients, display);
}

void glwin32wrapperclass::quitdialog() {
    // A second double click while the question is open asks nothing more.
    if (dialogopen || stopping())
        return;
    // The box pumps messages itself, so windowprocedure, and through it this method, can be
    // entered again before messagebox returns.
    dialogopen = true;
    clients->prunedeadclients();
    char caption[64];
    std::snprintf(caption, sizeof caption, "Corvane Server: Clients Connected: %zu", clients->clientcount());
    const int answer = messagebox(0, "Are you sure you want to quit?", caption,
                                  mbtopmost | mbtaskmodal | mbiconerror | mbyesno);
    dialogopen = false;
    if (answer == idyes)
        quit();
}

void glwin32wrapperclass::quit() {
    quitting = true;
    postquitmessage(0);
}

bool glwin32wrapperclass::stopping() const {
    return quitting || terminationrequested();
}

// Runs from runloop and again from the destructor; the cleared flag and emptied pointers leave the
// second run nothing to do.
void glwin32wrapperclass::teardown() {
    if (iconadded)
        removetrayicon(trayicon);
    iconadded = false;
    ships.reset();
    // The transport goes with the registry it asks, its blocks released with it.
    link.reset();
    clients.reset();
    users.reset();
}

} // namespace corvaneserver

int runserver() {
    // Comes first because the lock's errors are shown in boxes, which need a display; without one
    // only standard error is left.
    if (!connectdisplay()) {
        std::fprintf(stderr, "CorvaneServer: no display (is DISPLAY set?)\n");
        return 1;
    }
    installterminationhandlers();
    instancelockclass lock("Corvaneservercheck");
    // A lock that cannot be taken at all means no private folder: running unguarded would let a
    // second server answer the same clients, so the server ends instead.
    if (lock.failed()) {
        messagebox(0,
                   "Corvane Server cannot take its single-instance lock: its private folder is missing "
                   "or not this user's own. The reason is on standard error.",
                   "Corvane Server: Error", mbtopmost | mbtaskmodal | mbiconerror);
        return 1;
    }
    // Another server already running is an ordinary outcome, so this ends with 0, not the 1 of a
    // failure.
    if (!lock.held()) {
        messagebox(0, "Server Allready Open", "Corvane Server: Error", mbtopmost | mbtaskmodal);
        return 0;
    }
    auto server = std::make_unique<corvaneserver::glwin32wrapperclass>();
    server->addicon();
    server->runloop();
    // Destroyed before the lock is released, so a second server cannot pass the check while this
    // one's objects still exist.
    server.reset();
    // Teardown's last step: the lock goes last.
    lock.release();
    return 0;
}
