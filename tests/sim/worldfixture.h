/*
 * Gives each test a fresh world whose collaborators write short words into one shared log, so
 * calls to different objects can be compared as a single sequence. Message texts, opened menu
 * modes and the number of dock sounds are kept in separate fields and stay out of that log. Tests
 * reach the ships through player() and spawn() and clear the log themselves before the step they
 * study.
 */
#pragma once
// A world built with recording collaborators, so tests see what the world step tells the sound,
// the message list and the dock menu, and in which order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "client/sim/calc.h"
#include "client/sim/ship.h"

struct recordedmessage {
    int duration;
    // A string of its own, so the text can still be read after the caller's buffer is gone.
    std::string text;
    double xoffset;
};

class recordingmessagesclass final : public messagesinkclass {
  public:
    void addmessage(int duration, const char* text, double xoffset) override {
        added.push_back({duration, text, xoffset});
    }
    void update(unsigned) override { calls.push_back("messages"); }

    std::vector<recordedmessage> added;
    std::vector<std::string>& calls;
    explicit recordingmessagesclass(std::vector<std::string>& log) : calls(log) {}
};

class recordingdockmenuclass final : public dockmenuhookclass {
  public:
    explicit recordingdockmenuclass(std::vector<std::string>& log) : calls(log) {}
    void openmenu(int mode) override { opened.push_back(mode); }
    void update(unsigned) override { calls.push_back("dockmenu"); }

    std::vector<int> opened;
    std::vector<std::string>& calls;
};

class recordingsoundclass final : public silentsoundeventsclass {
  public:
    explicit recordingsoundclass(std::vector<std::string>& log) : calls(log) {}
    void updateenginesound(shipclass& s) override { calls.push_back("engine " + who(s)); }
    void placeshipsounds(shipclass& s) override { calls.push_back("place " + who(s)); }
    void restartengine(shipclass& s, unsigned) override { calls.push_back("restart " + who(s)); }
    void playdock(const movementclass&) override { ++docksounds; }
    void updatelistener(const movementclass&) override { calls.push_back("listener"); }
    void commit() override { calls.push_back("commit"); }

    int docksounds = 0;
    std::vector<std::string>& calls;

  private:
    // Computer ships all log as "other", so the log cannot tell two of them apart.
    static std::string who(const shipclass& s) { return s.local ? "player" : "other"; }
};

class World : public ::testing::Test {
  protected:
    // The members, the world among them, are already built when this body runs, so the seed
    // applies to what the test does afterwards.
    World() { std::srand(1); }

    shipclass& player() { return *world.player; }
    shipclass& spawn() {
        world.spawnship();
        // The new ship is the last in the list. The reference is good until a step removes that
        // ship.
        return world.others[world.others.size() - 1];
    }

    // Declared first because the collaborators keep references to it, and the world comes last
    // because it uses them; destruction runs the other way round.
    std::vector<std::string> calls;
    recordingsoundclass sound{calls};
    recordingmessagesclass messages{calls};
    recordingdockmenuclass dockmenu{calls};
    calcclass world{sound, messages, dockmenu};
};
