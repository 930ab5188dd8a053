// SPDX-License-Identifier: GPL-3.0-or-later
// The start on a machine where OpenAL finds no usable device (and no display for the box).
#include <cstdio>
#include <cstdlib>

#include "client/sim/calc.h"
#include "client/sound/music.h"
#include "client/sound/openal/openalsoundlayer.h"
#include "client/sound/sound.h"
#include "client/sound/voice.h"
#include "platform/messagebox.h"
#include "tests/sound/datafolder.h"

namespace {

// Lays out a data folder holding one file for each sound the tests name, so what fails in them is
// the device and not a missing file.
class NoSoundDevice : public datafoldertest {
  protected:
    NoSoundDevice() {
        for (const char* f : {"engine0", "weapion0", "weapion1", "sheald0", "explosion0", "dock0"})
            put(std::string("sound/") + f + ".wav");
        put("music/a.ogg");
        // Clips 0 to 31 cover what a number needs: 305 is spoken as clips 3, 28, 31 and 5.
        for (int c = 0; c < 32; ++c)
            put("voice/kavo/number" + std::to_string(c) + ".wav");
    }
};

TEST_F(NoSoundDevice, ThePlatformBoxAnswersNoAndTheProgramEndsWithCodeOne) {
    // The block runs in a child process, so unsetenv leaves this process alone; getting as far as
    // exit(0) would fail the check for code 1.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            openalsoundlayerclass layer;
            soundclass sound(layer, platformmessagebox(), nullptr);
            std::fprintf(stderr, "carried on\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "Sound Startup Failed, Due to:Error initializing output device.");
}

TEST_F(NoSoundDevice, YesCarriesOnWithEveryCallMadeAndNothingHeard) {
    // Declared first and so destroyed last, as the music, voice, sound and world below all use it.
    openalsoundlayerclass layer;
    nomessagesclass messages;
    musicclass music(layer, messages, [](const char*, const char*, uint32_t) { return idok; });
    voiceclass voice(layer);
    std::vector<std::string> boxes;
    // Only this box records its texts, so the count below leaves out any box from the music.
    soundclass sound(
        layer,
        [&](const char* text, const char*, uint32_t) {
            boxes.push_back(text);
            return idyes;
        },
        &music, [](int) { FAIL() << "ended"; });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(music.current, 0);
    EXPECT_GE(music.streamchannel, 0);
    nodockmenuclass dockmenu;
    calcclass world(sound, messages, dockmenu);
    EXPECT_GE(world.player->enginechannel, 0);
    EXPECT_TRUE(layer.isplaying(world.player->enginechannel));
    voice.saynumber(305);
    // Ten steps make 160 ms of world time.
    for (int i = 0; i < 10; ++i)
        world.update(16);
    EXPECT_FALSE(voice.speaking());
}

} // namespace
