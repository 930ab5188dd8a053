// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/app/glwindow.h"

#include "client/render/drawstate.h"
#include "client/render/texturebank.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<glcontextclass> context;
windowhandle contextwindow = 0;
std::function<void()> swapwatcher;

// The viewport over the window's w x h pixels, the clear colour and the projection.
void startdrawing(int w, int h) {
    glViewport(0, 0, std::max(w, h), std::min(w, h));
    glClearColor(0, 0, 0, 0.5f);
    setprojection();
    clearscreen();
}

} // namespace

bool createglwindow(windowhandle window, int width, int height, int colourbits, int depthbits,
                    bool modechange) {
    // The desktop's mode stays as it is.
    if (modechange)
        return false;
    glpixelformat request;
    request.colourbits = colourbits;
    request.depthbits = depthbits;
    auto made = std::make_unique<glcontextclass>(window, request);
    if (!made->valid())
        return false;
    context = std::move(made);
    contextwindow = window;
    showcursor(window, false);
    movewindow(window, 0, 0, width, height);
    // The window may not have its final size yet (the move is a request): the size asked for
    // is the rectangle it gets.
    int x = 0, y = 0, w = width, h = height;
    if (!windowrectangle(window, x, y, w, h) || w != width || h != height) {
        w = width;
        h = height;
    }
    startdrawing(w, h);
    return true;
}

bool createhiddenglwindow(int width, int height) {
    auto made = std::make_unique<glcontextclass>(width, height);
    if (!made->valid())
        return false;
    context = std::move(made);
    startdrawing(width, height);
    return true;
}

void destroyglwindow() {
    // The display mode was never changed, so there is nothing to restore.
    if (contextwindow)
        showcursor(contextwindow, true);
    context.reset();
    contextwindow = 0;
    swapwatcher = nullptr;
}

bool glwindowready() {
    return context != nullptr;
}

glpixelformat glwindowformat() {
    return context ? context->format() : glpixelformat{0, 0, 0, 0, false};
}

void clearscreen() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void swapglbuffers() {
    if (!context)
        return;
    if (swapwatcher)
        swapwatcher();
    context->swapbuffers();
}

void watchglswaps(std::function<void()> watcher) {
    swapwatcher = std::move(watcher);
}

displayinitclass::displayinitclass(texturebankclass& bank) {
    initdrawingstate(bank);
}
