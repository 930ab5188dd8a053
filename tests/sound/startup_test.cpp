// SPDX-License-Identifier: GPL-3.0-or-later
// The sound start-up: its calls in order, the two failures and their boxes, the samples and the
// impact samples taken by number.
#include <fstream>

#include "client/sound/music.h"
#include "client/sound/sound.h"
#include "platform/messagebox.h"
#include "tests/sound/recordinglayer.h"

namespace {

// Builds a soundclass on a recording layer and compares the calls it made with exact strings. The
// start-up runs in the soundclass constructor, so each test prepares its files and the layer's
// failures first and only then creates the object. The layer logs its calls, while the two
// callbacks of the fixture catch message boxes and exit codes in lists the test reads afterwards.
struct box {
    std::string text;
    std::string caption;
    uint32_t style;
};

class SoundStartup : public datafoldertest {
  protected:
    SoundStartup() {
        // No impact sample is put here: the start-up counts those files, so each test decides how
        // many there are.
        for (const char* f : {"engine0", "weapion0", "weapion1", "sheald0", "explosion0", "dock0"})
            put(std::string("sound/") + f + ".wav");
    }
    messageboxfunction answer(int reply) {
        return [this, reply](const char* text, const char* caption, uint32_t style) {
            // A null caption is kept as "(default)", so a test can tell it from an empty one. Both
            // pointers are checked because a std::string must not be built from null.
            boxes.push_back({text ? text : "", caption ? caption : "(default)", style});
            return reply;
        };
    }
    endprogramfunction ending() {
        // Only records the code and returns, so the constructor runs on after it; a test can then
        // see whether the start-up stopped by itself.
        return [this](int code) { endings.push_back(code); };
    }

