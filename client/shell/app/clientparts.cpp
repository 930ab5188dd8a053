// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/app/clientparts.h"

#include "client/shell/game.h"
#include "platform/directory.h"

// Builds, joins and ends the game's sound and drawing objects. Messages that the music adds before
// the game exists wait in kept; join passes them to the game's route in order, and later ones go
// straight there.
void musicmessagesclass::addmessage(int duration, const char* text, double xoffset) {
    // Before the handover a null text is stored as an empty string, since std::string cannot be
    // built from null.
    if (target)
        target->addmessage(duration, text, xoffset);
    else
        kept.push_back({duration, text ? text : "", xoffset});
}

void musicmessagesclass::handover(messagesinkclass& sink) {
    target = &sink;
    for (const early& m : kept)
        sink.addmessage(m.duration, m.text.c_str(), m.xoffset);
    kept.clear();
}

clientsoundclass::clientsoundclass() {
    music = std::make_unique<musicclass>(layer, messages, platformmessagebox());
    voice = std::make_unique<voiceclass>(layer);
    sound = std::make_unique<soundclass>(layer, platformmessagebox(), music.get());
}

clientsoundclass::~clientsoundclass() {
    music.reset();
    voice.reset();
    sound.reset();
    layer.close();
}

void clientsoundclass::join(gameclass& game, messagesinkclass& route) {
    messages.handover(route);
    game.input.music = music.get();
    game.input.voice = voice.get();
}

// corvaneclient puts this count in the recording settings, so a replay with a different count is
// refused.
int impactsamplecount() {
    int count = 0;
    for (const directoryentry& entry : finddirectoryentries("sound/impact*.wav"))
        if (entry.name.empty() || entry.name[0] != '.')
            ++count;
    return count;
}

void texturefailureendclass::unabletoopen(const std::string& path) {
    if (sound)
        sound->layer.close();
    box.unabletoopen(path);
}

// Members are built in declared order: bank takes failure, overlay takes bank, display takes both
// bank and overlay.
clientdrawingclass::clientdrawingclass(gameclass& game, const char* fpstext, clientsoundclass* sound)
    : failure(sound), overlay(bank, game.world, game.menu, game.messages, game.console, fpstext),
      display(game.world, bank, overlay) {}
