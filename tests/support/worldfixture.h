// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A world built with recording collaborators, so tests see what the world step tells the sound,
// the message list and the dock menu, and in which order: each recorder keeps what concerns it
// and, given a log, writes the step's calls into it as they come.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/sim/calc.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/shealddisplay.h"
#include "client/sim/ship.h"
#include "client/sim/target.h"
#include "client/sim/worldhooks.h"
#include "common/random.h"

// Appends one call to a log, when there is one.
class calllogclass {
  public:
    explicit calllogclass(std::vector<std::string>* log) : log(log) {}

  protected:
    void logcall(const std::string& call) {
        if (log)
            log->push_back(call);
    }

  private:
    std::vector<std::string>* log;
};

struct recordedmessage {
    int duration;
    std::string text;
    double xoffset;
};

class recordingmessagesclass final : public messagesinkclass, calllogclass {
  public:
    explicit recordingmessagesclass(std::vector<std::string>* log = nullptr) : calllogclass(log) {}
    void addmessage(int duration, const char* text, double xoffset) override {
        added.push_back({duration, text, xoffset});
    }
    void update(unsigned) override { logcall("messages"); }

    std::vector<recordedmessage> added;
};

class recordingdockmenuclass final : public dockmenuhookclass, calllogclass {
  public:
    explicit recordingdockmenuclass(std::vector<std::string>* log = nullptr) : calllogclass(log) {}
    void openmenu(int mode) override { opened.push_back(mode); }
    void update(unsigned) override { logcall("dockmenu"); }

    std::vector<int> opened;
};

class recordingsoundclass final : public silentsoundeventsclass, calllogclass {
  public:
    explicit recordingsoundclass(std::vector<std::string>* log = nullptr) : calllogclass(log) {}
    void updateenginesound(shipclass& s) override { logcall("engine " + who(s)); }
    void placeshipsounds(shipclass& s) override { logcall("place " + who(s)); }
    void restartengine(shipclass& s, unsigned) override { logcall("restart " + who(s)); }
    void playfire(shipclass& ship) override { fired.push_back(&ship); }
    void playhit(shipclass& ship, double shieldpsi) override { hits.push_back({&ship, shieldpsi}); }
    void playdock(const movementclass&) override { ++docksounds; }
    void startprojectilesound(projectileclass&) override { ++flying; }
    void stopprojectilesound(projectileclass&) override { --flying; }
    void updatelistener(const movementclass&) override { logcall("listener"); }
    void commit() override { logcall("commit"); }

    struct hitsound {
        shipclass* ship;
        double shieldpsi;
    };
    std::vector<shipclass*> fired;
    std::vector<hitsound> hits;
    int flying = 0; // projectile hums started and not yet stopped
    int docksounds = 0;

  private:
    static std::string who(const shipclass& s) { return s.local ? "player" : "other"; }
};

class World : public ::testing::Test {
  protected:
    // The generator is never seeded by the game; each test starts it where the game does.
    World() { randomsource.reseed(1); }

    shipclass& player() { return *world.playership(); }
    shipclass& spawn() {
        world.spawnship();
        return world.others[world.others.size() - 1];
    }
    std::vector<std::unique_ptr<projectileclass>>& shots() { return world.projectiles->list; }
    void run(unsigned steps, unsigned dt) {
        for (unsigned i = 0; i < steps; ++i)
            world.update(dt);
    }

    std::vector<std::string> calls;
    recordingsoundclass sound{&calls};
    recordingmessagesclass messages{&calls};
    recordingdockmenuclass dockmenu{&calls};
    calcclass world{sound, messages, dockmenu};
};
