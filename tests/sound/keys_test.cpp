// SPDX-License-Identifier: GPL-3.0-or-later
// The music and voice keys as the player presses them, through the key poll.

#include "client/shell/input.h"
#include "client/sim/calc.h"
#include "client/sound/music.h"
#include "client/sound/voice.h"
#include "common/random.h"
#include "common/virtualkeys.h"
#include "platform/messagebox.h"
#include "tests/sound/recordinglayer.h"

namespace {

// Presses keys on a scripted keyboard and follows them through the key poll to the music and the
// voice, which both play on one recording layer. The music is built inside the constructor because
// it scans its folder as it is built, so the songs must exist by then. The input holds plain
// pointers to the music and the voice, both owned by the fixture.
class SoundKeys : public datafoldertest {
  protected:
    SoundKeys() {
        put("music/a.ogg");
        put("music/b.ogg");
        put("music/c.ogg");
        // Number files 0 to 31 give the voice the recordings it puts spoken numbers together from.
        for (int c = 0; c < 32; ++c)
            put("voice/kavo/number" + std::to_string(c) + ".wav");
        layer.init(44100, 64, 0);
        music = std::make_unique<musicclass>(layer, messages,
                                             [](const char*, const char*, uint32_t) { return idok; });
        input.music = music.get();
        input.voice = &voice;
        // The first change moves from no song to the first one, so each test starts on
        // music/a.ogg.
        music->changesong(true);
    }
    // One press of key (with Shift when shift), seen by one poll and released by the next.
    void press(int key, bool shift = false) {
        if (shift)
            keyboard.press(vkshift);
        keyboard.press(key);
        input.pollkeys(16);
        keyboard.releaseall();
        // This poll sees the keys up, so pressing the same key again counts as a new press.
        input.pollkeys(16);
    }
    // Needs a chosen song: current is -1 until the first change, and the constructor makes that
    // change.
    std::string song() const { return music->songs[static_cast<size_t>(music->current)].path; }

    recordinglayerclass layer;
    nomessagesclass messages;
    silentsoundeventsclass sound;
    nodockmenuclass dockmenu;
    calcclass world{sound, messages, dockmenu};
    scriptedkeyboardclass keyboard;
    inputclass input{keyboard, world};
    std::unique_ptr<musicclass> music;
    voiceclass voice{layer};
};

TEST_F(SoundKeys, TildePlaysTheNextSongAndShiftTildeThePrevious) {
    EXPECT_EQ(song(), "music/a.ogg");
    std::vector<std::string> played;
    // Three presses go from a to b and c and round to a again, so the step back below has to wrap
    // to c.
    for (int i = 0; i < 3; ++i) {
        press(vkgrave);
        played.push_back(song());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"music/b.ogg", "music/c.ogg", "music/a.ogg"}));
    press(vkgrave, true);
    EXPECT_EQ(song(), "music/c.ogg");
}

TEST_F(SoundKeys, OneNineTimesGives170AndShiftOneNineTimesGivesMinusTenHandedOn) {
    // Each press adds 10 to the starting 80, so nine give 80 + 90 = 170; the 18 presses with Shift
    // take off 180 and pass zero to -10.
    for (int i = 0; i < 9; ++i)
        press('1');
    EXPECT_EQ(music->musicvolume, 170);
    for (int i = 0; i < 9; ++i)
        press('1', true);
    EXPECT_EQ(music->musicvolume, 80);
    for (int i = 0; i < 9; ++i)
        press('1', true);
    EXPECT_EQ(music->musicvolume, -10);
    EXPECT_EQ(layer.calls.back(), "setvolume " + std::to_string(music->streamchannel) + " -10");
}

TEST_F(SoundKeys, OPressedTwiceSpeaksBothNumbersOneAfterTheOther) {
    randomsource.reseed(42);
    layer.calls.clear();
    press('O');
    press('O');
    // Enough updates for both numbers to be spoken to the end, which the last check of the test
    // confirms.
    for (int i = 0; i < 20; ++i)
        layer.update3d();
    // The same two draws, each spoken alone by a voice of its own.
    randomsource.reseed(42);
    // Seeding again repeats the draws the two presses made, first one first, each reduced to 0 to
    // 999.
    const int first = randomsource.draw() % 1000, second = randomsource.draw() % 1000;
    recordinglayerclass alone;
    alone.init(44100, 64, 0);
    voiceclass single(alone);
    for (int n : {first, second}) {
        single.saynumber(n);
        // Lets the first number finish before the second is asked for, so nothing is queued on
        // this voice.
        for (int i = 0; i < 20; ++i)
            alone.update3d();
    }
    EXPECT_EQ(layer.only("streamopen"), alone.only("streamopen"));
    // Two empty lists would also be equal, so this makes sure that something was opened for both
    // numbers.
    EXPECT_GE(layer.only("streamopen").size(), 2u);
    EXPECT_FALSE(voice.speaking());
}

} // namespace
