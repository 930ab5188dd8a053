// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/renderparts.h"

#include "platform/glx.h"

#include <cstring>

namespace {

// Whether the space-separated extension list names the extension.
bool hasextension(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    // A hit inside a longer name fails the boundary test and the search goes on behind it: in
    // "GL_ARB_sync2 GL_ARB_sync" the second one counts. A null list gives false.
    for (const char* at = list; at && (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

} // namespace

renderpartsclass::renderpartsclass() {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!hasextension(extensions, "GL_ARB_sync"))
        return;
    fencesync = reinterpret_cast<PFNGLFENCESYNCPROC>(glprocaddress("glFenceSync"));
    clientwaitsync = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(glprocaddress("glClientWaitSync"));
    deletesync = reinterpret_cast<PFNGLDELETESYNCPROC>(glprocaddress("glDeleteSync"));
    // endpart looks at fencesync alone to choose its way, so one missing entry point clears it and
    // the glFinish way is taken.
    if (!fencesync || !clientwaitsync || !deletesync)
        fencesync = nullptr;
}

renderpartsclass::~renderpartsclass() {
    // Deleting a held fence is a GL call, so the context must still be current here.
    forget();
}

void renderpartsclass::forget() {
    if (sent)
        deletesync(sent);
    sent = nullptr;
}

void renderpartsclass::beginframe() {
    forget();
    waitnext = false;
}

void renderpartsclass::endpart() {
    // Without fences the parts of a frame alternate: the first and third are flushed, the second
    // and fourth finished.
    if (!fencesync) {
        if (waitnext)
            glFinish();
        else
            glFlush();
        waitnext = !waitnext;
        return;
    }
    // The fence still held belongs to the part before this one. The first part of a frame finds
    // none, since beginframe dropped it, and goes out without a wait.
    if (sent) {
        // No timeout: the renderer ends every part it was given.
        clientwaitsync(sent, GL_SYNC_FLUSH_COMMANDS_BIT, ~GLuint64(0));
        deletesync(sent);
    }
    // The fence must follow the part's own commands, and the flush must follow the fence, so that
    // both reach the renderer now.
    sent = fencesync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}
