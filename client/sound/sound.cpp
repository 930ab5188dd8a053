// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sound/sound.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "client/sim/explosion.h"
#include "client/sim/projectile.h"
#include "client/sim/ship.h"
#include "client/sound/music.h"
#include "common/random.h"
#include "platform/directory.h"
#include "platform/messagebox.h"

namespace {
// The constructor tests with less-than on floats, so a layer that reports exactly 3.3f passes.
constexpr float lowestversion = 3.3f;
// Only the pitch a loop starts with; updateenginesound replaces it from the engine level.
constexpr int enginefrequency = 100;
constexpr int playervolume = 90;
constexpr int othervolume = 150;

// Fills three floats each in p and v. z goes into both, so callers passing 0 keep the sound in the
// plane with no velocity out of it.
void placement(const movementclass& m, float z, float* p, float* v) {
    p[0] = static_cast<float>(m.x);
    p[1] = static_cast<float>(m.y);
    p[2] = z;
    v[0] = static_cast<float>(m.vx);
    v[1] = static_cast<float>(m.vy);
    v[2] = z;
}
} // namespace

messageboxfunction platformmessagebox() {
    return [](const char* text, const char* caption, uint32_t style) {
        return messagebox(0, text, caption, style);
    };
}

// If end returns, the constructor leaves early with the sample handles still null and impacts
// empty, and the music is not started.
soundclass::soundclass(soundlayerclass& layer_, messageboxfunction box, musicclass* music,
                       endprogramfunction end)
    : layer(layer_) {
    if (layer.getversion() < lowestversion) {
        box("Error : You are using the wrong DLL version", nullptr, mbtopmost | mbtaskmodal);
        end(1);
        return;
    }
    layer.setbuffersize(50);
    layer.setminhardwarechannels(64);
    if (!layer.init(soundmixrate, 64, 0)) {
        // The error is read before setoutput and the second init, either of which could replace
        // it.
        const std::string text = std::string("Sound Startup Failed, Due to:") +
                                 sounderrortext(layer.geterror()) + "\nContune Without Sound?";
        // Only idno ends the program; any other answer goes on with no output.
        if (box(text.c_str(), nullptr, mbtopmost | mbtaskmodal | mbyesno) == idno) {
            end(1);
            return;
        }
        layer.setoutput(nooutput);
        layer.init(soundmixrate, 64, 0);
    }
    engine = layer.sampleload(-1, "sound/engine0.wav", placedmode, 0);
    projectile = layer.sampleload(-1, "sound/weapion0.wav", placedmode, 0);
    fire = layer.sampleload(-1, "sound/weapion1.wav", placedmode, 0);
    shield = layer.sampleload(-1, "sound/sheald0.wav", placedmode, 0);
    explosion = layer.sampleload(-1, "sound/explosion0.wav", placedmode, 0);
    dock = layer.sampleload(-1, "sound/dock0.wav", placedmode, 0);
    // Counted by the names found, loaded by number.
    int count = 0;
    for (const directoryentry& entry : finddirectoryentries("sound/impact*.wav"))
        if (entry.name.empty() || entry.name[0] != '.')
            ++count;
    // Three names found give count 3 and load numbers 0, 1 and 2. A failed load still takes its
    // place in impacts, so the index stays the file's number and the size playhit draws from does
    // not depend on which loads worked.
    for (int i = 0; i < count; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "sound/impact%i.wav", i);
        impacts.push_back(layer.sampleload(-1, file, placedmode, 0));
        layer.samplesetminmaxdistance(impacts.back(), 4, 100000);
    }
    // The projectile, fire and dock samples are given no distances here and keep the layer's own.
    layer.samplesetminmaxdistance(engine, 5, 100000);
    layer.samplesetminmaxdistance(explosion, 7, 100000);
    layer.samplesetminmaxdistance(shield, 4, 100000);
    layer.listenersetdopplerfactor(7.0f);
    if (music)
        music->changesong(true);
}

// Starts without a position; placeshipsounds supplies it through the channel kept in the ship.
void soundclass::startengine(shipclass& ship) {
    ship.enginechannel =
        layer.playsound3dattrib(anychannel, engine, enginefrequency, 128, unpanned, nullptr, nullptr);
    layer.setloopmode(ship.enginechannel, loopnormal);
    if (ship.local) {
        layer.setvolume(ship.enginechannel, playervolume);
        layer.setreserved(ship.enginechannel, true);
    } else {
        layer.setvolume(ship.enginechannel, othervolume);
    }
}

// Leaves the volume at 128 and the pitch at enginefrequency; a caller that wants another volume
// sets it afterwards, as restartengine does.
void soundclass::restartloop(shipclass& ship) {
    ship.enginechannel =
        layer.playsound3dattrib(anychannel, engine, enginefrequency, 128, unpanned, nullptr, nullptr);
    layer.setloopmode(ship.enginechannel, loopnormal);
}

