// SPDX-License-Identifier: GPL-3.0-or-later
// The game may end with exit() while the sound is open: a texture that cannot be read ends it
// after its box, a lost display at once. OpenAL Soft then tears itself down at exit, and a stream
// feeder still calling into it can make it abort; so the layer is closed before that, and the
// process ends with the code it was given.
#include <gtest/gtest.h>

#include <AL/alc.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "client/sound/openal/openalsoundlayer.h"
#include "tests/sound-openal/wave.h"

namespace {

class SoundLayerExit : public datafoldertest {};

// Runs after every exit handler installed later, as the library's own teardown does: the
// layer must have given up its context by then.
void checkclosed() {
    std::_Exit(alcGetCurrentContext() == nullptr ? 0 : 7);
}

// Plays a stream and a song on the null output and ends the process with exit() while they play.
[[noreturn]] void playthenexit() {
    setenv("ALSOFT_DRIVERS", "null", 1);
    writetone("music/tone.wav", 440, 2.0);
    std::atexit(checkclosed);
    // Not destroyed at exit, like the client's, which lives on the heap.
    openalsoundlayerclass& layer = *new openalsoundlayerclass;
    if (!layer.init(44100, 64, 0))
        std::_Exit(3);
    soundstream* stream = layer.streamopenfile("music/tone.wav", 0, 0);
    if (!stream || layer.streamplay(anychannel, stream) < 0)
        std::_Exit(4);
    soundsong* song = layer.loadsong(CORVANE_BINARY_DIR "/game/music/corvane.mod");
    if (!song || !layer.playsong(song))
        std::_Exit(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::exit(0);
}

TEST_F(SoundLayerExit, AnExitWhileAStreamAndASongPlayClosesTheLayerFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playthenexit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
