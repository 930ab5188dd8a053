// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Background music: every file under a music folder, found once at construction (each subfolder's
// files where the subfolder was met), played one at a time until the player changes it. A file
// the layer loads as a tracker module plays as a module, anything else is opened as a stream;
// each song shows its path as a message when it starts. It takes the music keys.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/sim/worldhooks.h"
#include "client/sound/layer/soundlayer.h"
#include "client/sound/sound.h"
#include "common/keyreceivers.h"

struct musicnameclass {
    std::string path; // the folder prefix included, e.g. "music/" + subfolders + name
};

class musicclass final : public musickeysclass {
  public:
    // Folders below the music folder are scanned this deep (music/1/2/.../16/song.ogg); deeper
    // ones are passed over.
    static constexpr int maxfolderdepth = 16;

    // Scans folder (ending in '/'), each folder once however many links lead to it. Nothing
    // plays until the first changesong.
    musicclass(soundlayerclass& layer, messagesinkclass& messages, messageboxfunction box,
               const std::string& folder = "music/");

    // The next song (or the previous one): stops the current one and starts it. With no songs
    // found it does nothing.
    void changesong(bool next);
    // 10 louder or softer, handed to the layer without a limit.
    void changevolume(bool up);

    void nextsong() override { changesong(true); }
    void previoussong() override { changesong(false); }
    void changevolume(int step) override { changevolume(step > 0); }

    soundsong* song = nullptr;     // the module playing, when ismodule
    soundstream* stream = nullptr; // the stream playing, when not ismodule; null otherwise
    bool ismodule = false;
    int current = -1; // index into songs; -1 before the first song
    std::vector<musicnameclass> songs;
    int streamchannel = -1;
    int musicvolume = 80; // 0 to 255 is heard as such; the layer clamps what lies outside

  private:
    // Folders by device and inode.
    using folderset = std::set<std::pair<uint64_t, uint64_t>>;
    // folder is depth levels below the music folder; visited holds the folders met so far.
    void scan(const std::string& folder, int depth, folderset& visited);
    void applyvolume();

    soundlayerclass& layer;
    messagesinkclass& messages;
    messageboxfunction box;
};