void soundclass::updateenginesound(shipclass& ship) {
    const double e = ship.controller->enginelevel();
    // Reversing is ten times as steep.
    const double f = e > 0 ? e * 0.01 * 22000 + 0.1 : -e * 0.1 * 22000 + 0.1;
    layer.setfrequency(ship.enginechannel, static_cast<int>(f));
    // The loop stops below 0.01 but restarts only above 0.02, so a level hovering near one limit
    // does not switch it on and off at each call.
    if (std::fabs(e) < 0.01)
        layer.stopsound(ship.enginechannel);
    // The restarted loop keeps the volume 128 it starts with.
    if (!layer.isplaying(ship.enginechannel) && std::fabs(e) > 0.02)
        restartloop(ship);
}

void soundclass::placeshipsounds(shipclass& ship) {
    float p[3], v[3];
    placement(*ship.movement, 0, p, v);
    layer.set3dattributes(ship.enginechannel, p, v);
    // The ship keeps only its latest effect's channel, so an earlier shot or hit still sounding is
    // no longer moved from here.
    layer.set3dattributes(ship.effectchannel, p, v);
}

void soundclass::restartengine(shipclass& ship, unsigned dt) {
    const double e = ship.controller->enginelevel();
    if (!layer.isplaying(ship.enginechannel) && ship.enginerestart == 0 && std::fabs(e) > 0.025)
        ship.enginerestart = 1000;
    // The call that arms the wait also counts down. With dt 16, the 62nd call leaves 1000 - 992 =
    // 8, which is under 10, so the loop restarts then.
    if (ship.enginerestart > 0) {
        ship.enginerestart -= static_cast<int32_t>(dt);
        if (ship.enginerestart < 10) {
            ship.enginerestart = 0;
            restartloop(ship);
            layer.setvolume(ship.enginechannel, ship.local ? playervolume : othervolume);
        }
    }
}

void soundclass::stopshipsound(shipclass& ship) {
    layer.stopsound(ship.enginechannel);
}

void soundclass::playfire(shipclass& ship) {
    ship.effectchannel =
        layer.playsound3dattrib(anychannel, fire, ownfrequency, 128, unpanned, nullptr, nullptr);
}

// From 25 up the shield sounds at twice the pressure: 25 gives volume 50, 100 gives 200. Between 5
// and 25 a random impact plays, and at 5 or less nothing does. The random number is drawn only in
// the middle case with impacts present, so changing these limits changes the sequence of draws.
void soundclass::playhit(shipclass& ship, double shieldpsi) {
    if (shieldpsi >= 25) {
        const int volume = static_cast<int>(shieldpsi * 2);
        ship.effectchannel =
            layer.playsound3dattrib(anychannel, shield, ownfrequency, volume, unpanned, nullptr, nullptr);
    } else if (shieldpsi > 5 && !impacts.empty()) {
        const int pick = random(static_cast<int>(impacts.size()));
        ship.effectchannel = layer.playsound3dattrib(anychannel, impacts[static_cast<size_t>(pick)], 50000,
                                                     256, unpanned, nullptr, nullptr);
    }
}

void soundclass::playdock(const movementclass& pair) {
    // One unit above the plane, and so the velocity's third part too.
    float p[3], v[3];
    placement(pair, 1, p, v);
    // The channel is not kept, so the sound stays as it was placed at the start.
    layer.playsound3dattrib(anychannel, dock, ownfrequency, 256, unpanned, p, v);
}

void soundclass::playexplosion(explosioneffectclass& effect) {
    float p[3], v[3];
    placement(effect.movement, 0, p, v);
    // Placed once where the effect is now, with no velocity handed over.
    effect.channel = layer.playsound3dattrib(anychannel, explosion, ownfrequency, 255, unpanned, p, nullptr);
}

// Loops until stopprojectilesound; moveprojectilesound gives it its first position.
void soundclass::startprojectilesound(projectileclass& p) {
    p.soundchannel = layer.playsound3dattrib(anychannel, projectile, 70000, 128, unpanned, nullptr, nullptr);
    layer.setloopmode(p.soundchannel, loopnormal);
}

void soundclass::moveprojectilesound(projectileclass& p) {
    float pos[3], v[3];
    placement(*p.movement, 0, pos, v);
    layer.set3dattributes(p.soundchannel, pos, v);
}

void soundclass::stopprojectilesound(projectileclass& p) {
    layer.stopsound(p.soundchannel);
}

void soundclass::updatelistener(const movementclass& player) {
    float p[3], v[3];
    placement(player, 0, p, v);
    // The two directions are fixed, facing along z with y up, so the player's heading never turns
    // the sounds around the listener.
    layer.listenersetattributes(p, v, 0, 0, 1, 0, 1, 0);
}

void soundclass::commit() {
    // With the silent layer this is also the step that ends sounds played without looping.
    layer.update3d();
}
