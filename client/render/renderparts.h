// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many parts of a frame the GL driver holds at once. A software renderer keeps all it is sent
// until it has drawn it; a frame of thousands of ships is sent in parts, and each part ended here
// goes to the renderer at once. While the renderer draws one part the next is made; before that
// one is sent, the one before it must be done, so the renderer holds one part and the frame a
// second, being made. With a fence (GL_ARB_sync, which Mesa offers in every context) the wait is
// for that one part, and the renderer has the next the moment it is done; without fences every
// second part is waited for with glFinish, which holds as much but leaves the renderer idle while
// the next part is made.
#include <GL/gl.h>

class renderpartsclass {
  public:
    // Reads the current context's extensions: it must be current.
    renderpartsclass();
    ~renderpartsclass();
    renderpartsclass(const renderpartsclass&) = delete;
    renderpartsclass& operator=(const renderpartsclass&) = delete;

    // Sends what was drawn since the last part, first waiting until the renderer has drawn that.
    void endpart();
    // A new frame: the parts of the last were drawn before it was shown.
    void beginframe();

  private:
    void forget();
    PFNGLFENCESYNCPROC fencesync = nullptr;
    PFNGLCLIENTWAITSYNCPROC clientwaitsync = nullptr;
    PFNGLDELETESYNCPROC deletesync = nullptr;
    GLsync sent = nullptr; // the fence after the part last sent
    bool waitnext = false; // without fences: the next part is waited for
};
