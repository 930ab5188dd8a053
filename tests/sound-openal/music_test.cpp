// SPDX-License-Identifier: GPL-3.0-or-later
// Songs and spoken numbers as heard through OpenAL's wave output.
#include "client/sound/music.h"
#include "client/sound/voice.h"
#include "platform/messagebox.h"
#include "tests/sound-openal/wave.h"

namespace {

class listmessagesclass final : public messagesinkclass {
  public:
    // Copies the text, so the list stays valid after the call.
    void addmessage(int, const char* text, double) override { added.push_back(text); }
    void update(unsigned) override {}
    std::vector<std::string> added;
};

class HeardMusic : public wavetest {
  protected:
    HeardMusic() {
        // The layer is opened before the start is marked; the tests then use one time scale for
        // until() and for the windows of the recording.
        EXPECT_TRUE(layer.init(44100, 64, 0));
        markstart();
    }
    // Called by each test once its files are in the music folder, which is why the object is not a
    // member built with the fixture.
    std::unique_ptr<musicclass> scan() {
        return std::make_unique<musicclass>(layer, messages,
                                            [this](const char* text, const char* caption, uint32_t) {
                                                // Caption and text are joined so that one comparison
                                                // covers both.
                                                boxes.push_back(std::string(caption) + ": " + text);
                                                return idok;
                                            });
    }

    listmessagesclass messages;
    std::vector<std::string> boxes;
};

TEST_F(HeardMusic, TheGamesModuleAndStreamPlayAndAFileThatIsNeitherGivesTheBox) {
    const std::filesystem::path game = std::filesystem::path(CORVANE_BINARY_DIR) / "game" / "music";
    std::filesystem::create_directories("music");
    std::filesystem::copy_file(game / "corvane.mod", "music/a.mod");
    std::filesystem::copy_file(game / "drift.ogg", "music/b.ogg");
    put("music/c.txt", "not a song at all\n");
    auto music = scan();
    music->changesong(true);
    EXPECT_TRUE(music->ismodule);
    until(1.0);
    music->changesong(true);
    EXPECT_FALSE(music->ismodule);
    EXPECT_GE(music->streamchannel, 0);
    until(2.0);
    music->changesong(true);
    until(2.5);
    const recording r = finish();
    EXPECT_GT(r.rms(0.2, 0.9), 0.01 * openalsoundlayerclass::headroom) << "the module";
    EXPECT_GT(r.rms(1.3, 1.9), 0.01 * openalsoundlayerclass::headroom) << "the stream";
    EXPECT_LT(r.rms(2.2, 2.5), 0.0001) << "silence after the failed song";
    EXPECT_EQ(messages.added, (std::vector<std::string>{"music/a.mod", "music/b.ogg"}));
    EXPECT_EQ(boxes, std::vector<std::string>{"Loading a mod: Unknown file format"});
}

TEST_F(HeardMusic, VolumeIsHeardInProportionAndBelowZeroIsSilent) {
    // The tone lasts one second while the last audible window ends at 2.2, so the test also
    // depends on the song repeating.
    writetone("music/tone.wav", 440, 1.0, 44100);
    auto music = scan();
    music->changesong(true);
    until(0.8);
    for (int i = 0; i < 9; ++i)
        music->changevolume(10); // 170
    until(1.6);
    for (int i = 0; i < 10; ++i)
        music->changevolume(-10); // 70
    until(2.4);
    for (int i = 0; i < 8; ++i)
        music->changevolume(-10); // -10
    // The stored volume goes below zero and is not held at 0; only the sound that results is
    // silent.
    EXPECT_EQ(music->musicvolume, -10);
    until(3.2);
    const recording r = finish();
    // Measured away from the changes: the wave output mixes late when the machine is busy.
    const double at80 = r.rms(0.3, 0.6), at170 = r.rms(1.1, 1.4), at70 = r.rms(1.9, 2.2);
    // Loudness has to be linear in the volume: 170 / 80 is 2.125 and 70 / 80 is 0.875.
    EXPECT_NEAR(at170 / at80, 170.0 / 80.0, 0.1);
    EXPECT_NEAR(at70 / at80, 70.0 / 80.0, 0.05);
    EXPECT_LT(r.rms(2.7, 3.0), at80 / 1000);
}

class HeardVoice : public wavetest {
  protected:
    HeardVoice() {
        // Clip c is a tone of 200 + 25 c Hz, each with a short silence at its end.
        for (int c = 0; c < 32; ++c)
            writetone("voice/kavo/number" + std::to_string(c) + ".wav", 200 + 25 * c, 0.12, 22050, 0.05);
        EXPECT_TRUE(layer.init(44100, 64, 0));
        markstart();
    }

