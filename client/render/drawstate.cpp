// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/render/drawstate.h"

#include "client/render/texturebank.h"

#include <GL/gl.h>
#include <GL/glu.h>

void initdrawingstate(texturebankclass& bank) {
    glEnable(GL_TEXTURE_2D);
    bank.setup();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClearColor(0, 0, 0, 0);
    // A fragment whose alpha is 0.1 or less leaves no pixel.
    glAlphaFunc(GL_GREATER, 0.1f);
    glEnable(GL_ALPHA_TEST);
}

void setprojection() {
    glMatrixMode(GL_PROJECTION);
    // gluPerspective multiplies onto the current matrix, so without this a second call would
    // compound the first.
    glLoadIdentity();
    gluPerspective(45, 1.33333333333333, 0.5, 40);
    glMatrixMode(GL_MODELVIEW);
}
