#pragma once
// A world with collaborators that remember what the world told them: the messages it showed and
// the hit and shot sounds it asked for.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/sim/calc.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/shealddisplay.h"
#include "client/sim/target.h"
#include "client/sim/worldhooks.h"

struct shownmessage {
    int duration;
    std::string text;
    double xoffset;
};

class recordingmessagesclass final : public messagesinkclass {
  public:
    void addmessage(int duration, const char* text, double xoffset) override {
        shown.push_back({duration, text, xoffset});
    }
    void update(unsigned) override {}
    std::vector<shownmessage> shown;
};

class recordingsoundclass final : public silentsoundeventsclass {
  public:
    void playfire(shipclass& ship) override { fired.push_back(&ship); }
    void playhit(shipclass& ship, double shieldpsi) override { hits.push_back({&ship, shieldpsi}); }
    void startprojectilesound(projectileclass&) override { ++flying; }
    void stopprojectilesound(projectileclass&) override { --flying; }

    struct hitsound {
        shipclass* ship;
        double shieldpsi;
    };
    std::vector<shipclass*> fired;
    std::vector<hitsound> hits;
    int flying = 0; // projectile hums started and not yet stopped
};

class World : public ::testing::Test {
  protected:
    // The generator is never seeded by the game; each test starts it where the game does.
    World() { std::srand(1); }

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

    recordingsoundclass sound;
    recordingmessagesclass messages;
    nodockmenuclass dockmenu;
    calcclass world{sound, messages, dockmenu};
};