    recordinglayerclass layer;
    std::vector<box> boxes;
    std::vector<int> endings;
};

// The whole log is compared, so a call added, dropped or moved fails the test. Each impact sample
// gets its distance right after its own load, whereas the engine, explosion and sheald distances
// wait until everything is loaded.
TEST_F(SoundStartup, StartsTheLayerLoadsTheSamplesInOrderAndSetsTheirDistances) {
    put("sound/impact0.wav");
    put("sound/impact1.wav");
    soundclass sound(layer, answer(idyes), nullptr, ending());
    const std::vector<std::string> expected = {
        "getversion",
        "setbuffersize 50",
        "setminhardwarechannels 64",
        "init 44100 64 0",
        "sampleload -1 sound/engine0.wav 4096 0 -> ok",
        "sampleload -1 sound/weapion0.wav 4096 0 -> ok",
        "sampleload -1 sound/weapion1.wav 4096 0 -> ok",
        "sampleload -1 sound/sheald0.wav 4096 0 -> ok",
        "sampleload -1 sound/explosion0.wav 4096 0 -> ok",
        "sampleload -1 sound/dock0.wav 4096 0 -> ok",
        "sampleload -1 sound/impact0.wav 4096 0 -> ok",
        "distance sound/impact0.wav 4 100000",
        "sampleload -1 sound/impact1.wav 4096 0 -> ok",
        "distance sound/impact1.wav 4 100000",
        "distance sound/engine0.wav 5 100000",
        "distance sound/explosion0.wav 7 100000",
        "distance sound/sheald0.wav 4 100000",
        "doppler 7",
    };
    EXPECT_EQ(layer.calls, expected);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(endings.empty());
}

TEST_F(SoundStartup, AnOldLayerIsRefusedWithABoxAndExitCodeOne) {
    // Has to be set before the soundclass exists, since the version is the first thing its
    // constructor asks for.
    layer.version = 3.2f;
    soundclass sound(layer, answer(idok), nullptr, ending());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error : You are using the wrong DLL version");
    EXPECT_EQ(boxes[0].caption, "(default)");
    EXPECT_EQ(boxes[0].style, mbtopmost | mbtaskmodal);
    EXPECT_EQ(endings, std::vector<int>{1});
    // The ending callback came back, yet no call follows getversion: the constructor itself gives
    // up after a refusal.
    EXPECT_EQ(layer.calls, std::vector<std::string>{"getversion"});
}

TEST_F(SoundStartup, NoDeviceAsksAndYesGoesOnSilentlyWithEveryCall) {
    layer.devicefails = true;
    soundclass sound(layer, answer(idyes), nullptr, ending());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Sound Startup Failed, Due to:Error initializing output device.\nContune Without Sound?");
    EXPECT_EQ(boxes[0].caption, "(default)");
    EXPECT_EQ(boxes[0].style, mbtopmost | mbtaskmodal | mbyesno);
    EXPECT_TRUE(endings.empty());
    // Seven calls reach from the version check, over the failed init, setoutput 0 and the repeated
    // init, to the first sample load. The check of the last call below shows that the start-up
    // also ran to its end.
    const std::vector<std::string> start(layer.calls.begin(), layer.calls.begin() + 7);
    const std::vector<std::string> expected = {"getversion",
                                               "setbuffersize 50",
                                               "setminhardwarechannels 64",
                                               "init 44100 64 0",
                                               "setoutput 0",
                                               "init 44100 64 0",
                                               "sampleload -1 sound/engine0.wav 4096 0 -> ok"};
    EXPECT_EQ(start, expected);
    EXPECT_EQ(layer.calls.back(), "doppler 7");
}

TEST_F(SoundStartup, NoDeviceAndNoEndsWithExitCodeOne) {
    layer.devicefails = true;
    soundclass sound(layer, answer(idno), nullptr, ending());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(endings, std::vector<int>{1});
    // After a no, neither the change of output nor any load may happen, even though the ending
    // callback returned.
    EXPECT_TRUE(layer.only("sampleload").empty());
    EXPECT_TRUE(layer.only("setoutput").empty());
}

// Three names match, so the count is 3 and the numbers 0, 1 and 2 are asked for. impactX raises
// the count but is never opened itself, which leaves number 2 without a file and its slot null.
TEST_F(SoundStartup, ImpactsAreCountedByNameAndLoadedByNumberAMissingOneStaysNull) {
    put("sound/impact0.wav");
    put("sound/impact1.wav");
    put("sound/impactX.wav");
    soundclass sound(layer, answer(idyes), nullptr, ending());
    const std::vector<std::string> expected = {"sampleload -1 sound/impact0.wav 4096 0 -> ok",
                                               "sampleload -1 sound/impact1.wav 4096 0 -> ok",
                                               "sampleload -1 sound/impact2.wav 4096 0 -> null"};
    EXPECT_EQ(layer.only("sampleload -1 sound/impact"), expected);
    ASSERT_EQ(sound.impactsamples().size(), 3u);
    EXPECT_EQ(sound.impactsamples()[2], nullptr);
    // The null handle still gets its distance call. There is exactly one, as the fixture's six
    // samples all load.
    EXPECT_EQ(layer.only("distance null").size(), 1u);
}

TEST_F(SoundStartup, AMissingSampleLeavesANullHandleThatIsHandedOn) {
    std::filesystem::remove("sound/engine0.wav");
    soundclass sound(layer, answer(idyes), nullptr, ending());
    EXPECT_EQ(layer.only("sampleload -1 sound/engine0.wav").at(0),
              "sampleload -1 sound/engine0.wav 4096 0 -> null");
    // With no impact files the engine's distance is the first one set, so the first null entry is
    // the engine's, with its 5.
    EXPECT_EQ(layer.only("distance null").at(0), "distance null 5 100000");
}

TEST_F(SoundStartup, TheMusicStartsLast) {
    put("music/a.mod");
    nomessagesclass messages;
    musicclass music(layer, messages, answer(idok));
    soundclass sound(layer, answer(idyes), &music, ending());
    const auto doppler = std::find(layer.calls.begin(), layer.calls.end(), "doppler 7");
    ASSERT_NE(doppler, layer.calls.end());
    // The music's first call comes directly after the last call of the sound start-up. Its handle
    // is null because no stream has been opened before.
    EXPECT_EQ(*(doppler + 1), "streamstop null");
    EXPECT_EQ(music.current, 0);
}

} // namespace