    // Built before the constructor body writes the clips and opens the layer, so voiceclass must
    // need neither until a number is spoken.
    voiceclass voice{layer};
};

TEST_F(HeardVoice, TwoNumbersAreSpokenClipAfterClipInOrder) {
    voice.speaknumber(305);
    voice.speaknumber(42);
    // A voice that never finishes then fails the test instead of hanging it.
    const double deadline = now() + 10;
    while (voice.speaking() && now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(voice.speaking());
    // Records some silence after the last clip; without it that clip would have a start but no
    // end.
    until(now() + 0.2);
    const recording r = finish();
    // Sounding stretches of 10 ms blocks, each read as the clip of its tone.
    std::vector<int> clips;
    std::vector<double> starts, ends;
    bool inclip = false;
    // Only whole blocks are read, so the last one does not reach past the recording. A change
    // between sounding and quiet marks a start or an end, and the 50 ms of silence closing each
    // clip spans several blocks, which keeps neighbours apart.
    for (double t = 0; t + 0.01 <= static_cast<double>(r.count()) / r.rate; t += 0.01) {
        const bool sounding = r.rms(t, t + 0.01) > 0.02;
        if (sounding && !inclip)
            starts.push_back(t);
        if (!sounding && inclip)
            ends.push_back(t);
        inclip = sounding;
    }
    ASSERT_EQ(starts.size(), ends.size());
    // Turns the pitch back into the clip number: 900 Hz gives (900 - 200) / 25 = 28. The tones lie
    // 25 Hz apart, so rounding absorbs an error of up to about 12 Hz, and the search range covers
    // them all, from 200 to 975 Hz.
    for (size_t i = 0; i < starts.size(); ++i)
        clips.push_back(
            static_cast<int>(std::lround((r.dominant(starts[i], ends[i], 150, 1100) - 200) / 25)));
    // 305 is spoken as clips 3, 28, 31 and 5, then 42 as 22 and 2.
    EXPECT_EQ(clips, (std::vector<int>{3, 28, 31, 5, 22, 2}));
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_LT(starts[i] - ends[i - 1], 0.3) << "the gap before clip " << i;
}

} // namespace

namespace {

// A freed voice's clip ends, told late by the layer's thread, touch nothing of it (the address
// sanitizer build sees any such use), and the layer goes on telling a live voice its clip ends.
TEST_F(HeardVoice, AVoiceFreedWhileItsClipsEndIsLeftAlone) {
    // Clips of 10 ms end about as fast as the layer feeds them, so the frees meet clip ends.
    for (int c = 0; c < 32; ++c)
        writetone("voice/kavo/number" + std::to_string(c) + ".wav", 300, 0.01);
    for (int round = 0; round < 20; ++round) {
        auto speaker = std::make_unique<voiceclass>(layer);
        speaker->saynumber(999);
        speaker->saynumber(777);
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
        speaker.reset();
    }
    voice.speaknumber(999);
    EXPECT_TRUE(voice.speaking());
    const double deadline = now() + 10;
    while (voice.speaking() && now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(voice.speaking()) << "the live voice's clips never all ended";
}

} // namespace
