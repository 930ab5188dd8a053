// SPDX-License-Identifier: GPL-3.0-or-later
// A battle as heard through OpenAL's wave output: the player and four computer ships fighting for
// 20 s beside a song. Every sound is a tone of its own pitch at the loudness of the game's samples
// (peaks at -3 dB), so each can be measured in the mix: nothing reaches full scale, and the
// song, the player's engine and the player's shots keep their loudness against one another.
// The battle takes 20 s because the wave output writes in real time.
#include "client/sim/calc.h"
#include "client/sim/trust.h"
#include "client/sound/music.h"
#include "client/sound/sound.h"
#include "platform/messagebox.h"
#include "tests/sound-openal/wave.h"

namespace {

constexpr double gamelevel = 0.708; // the game's samples are normalised to -3 dB
constexpr double songhz = 3000, firehz = 1500, enginehz = 440;

class nosinkclass final : public messagesinkclass {
  public:
    void addmessage(int, const char*, double) override {}
    void update(unsigned) override {}
};

class HeardBattle : public wavetest {
  protected:
    HeardBattle() {
        writetone("sound/engine0.wav", enginehz, 1.0, 22050, 0, gamelevel);
        writetone("sound/weapion0.wav", 100, 1.0, 44100, 0, gamelevel);
        writetone("sound/weapion1.wav", firehz, 0.3, 22050, 0, gamelevel);
        writetone("sound/sheald0.wav", 700, 0.5, 22050, 0, gamelevel);
        writetone("sound/explosion0.wav", 90, 1.5, 22050, 0, 0.891);
        writetone("sound/dock0.wav", 120, 0.4, 22050, 0, gamelevel);
        writetone("sound/impact0.wav", 800, 0.25, 48000, 0, 0.891);
        writetone("sound/impact1.wav", 900, 0.3, 48000, 0, 0.891);
        writetone("music/song.wav", songhz, 2.0, 44100, 0, gamelevel);
        auto box = [](const char*, const char*, uint32_t) { return idno; };
        music = std::make_unique<musicclass>(layer, messages, box);
        sound = std::make_unique<soundclass>(layer, box, music.get(), [](int) { FAIL(); });
        markstart();
        world = std::make_unique<calcclass>(*sound, messages, dockmenu);
    }
    ~HeardBattle() override { world.reset(); }

    // World steps of 16 ms to time t; the player holds thrust at 40, fires when fire says so and
    // is mended after every step, so it lives through the battle.
    void fight(double t, const std::function<bool()>& fire) {
        while (now() < t) {
            shipclass& p = *world->player;
            p.controller->trust = 40;
            p.repairhull(100);
            levels.emplace_back(now(), p.controller->enginelevel());
            const int before = p.effectchannel;
            if (fire())
                p.fire(0);
            if (p.effectchannel != before)
                shots.push_back(now());
            world->update(16);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    nosinkclass messages;
    nodockmenuclass dockmenu;
    std::unique_ptr<musicclass> music;
    std::unique_ptr<soundclass> sound;
    std::unique_ptr<calcclass> world;
    std::vector<double> shots;                     // when the player's shots sounded
    std::vector<std::pair<double, double>> levels; // the player's engine level at each step
};

TEST_F(HeardBattle, NothingReachesFullScaleAndThePlayersSoundsAndTheSongStayAudible) {
    // The song alone first, while the player's engine idles; then four computer ships join.
    fight(1.5, [] { return false; });
    for (int i = 0; i < 4; ++i)
        world->spawnship();
    const double start = now();
    double nextshot = start + 1;
    fight(start + 20, [&] {
        if (now() < nextshot)
            return false;
        nextshot += 1.5;
        return true;
    });
    const double end = now();
    const recording r = finish();
    ASSERT_GT(r.count(), r.at(end - 0.5));

    const double songalone = r.amplitude(0.4, 1.4, songhz, songhz);
    EXPECT_GT(songalone, 0.01) << "the song alone";
    std::printf("the battle: peak %.6f, RMS %.4f; the song alone: amplitude %.4f\n", r.peak(),
                r.rms(start, end), songalone);
    EXPECT_LT(r.peak(), 1.0) << "a sample at full scale";

    // Held against the song alone by the volumes the game gives them (song 80, the player's
    // engine 90, a shot 128), none may lose more than 6 dB to the rest of the battle.
    for (double t = start + 1; t + 1 <= end; t += 1)
        EXPECT_GT(r.amplitude(t, t + 1, songhz, songhz), songalone / 2) << "the song at " << t;
    // The player's engine plays at its level in percent of 22000 Hz, which drifts as the engines'
    // pressure falls: each quarter second is measured at the pitches its steps gave. A quarter
    // second measures a drifting pitch short, so half of them may lose up to 12 dB. A quarter in
    // which a step came late (a busy machine let this thread sleep past its 16 ms) is not measured:
    // the steps' times then no longer say when the mixer played each pitch.
    const double engine = songalone * 90 / 80;
    std::vector<double> heard;
    for (double t = start + 0.5; t + 0.25 <= end; t += 0.25) {
        double lo = 1e9, hi = 0, last = -1, longest = 0;
        for (const auto& [when, level] : levels)
            if (when >= t - 0.05 && when <= t + 0.25) {
                const double hz = enginehz * std::trunc(level * 0.01 * 22000 + 0.1) / 22050;
                lo = std::min(lo, hz);
                hi = std::max(hi, hz);
                if (last >= 0)
                    longest = std::max(longest, when - last);
                last = when;
            }
        if (hi - lo > 3 || lo < enginehz * 0.05 || longest > 0.03)
            continue;
        heard.push_back(r.amplitude(t, t + 0.25, lo - 1, hi + 1));
        EXPECT_GT(heard.back(), engine / 4) << "the player's engine at " << t << " at " << lo << " Hz";
    }
    ASSERT_GE(heard.size(), 40u);
    std::nth_element(heard.begin(), heard.begin() + heard.size() / 2, heard.end());
    EXPECT_GT(heard[heard.size() / 2], engine / 2) << "the player's engine, the median";
    ASSERT_GE(shots.size(), 8u);
    for (double shot : shots)
        EXPECT_GT(r.amplitude(shot + 0.05, shot + 0.2, firehz, firehz), songalone * 128 / 80 / 2)
            << "the player's shot at " << shot;
}

TEST_F(HeardBattle, AMixFarPastFullScaleIsLimitedNotClipped) {
    world.reset();
    sound.reset();
    music.reset();
    layer.close();
    writetone("sound/loud.wav", 441, 1.0, 44100, 0, 0.99);
    ASSERT_TRUE(layer.init(44100, 64, 0));
    soundsample* loud = layer.sampleload(-1, "sound/loud.wav", loopnormal, 0);
    ASSERT_NE(loud, nullptr);
    markstart();
    for (int c = 0; c < soundchannels; ++c)
        ASSERT_GE(layer.playsound3dattrib(anychannel, loud, ownfrequency, 255, unpanned, nullptr, nullptr),
                  0);
    layer.update3d();
    until(1.5);
    const recording r = finish();
    ASSERT_GT(r.count(), r.at(1.4));
    // Clipping would square the tone off and give it a strong third harmonic.
    const double tone = r.amplitude(0.5, 1.4, 441, 441), third = r.amplitude(0.5, 1.4, 1323, 1323);
    EXPECT_GT(tone, 0.5);
    EXPECT_LT(third, tone / 30) << "the tone at " << tone;
    EXPECT_LE(r.peak(), 1.0);
}

} // namespace
