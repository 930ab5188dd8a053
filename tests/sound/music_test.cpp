// SPDX-License-Identifier: GPL-3.0-or-later
// Songs: the scan of the music folder, changing songs forwards and back, modules before streams,
// the box for a file that is neither, the song message, and the volume handed on.
#include "client/sound/music.h"

#include "platform/messagebox.h"
#include "tests/sound/recordinglayer.h"
#include <algorithm>
#include <filesystem>

namespace {

// Enough of a ProTracker module for the silent layer to take it as one.
std::string modulebytes() {
    // The tag sits at offset 1080, after the title, the sample table and the order list, so 1084
    // bytes is the shortest file that holds it whole.
    std::string bytes(1084, '\0');
    bytes.replace(1080, 4, "M.K.");
    return bytes;
}

struct recordedmessage {
    int duration;
    // Keeps a copy of the text, because the pointer handed to addmessage need not outlive the
    // call.
    std::string text;
    double xoffset;
};

class listmessagesclass final : public messagesinkclass {
  public:
    void addmessage(int duration, const char* text, double xoffset) override {
        added.push_back({duration, text, xoffset});
    }
    void update(unsigned) override {}
    std::vector<recordedmessage> added;
};

// The fixture for the song tests: each test lays out its music folder first and then calls scan(),
// which builds the music class and so reads the folder. Messages and error boxes are collected in
// lists, and the calls to the layer are compared as text.
class MusicSongs : public datafoldertest {
  protected:
    MusicSongs() { layer.init(44100, 64, 0); }
    std::unique_ptr<musicclass> scan() {
        auto m = std::make_unique<musicclass>(layer, messages,
                                              [this](const char* text, const char* caption, uint32_t style) {
                                                  boxes.push_back(std::string(caption) + ": " + text);
                                                  EXPECT_EQ(style, mbiconerror | mbtopmost | mbtaskmodal);
                                                  return idok;
                                              });
        // Leaves out whatever the construction recorded, so the first line belongs to the first
        // change of song.
        layer.calls.clear();
        return m;
    }
    std::vector<std::string> paths(const musicclass& m) {
        std::vector<std::string> out;
        for (const musicnameclass& s : m.songs)
            out.push_back(s.path);
        return out;
    }

