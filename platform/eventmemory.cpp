// SPDX-License-Identifier: GPL-3.0-or-later
// The memory a flood of events leaves behind. Xlib keeps every event record it ever needed on a
// free list for reuse and never gives one back while connected, so one flood read at once (a
// round trip reads every event before its reply) would hold its size for good; the heap then keeps
// the freed pages too. Apart from window.cpp because Xlibint.h defines min and max as macros.
#include "platform/window.h"
#include "platform/x11internal.h"

#include <X11/Xlibint.h>

#include <malloc.h>

void returnfloodmemory() {
    Display* display = x11internal::display();
    if (display == nullptr) {
        return;
    }
    // Only the records on the free list, none of the queue: what is queued stays as it is.
    size_t freed = 0;
    while (display->qfree != nullptr) {
        _XQEvent* record = display->qfree;
        display->qfree = record->next;
        Xfree(record);
        ++freed;
    }
    // A pass of an idle program frees a few; only a flood's many are worth giving back.
    if (freed > 1024) {
        malloc_trim(0);
    }
}
