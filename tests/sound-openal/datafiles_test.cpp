// SPDX-License-Identifier: GPL-3.0-or-later
// Sound files that are no sound files: a FIFO, endless devices, a folder and huge sparse files in
// place of a sample, a stream or a song are refused at once by both backends, without waiting
// and without being read on.
#include "client/sound/music.h"
#include "client/sound/silent/silentsoundlayer.h"
#include "platform/messagebox.h"
#include "tests/sound-openal/wave.h"
#include "tests/support/hostilefiles.h"

namespace {

class HostileSoundFiles : public wavetest {
  protected:
    HostileSoundFiles() {
        EXPECT_TRUE(layer.init(44100, 64, 0));
        EXPECT_TRUE(silent.init(44100, 64, 0));
    }
    silentsoundlayerclass silent;
};

struct hostilecase {
    hostilekind kind;
    uint64_t size;
    // The error each call gives in the OpenAL backend: loadsong, streamopenfile, sampleload.
    int song, stream, sample;
    // Whether the silent backend refuses them all alike (it never decodes, so it takes a stream
    // or sample it can open).
    bool silentalike;
};

TEST_F(HostileSoundFiles, AreRefusedAtOnceAndReadNoFurtherThanTheirHead) {
    const hostilecase cases[] = {
        {hostilekind::fifo, 0, soundfileerror, soundfileerror, soundfileerror, true},
        {hostilekind::devzero, 0, soundfileerror, soundfileerror, soundfileerror, true},
        {hostilekind::devurandom, 0, soundfileerror, soundfileerror, soundfileerror, true},
        {hostilekind::folder, 0, soundfileerror, soundfileerror, soundfileerror, true},
        {hostilekind::sparse, uint64_t(20) << 30, soundfileerror, soundfileerror, soundfileerror, true},
        // Within every kind's size: the head shows it is neither module nor sound.
        {hostilekind::sparse, uint64_t(60) << 20, soundfileformat, soundfileformat, soundfileformat, false},
    };
    for (const hostilecase& c : cases) {
        puthostile("song.xm", c.kind, c.size);
        for (soundlayerclass* backend :
             {static_cast<soundlayerclass*>(&layer), static_cast<soundlayerclass*>(&silent)}) {
            const bool openal = backend == &layer;
            if (!openal && !c.silentalike)
                continue;
            const uint64_t before = readbytes();
            int errors[3] = {};
            ASSERT_TRUE(endsby([&] {
                EXPECT_EQ(backend->loadsong("song.xm"), nullptr);
                errors[0] = backend->geterror();
                EXPECT_EQ(backend->streamopenfile("song.xm", loopoff, 0), nullptr);
                errors[1] = backend->geterror();
                EXPECT_EQ(backend->sampleload(-1, "song.xm", placedmode, 0), nullptr);
                errors[2] = backend->geterror();
            })) << "a backend still waits on kind "
                << int(c.kind);
            EXPECT_LT(readbytes() - before, uint64_t(1) << 20) << int(c.kind) << " was read on";
            EXPECT_EQ(errors[0], c.song) << int(c.kind) << (openal ? " OpenAL" : " silent");
            EXPECT_EQ(errors[1], c.stream) << int(c.kind) << (openal ? " OpenAL" : " silent");
            EXPECT_EQ(errors[2], c.sample) << int(c.kind) << (openal ? " OpenAL" : " silent");
        }
        std::filesystem::remove("song.xm");
    }
}

// The music folder's FIFO is a song like any other that cannot be loaded: the box names the
// error, and the next song plays.
TEST_F(HostileSoundFiles, AFifoInTheMusicFolderGivesTheBoxAndTheNextSongPlays) {
    std::filesystem::create_directories("music");
    std::filesystem::copy_file(std::filesystem::path(CORVANE_BINARY_DIR) / "game" / "music" / "corvane.mod",
                               "music/b.mod");
    puthostile("music/a.mod", hostilekind::fifo);
    std::vector<std::string> boxes;
    class nomessages final : public messagesinkclass {
      public:
        void addmessage(int, const char*, double) override {}
        void update(unsigned) override {}
    } messages;
    musicclass music(layer, messages, [&](const char* text, const char* caption, uint32_t) {
        boxes.push_back(std::string(caption) + ": " + text);
        return idok;
    });
    ASSERT_TRUE(endsby([&] { music.changesong(true); })) << "the song waits on the FIFO";
    EXPECT_EQ(boxes, std::vector<std::string>{"Loading a mod: Error loading file"});
    music.changesong(true);
    EXPECT_TRUE(music.ismodule);
}

} // namespace
