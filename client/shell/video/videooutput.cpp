// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/video/videooutput.h"

#include "client/shell/frametiming.h"
#include "client/sound/openal/openalsoundlayer.h"
#include "client/sound/sound.h"
#include "platform/window.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <charconv>
#include <ostream>

// Joins the running game to the video encoder. open builds a chain in which the capture feeds the
// worker and the worker feeds the file, attach then supplies the sound and the clock, and shown
// passes pictures along until end drains the chain. shown needs the capture that open makes, and
// returns at once until attach has set the clock. A failure met in shown stays in failed, so later
// pictures are skipped and end returns 1.
bool recordingscreen(std::string_view settings, int& width, int& height) {
    constexpr std::string_view key = "screen ";
    const auto at = settings.find(key);
    if (at == std::string_view::npos)
        return false;
    const char* p = settings.data() + at + key.size();
    const char* end = settings.data() + settings.size();
    auto [afterwidth, widtherror] = std::from_chars(p, end, width);
    if (widtherror != std::errc() || afterwidth == end || *afterwidth != 'x')
        return false;
    auto [afterheight, heighterror] = std::from_chars(afterwidth + 1, end, height);
    // from_chars accepts a minus sign, so the signs are checked here. "1024x768 sound" passes,
    // "1024x768p" does not; the outputs may already be overwritten when this is false.
    return heighterror == std::errc() && width > 0 && height > 0 &&
           (afterheight == end || *afterheight == ' ');
}

bool loopbackavailable() {
    openalsoundlayerclass probe;
    return probe.useloopback();
}

bool videooutputclass::open(const std::string& filename, int fps, int w, int h, uint32_t totalms,
                            std::ostream& progress, bool terminal, std::string& error) {
    name = filename;
    width = w;
    height = h;
    videosettings settings;
    settings.width = w;
    settings.height = h;
    settings.fps = fps;
    settings.samplerate = soundmixrate;
    if (!videoformatof(filename, settings.format)) {
        error = "the video " + filename + " must end in .webm or .mp4";
        return false;
    }
    if (!file.open(filename, settings)) {
        error = file.error();
        return false;
    }
    // Four bytes a pixel, so 1024x768 takes 3145728 bytes. Sized before the worker is made, which
    // copies this many bytes per picture.
    pixels.resize(size_t(w) * size_t(h) * 4);
    // The game's mix, once the game's sound has started (before, nothing plays).
    auto mix = [this](float* stereo, int frames) {
        // layer is looked up on each call, so a mixer attached after open is picked up.
        if (layer)
            layer->render(stereo, frames);
        else
            std::fill(stereo, stereo + 2 * frames, 0.0f);
    };
    worker = std::make_unique<videoworkerclass>(file, pixels.size());
    capture =
        std::make_unique<videocaptureclass>(*worker, mix, fps, soundmixrate, totalms, &progress, terminal);
    return true;
}

void videooutputclass::attach(openalsoundlayerclass& mixer, clocksourceclass& gameclock) {
    layer = &mixer;
    clock = &gameclock;
}

void videooutputclass::shown() {
    if (failed || !clock)
        return;
    glReadBuffer(GL_BACK);
    // BGRA rows are always a multiple of 4 bytes, so no padding is added and the picture fills
    // pixels exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    if (!capture->shown(clock->tickcount(), pixels.data())) {
        failed = true;
        postquitmessage(1);
    }
}

int videooutputclass::end(bool interrupted, std::ostream& out, std::ostream& err) {
    if (interrupted) {
        err << "\nCorvaneClient: interrupted; " << name << " was not written\n";
        return 130;
    }
    // The order matters: the capture hands over its last work, flush waits until the worker is
    // done with file, and only then may this thread finish it.
    if (failed || !clock || !capture->end(clock->tickcount()) || !worker->flush() || !file.finish()) {
        err << "\nCorvaneClient: " << file.error() << "; the video was not made\n";
        return 1;
    }
    out << "CorvaneClient: wrote " << name << ": " << width << "x" << height << ", " << capture->frames()
        << " frames, " << clock->tickcount() / 1000.0 << " s, at " << capture->speed() << "x real time\n";
    return 0;
}
