// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/platformport.h"

#include "platform/messagebox.h"

// Implements the link's port on the platform's window functions, mostly by passing the arguments
// straight through. The two methods that post to a single window first turn away the broadcast
// handle, so a message meant for one window cannot reach them all. Beside the port,
// registerlinkmessages obtains the ids of the link's messages, and messageboxdisplay shows a
// packet's text in a box.
bool platformlinkport::post(windowhandle to, uint32_t message, uint32_t wparam, uint32_t lparam) {
    // The handles come from other programs: one naming the broadcast handle is no window, and only
    // broadcast itself may reach every window.
    if (to == broadcastwindow)
        return false;
    return postmessage(to, message, wparam, lparam);
}

void platformlinkport::broadcast(uint32_t message, uint32_t wparam, uint32_t lparam) {
    broadcastmessage(message, wparam, lparam);
}

bool platformlinkport::iswindow(windowhandle w) {
    // The leading :: selects the platform's free function; without it the name would find this
    // method, which would call itself without end.
    return ::iswindow(w);
}

void platformlinkport::postquietly(windowhandle to, uint32_t message, uint32_t wparam, uint32_t lparam) {
    if (to != broadcastwindow)
        postmessagequietly(to, message, wparam, lparam);
}

std::vector<bool> platformlinkport::watchwindows(const std::vector<windowhandle>& windows,
                                                 windowhandle notify) {
    return ::watchwindows(windows, notify);
}

bool platformlinkport::nextmessageis(windowhandle window, uint32_t message, uint32_t wparam) {
    return ::nextmessageis(window, message, wparam);
}

linkmessages registerlinkmessages() {
    linkmessages ids;
    ids.clientpacket = registermessage("corvaneclientpacket");
    ids.serverpacket = registermessage("corvaneserverpacket");
    ids.clientmessage = registermessage("corvaneclientmessage");
    ids.servermessage = registermessage("corvaneservermessage");
    return ids;
}

void messageboxdisplay::showpacket(const std::string& text, const std::string& caption) {
    messagebox(0, text.c_str(), caption.c_str(), mbtopmost | mbtaskmodal);
}
