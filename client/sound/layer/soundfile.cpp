// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sound/layer/soundfile.h"

#include "client/sound/layer/soundlayer.h"

// Opens a sound file for a backend and turns the file object's own error into the layer's code.
// The caller's pointer is emptied first and filled only on success, so a failed call leaves no
// earlier file behind.
int opensoundfile(const char* file, uint64_t maxsize, std::unique_ptr<datafileclass>& opened) {
    opened.reset();
    if (!file)
        return soundinvalidparam;
    auto candidate = std::make_unique<datafileclass>(file, maxsize);
    switch (candidate->error()) {
    case datafileerror::none:
        opened = std::move(candidate);
        return soundnoerror;
    case datafileerror::missing:
        return soundfilenotfound;
    case datafileerror::notregular:
    case datafileerror::toolarge:
    case datafileerror::unreadable:
        return soundfileerror;
    }
    return soundfileerror;
}
