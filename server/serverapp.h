// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CorvaneServer: one hidden window that takes the link's messages, an icon in the notification
// area with its quit dialog, and a loop that handles the queued messages, rests a second and runs
// the world pass. Everything happens on the one thread; a message box nests the message loop.
#include <cstdint>
#include <memory>

#include "link/linkport.h"
#include "link/packet.h"
#include "link/packetboxes.h"
#include "link/platformport.h"
#include "platform/trayicon.h"
#include "server/connection.h"
#include "server/serverlink.h"
#include "server/userdatabase.h"
#include "server/world.h"

// The client has an application object of the same name; the server's lives apart from it.
namespace corvaneserver {

class glwin32wrapperclass {
  public:
    static constexpr uint32_t trayiconid = 12341345;
    static constexpr uint32_t restms = 1000;

    // Creates the hidden window "Corvane Server", whose creation makes the server's objects.
    glwin32wrapperclass();
    ~glwin32wrapperclass();
    glwin32wrapperclass(const glwin32wrapperclass&) = delete;
    glwin32wrapperclass& operator=(const glwin32wrapperclass&) = delete;

    // Adds the icon "MAINICON" with the tip "Corvane Server".
    void addicon();
    // Returns after a quit, with the program torn down.
    void runloop();
    void periodicstep();

    windowhandle serverwindow = 0;
    uint32_t lasttime = 0; // ms, of the previous periodic step
    uint32_t elapsed = 0;  // ms between the previous and this periodic step
    int64_t frequency = 0; // fine-counter counts per second
    bool hasperformancecounter = false;
    bool firstframe = true;

  private:
    void windowprocedure(windowhandle window, uint32_t message, uint32_t wparam, uint32_t lparam);
    void create(windowhandle window);
    void quitdialog();
    void quit();
    void teardown();
    bool stopping() const;

    uint32_t iconmessage = 0;
    linkmessages messages;
    trayicondata trayicon;
    bool iconadded = false;
    bool quitting = false;
    bool dialogopen = false;

    platformlinkport port;
    messageboxdisplay boxes;
    packetboxesclass display{boxes, [this] { return stopping(); }};
    serverworld::shipidclass shipids; // outlives the ships, which leave it as they go
    packetspoolclass outgoing;
    std::unique_ptr<serverworld::externalshipclass> ships;
    std::unique_ptr<connectionclass> clients;
    std::unique_ptr<userdatabaseclass> users;
    std::unique_ptr<serverlinkclass> link;
};

} // namespace corvaneserver

// The program: the single-instance check, the application object, the icon, the loop. Returns
// the exit code: 0, or 1 with no display or when the single-instance lock cannot be had at all
// (no private folder for it: reported, and shown in a box).
int runserver();
