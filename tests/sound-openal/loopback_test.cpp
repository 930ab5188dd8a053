// SPDX-License-Identifier: GPL-3.0-or-later
// The loopback mix a video takes its sound from: the caller's render moves the mix on, however
// fast, and the streams are fed and their ends told on the caller's clock.
#include "client/sound/voice.h"
#include "tests/sound-openal/wave.h"

namespace {

class LoopbackMix : public datafoldertest {};

TEST_F(LoopbackMix, ClipsLongerThanTheirQueuePlayWholeAndInTurnHoweverFastTheMixIsTaken) {
    // Clip c is 0.6 s of a 200 + 25 c Hz tone: longer than the 0.37 s a stream keeps queued.
    for (int c : {2, 22})
        writetone("voice/kavo/number" + std::to_string(c) + ".wav", 200 + 25 * c, 0.6);
    openalsoundlayerclass layer;
    ASSERT_TRUE(layer.useloopback());
    ASSERT_TRUE(layer.init(44100, 64, 0));
    voiceclass voice(layer);
    voice.saynumber(42); // clips 22, then 2
    // Two seconds taken at once, in the pieces the video takes, with no wait in between.
    recording r;
    r.rate = 44100;
    r.frames.resize(2 * 2 * 44100);
    for (size_t at = 0; at < r.count(); at += 4096)
        layer.render(r.frames.data() + 2 * at, int(std::min<size_t>(4096, r.count() - at)));
    EXPECT_FALSE(voice.speaking());
    EXPECT_NEAR(r.dominant(0.05, 0.55, 150, 1000), 750, 2);
    EXPECT_NEAR(r.dominant(0.7, 1.15, 150, 1000), 250, 2);
    // Each clip at one loudness all through (the mix plays below full scale, with headroom).
    const double loud = r.rms(0.02, 0.3);
    EXPECT_GT(loud, 0.01);
    EXPECT_NEAR(r.rms(0.3, 0.58), loud, loud / 10);
    EXPECT_NEAR(r.rms(0.65, 1.18), loud, loud / 10);
    EXPECT_LT(r.rms(1.3, 2.0), loud / 1000);
    // The second clip follows the first within one piece of the mix.
    double gap = 0;
    for (double t = 0.5; t < 0.8; t += 0.001)
        gap += r.rms(t, t + 0.001) < loud / 4 ? 0.001 : 0;
    EXPECT_LT(gap, 4096.0 / 44100) << "the clips are apart by " << gap << " s";
    layer.close();
}

} // namespace
