// SPDX-License-Identifier: GPL-3.0-or-later
// Spoken numbers: the clips of a number in order, the queue across numbers, and the ends of clips.
#include "client/sound/voice.h"
#include "tests/sound/recordinglayer.h"

namespace {

// Checks which clips a voiceclass opens for a number, and in which order. saynumber opens the
// first clip at once; the layer's updates then report its end, which opens the next, until the
// queue is empty. The tests read all this from the layer's call log.
class VoiceNumbers : public datafoldertest {
  protected:
    VoiceNumbers() {
        for (int c = 0; c < 32; ++c)
            put("voice/kavo/number" + std::to_string(c) + ".wav");
        layer.init(44100, 64, 0);
        // Drops the init call, so that a test can compare the whole log with the voice's calls
        // alone.
        layer.calls.clear();
    }
    // The clips opened, by number, after the silent layer has let every one of them end.
    std::vector<int> spoken() {
        // Each end opens a further clip, so the updates must outnumber the clips queued; the
        // longest queue here has six.
        for (int i = 0; i < 20; ++i)
            layer.update3d();
        std::vector<int> clips;
        // Failed opens are logged too, so a clip without a file is also listed. stoi stops at the
        // dot: "28.wav 8233 -> ok" gives 28.
        for (const std::string& c : layer.only("streamopen voice/kavo/number"))
            clips.push_back(std::stoi(c.substr(std::string("streamopen voice/kavo/number").size())));
        return clips;
    }

    recordinglayerclass layer;
    voiceclass voice{layer};
};

// Numbers up to 19 have a clip each, and tens from 20 on use 18 plus the digit: 42 gives 22 and 2.
// Clip 28 follows the hundreds digit, and 31 joins a remainder that is not zero. The sign is
// dropped, and 1000 says nothing.
TEST_F(VoiceNumbers, EachNumberSpeaksItsClips) {
    struct row {
        int n;
        std::vector<int> clips;
    } rows[] = {{7, {7}},
                {42, {22, 2}},
                {90, {27}},
                {300, {3, 28}},
                {305, {3, 28, 31, 5}},
                {999, {9, 28, 31, 27, 9}},
                {-42, {22, 2}},
                {1000, {}},
                {0, {0}},
                {19, {19}}};
    for (const row& r : rows) {
        layer.calls.clear();
        voice.saynumber(r.n);
        EXPECT_EQ(spoken(), r.clips) << r.n;
        EXPECT_FALSE(voice.speaking()) << r.n;
    }
}

TEST_F(VoiceNumbers, EachClipIsOpenedPlayedAndWatchedForItsEnd) {
    voice.saynumber(5);
    const std::vector<std::string> expected = {"streamopen voice/kavo/number5.wav 8233 -> ok",
                                               "streamplay -1 voice/kavo/number5.wav",
                                               "streamcallback voice/kavo/number5.wav 0"};
    EXPECT_EQ(layer.calls, expected);
    EXPECT_TRUE(voice.speaking());
}

TEST_F(VoiceNumbers, ANumberAskedForWhileSpeakingWaitsItsTurn) {
    voice.saynumber(305);
    voice.saynumber(42);
    // Only clip 3 is open: the second number joins the queue without cutting into the first.
    EXPECT_EQ(layer.only("streamopen").size(), 1u);
    EXPECT_EQ(spoken(), (std::vector<int>{3, 28, 31, 5, 22, 2}));
    EXPECT_FALSE(voice.speaking());
}

TEST_F(VoiceNumbers, AMissingClipIsPassedOverAndTheVoiceGoesOn) {
    std::filesystem::remove("voice/kavo/number28.wav");
    voice.saynumber(305);
    EXPECT_EQ(spoken(), (std::vector<int>{3, 28, 31, 5}));
    EXPECT_FALSE(voice.speaking());
    voice.saynumber(7);
    // The log was not cleared, so the list still starts with the clips of 305 and only its last
    // entry belongs to 7.
    EXPECT_EQ(spoken().back(), 7);
}

TEST_F(VoiceNumbers, AnEndNoticeOfAnotherStreamChangesNothing) {
    voice.saynumber(42);
    // Null is not the stream being played, so clip 22 goes on and clip 2 is not opened yet.
    EXPECT_TRUE(voice.clipended(nullptr, nullptr, 0, 0));
    EXPECT_EQ(layer.only("streamopen").size(), 1u);
    EXPECT_TRUE(voice.speaking());
}

} // namespace