    recordinglayerclass layer;
    listmessagesclass messages;
    std::vector<std::string> boxes;
};

TEST_F(MusicSongs, TheScanTakesEveryFileWithSubfoldersWhereTheyAreMet) {
    put("music/a.ogg");
    put("music/b/inner.mod", modulebytes());
    put("music/b/deeper/x.txt");
    put("music/c.xm");
    put("music/.hidden");
    auto music = scan();
    // Names are taken in sorted order and a folder's files stand where the folder itself sorts, so
    // b comes between a.ogg and c.xm. The .txt file is listed, the file with a leading dot is not.
    const std::vector<std::string> expected = {"music/a.ogg", "music/b/deeper/x.txt", "music/b/inner.mod",
                                               "music/c.xm"};
    EXPECT_EQ(paths(*music), expected);
    // No song is chosen by the scan; the first change forwards goes from -1 to 0.
    EXPECT_EQ(music->current, -1);
    EXPECT_EQ(music->musicvolume, 80);
}

TEST_F(MusicSongs, TheScanVisitsEachFolderOnceAndNoDeeperThanItsBound) {
    put("music/a.ogg");
    put("music/sub/s.ogg");
    // A link's target is relative to the folder holding the link, so both of these lead back to
    // music itself, as does up inside sub. Following them would never end.
    std::filesystem::create_directory_symlink(".", "music/aloop");
    std::filesystem::create_directory_symlink(".", "music/bloop");
    std::filesystem::create_directory_symlink("..", "music/sub/up");
    // A second name for sub that sorts after it, so s.ogg must appear once, under sub.
    std::filesystem::create_directory_symlink("sub", "music/zsame");
    std::string deep = "music";
    // Builds a chain of folders one level deeper than the bound, with a file at each level; the
    // expected list leaves out the file of the last level.
    for (int level = 1; level <= musicclass::maxfolderdepth + 1; ++level) {
        deep += "/d" + std::to_string(level);
        put(deep + "/at" + std::to_string(level) + ".ogg");
    }
    const std::vector<std::string> found = paths(*scan());
    std::vector<std::string> expected = {"music/a.ogg"};
    deep = "music";
    for (int level = 1; level <= musicclass::maxfolderdepth; ++level) {
        deep += "/d" + std::to_string(level);
        expected.push_back(deep + "/at" + std::to_string(level) + ".ogg");
    }
    // Sorts the chain and leaves music/a.ogg in front. The file in sub is added afterwards, as sub
    // sorts after d1.
    std::sort(expected.begin() + 1, expected.end());
    expected.push_back("music/sub/s.ogg");
    EXPECT_EQ(found, expected) << "links back up are passed over, a second name of a folder too";
}

TEST_F(MusicSongs, NextGoesABCAAndPreviousFromAGoesToC) {
    put("music/a.ogg");
    put("music/b.ogg");
    put("music/c.ogg");
    auto music = scan();
    std::vector<std::string> shown;
    music->changesong(true);
    // After a, three steps forward give b, c and a again; the two steps back then give c, by
    // wrapping, and b.
    for (int i = 0; i < 3; ++i)
        music->nextsong();
    music->previoussong();
    music->previoussong();
    for (const recordedmessage& m : messages.added)
        shown.push_back(m.text);
    const std::vector<std::string> expected = {"music/a.ogg", "music/b.ogg", "music/c.ogg",
                                               "music/a.ogg", "music/c.ogg", "music/b.ogg"};
    EXPECT_EQ(shown, expected);
    // Each change shows its song's path for 4000 at an offset of -0.25, whichever way the change
    // went.
    for (const recordedmessage& m : messages.added) {
        EXPECT_EQ(m.duration, 4000);
        EXPECT_EQ(m.xoffset, -0.25);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MusicSongs, AModuleIsTriedFirstThenAStreamAndEachIsStoppedAsTheNextStarts) {
    put("music/a.mod", modulebytes());
    put("music/b.ogg");
    auto music = scan();
    music->changesong(true);
    // The stream is stopped and closed even when there is none, hence the two null lines. A module
    // that loads is played at once, with its volume set through the master volume and no stream
    // opened.
    const std::vector<std::string> first = {"streamstop null", "streamclose null",
                                            "loadsong music/a.mod -> ok", "playsong music/a.mod",
                                            "mastervolume music/a.mod 80"};
    EXPECT_EQ(layer.calls, first);
    EXPECT_TRUE(music->ismodule);
    layer.calls.clear();
    music->changesong(true);
    // The channel is known only after the change, so it is read before the expected lines are put
    // together.
    const std::string channel = std::to_string(music->streamchannel);
    // The module is freed before anything new is loaded. The .ogg is still offered to loadsong
    // first, and the stream is opened only when that gives null.
    const std::vector<std::string> second = {
        "freesong music/a.mod",      "loadsong music/b.ogg -> null", "streamopen music/b.ogg 8235 -> ok",
        "streamplay -1 music/b.ogg", "setpan " + channel + " -1",    "setvolume " + channel + " 80"};
    EXPECT_EQ(layer.calls, second);
    EXPECT_FALSE(music->ismodule);
    layer.calls.clear();
    // The third change wraps round to the module, so the running stream has to be stopped and
    // closed first, in that order.
    music->changesong(true);
    EXPECT_EQ(layer.calls.at(0), "streamstop music/b.ogg");
    EXPECT_EQ(layer.calls.at(1), "streamclose music/b.ogg");
    EXPECT_EQ(music->stream, nullptr);
}

TEST_F(MusicSongs, AFileThatIsNeitherGivesTheBoxAndNoMessageAndTheNextChangeGoesOn) {
    put("music/a.ogg");
    auto music = scan();
    std::filesystem::remove("music/a.ogg"); // found by the scan, gone when played
    music->changesong(true);
    // Neither loader could open the file, so the player gets the box and no message naming a song
    // that does not play.
    EXPECT_EQ(boxes, std::vector<std::string>{"Loading a mod: File not found"});
    EXPECT_TRUE(messages.added.empty());
    put("music/a.ogg");
    // With a single song the change forwards comes back to the same one, which now loads: still
    // one box, and the first message.
    music->changesong(true);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(messages.added.size(), 1u);
}

TEST_F(MusicSongs, VolumeStepsByTenWithoutALimit) {
    put("music/a.ogg");
    auto music = scan();
    music->changesong(true);
    // Nine steps up give 80 + 90 = 170, and the 18 steps down give 170 - 180 = -10. The layer gets
    // both values as they are, without clamping.
    for (int i = 0; i < 9; ++i)
        music->changevolume(10);
    EXPECT_EQ(music->musicvolume, 170);
    EXPECT_EQ(layer.calls.back(), "setvolume " + std::to_string(music->streamchannel) + " 170");
    for (int i = 0; i < 18; ++i)
        music->changevolume(-10);
    EXPECT_EQ(music->musicvolume, -10);
    EXPECT_EQ(layer.calls.back(), "setvolume " + std::to_string(music->streamchannel) + " -10");
}

TEST_F(MusicSongs, AnEmptyFolderPlaysNothingAndReadsPastNothing) {
    std::filesystem::create_directories("music");
    auto music = scan();
    music->changesong(true);
    // Both directions are tried, since wrapping round a list of no songs must not produce an
    // index; current has to stay at -1.
    music->changesong(false);
    music->changevolume(true);
    EXPECT_EQ(music->current, -1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(messages.added.empty());
}

} // namespace
