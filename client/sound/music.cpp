// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sound/music.h"

#include "platform/directory.h"
#include "platform/messagebox.h"

// Collects the files of a music folder and plays them one at a time through the sound layer. The
// constructor scans the folder once; each song change then ends the current song, opens the next
// as a module or else as a stream, and sets the volume again. Which of the two is playing decides
// the calls that stop it and set its volume.
musicclass::musicclass(soundlayerclass& layer_, messagesinkclass& messages_, messageboxfunction box_,
                       const std::string& folder)
    : layer(layer_), messages(messages_), box(std::move(box_)) {
    folderset visited;
    uint64_t device = 0, inode = 0;
    // The top folder counts as visited too, so a link back to it is not scanned a second time.
    if (folderidentity(folder, device, inode))
        visited.insert({device, inode});
    scan(folder, 0, visited);
    current = -1;
    musicvolume = 80;
}

void musicclass::scan(const std::string& folder, int depth, folderset& visited) {
    for (const directoryentry& entry : finddirectoryentries(folder + "*.*")) {
        if (entry.name.empty() || entry.name[0] == '.')
            continue;
        // A folder met again through a link is passed over, so a link to a folder above ends.
        if (entry.isdirectory) {
            // The depth is tested first, so a folder passed over as too deep is not marked and can
            // still be scanned by a shorter way.
            if (depth < maxfolderdepth && visited.insert({entry.device, entry.inode}).second)
                scan(folder + entry.name + "/", depth + 1, visited);
        } else
            songs.push_back({folder + entry.name});
    }
}

void musicclass::changesong(bool next) {
    const int count = static_cast<int>(songs.size());
    if (count == 0)
        return;
    if (next) {
        current += 1;
        if (current == count)
            current = 0;
    } else {
        // With 3 songs, going back from index 0 or from -1 gives 3 and then 2, the last song.
        if (current <= 0)
            current = count;
        current -= 1;
    }
    // At the first call there is no stream yet, and the calls fail harmlessly.
    if (ismodule) {
        layer.freesong(song);
    } else {
        layer.streamstop(stream);
        layer.streamclose(stream);
        stream = nullptr;
    }
    const std::string& path = songs[static_cast<size_t>(current)].path;
    song = layer.loadsong(path.c_str());
    if (!song)
        stream = layer.streamopenfile(path.c_str(),
                                      unplacedmode | monomode | eightbitsmode | loopnormal | loopoff, 0);
    if (!song && !stream)
        box(sounderrortext(layer.geterror()), "Loading a mod", mbiconerror | mbtopmost | mbtaskmodal);
    else
        messages.addmessage(4000, path.c_str(), -0.25);
    if (song) {
        ismodule = true;
        layer.playsong(song);
    } else {
        ismodule = false;
        streamchannel = layer.streamplay(anychannel, stream);
        layer.setpan(streamchannel, unpanned);
    }
    // A newly started stream or module does not carry over the volume of the one before it.
    applyvolume();
}

void musicclass::applyvolume() {
    if (ismodule)
        layer.setmastervolume(song, musicvolume);
    else
        layer.setvolume(streamchannel, musicvolume);
}

void musicclass::changevolume(bool up) {
    musicvolume += up ? 10 : -10;
    applyvolume();
}
