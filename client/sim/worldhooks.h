// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seams through which the world reaches what it does not own: the sound of its events, the
// player's message list and the dock menu. Each has a real "nothing" twin, used wherever the world
// runs without that collaborator (the runner, the tests, a machine without sound). A stage watch,
// for whoever wants to know where a step's time goes, is optional.

class shipclass;
class projectileclass;
class explosioneffectclass;
class movementclass;

// Sound of the world's events, placed in 3-D around the player's ship.
class soundeventsclass {
  public:
    virtual ~soundeventsclass() = default;
    // The ship's engine loop, once its movement exists.
    virtual void startengine(shipclass& ship) = 0;
    // Engine pitch from controller->enginelevel(); stops the loop near zero thrust, restarts it above.
    virtual void updateenginesound(shipclass& ship) = 0;
    // The engine and effect channels follow the ship's moved position and velocity.
    virtual void placeshipsounds(shipclass& ship) = 0;
    // The delayed restart of a stopped engine loop, counting down ship.enginerestart by dt.
    virtual void restartengine(shipclass& ship, unsigned dt) = 0;
    // The ship is being freed: its engine loop ends, its last effect plays out.
    virtual void stopshipsound(shipclass& ship) = 0;
    virtual void playfire(shipclass& ship) = 0;
    // The shield or hull impact sound of a hit, by the shields' pressure at the hit.
    virtual void playhit(shipclass& ship, double shieldpsi) = 0;
    // Docking or undocking, at the docked pair's position and velocity, one unit above the plane.
    virtual void playdock(const movementclass& pair) = 0;
    virtual void playexplosion(explosioneffectclass& effect) = 0;
    virtual void startprojectilesound(projectileclass& p) = 0;
    virtual void moveprojectilesound(projectileclass& p) = 0;
    virtual void stopprojectilesound(projectileclass& p) = 0;
    // The listener sits on the player's ship.
    virtual void updatelistener(const movementclass& player) = 0;
    // End of the world step: every placement of the step takes effect.
    virtual void commit() = 0;
};

// Plays nothing; test doubles derive from it and listen to the events they care about.
class silentsoundeventsclass : public soundeventsclass {
  public:
    void startengine(shipclass&) override {}
    void updateenginesound(shipclass&) override {}
    void placeshipsounds(shipclass&) override {}
    void restartengine(shipclass&, unsigned) override {}
    void stopshipsound(shipclass&) override {}
    void playfire(shipclass&) override {}
    void playhit(shipclass&, double) override {}
    void playdock(const movementclass&) override {}
    void playexplosion(explosioneffectclass&) override {}
    void startprojectilesound(projectileclass&) override {}
    void moveprojectilesound(projectileclass&) override {}
    void stopprojectilesound(projectileclass&) override {}
    void updatelistener(const movementclass&) override {}
    void commit() override {}
};

// The player's message list as the world sees it.
class messagesinkclass {
  public:
    virtual ~messagesinkclass() = default;
    // duration in ms; xoffset is added to the standard text position.
    virtual void addmessage(int duration, const char* text, double xoffset) = 0;
    virtual void update(unsigned dt) = 0;
};

class nomessagesclass final : public messagesinkclass {
  public:
    void addmessage(int, const char*, double) override {}
    void update(unsigned) override {}
};

// The dock menu as the world sees it.
class dockmenuhookclass {
  public:
    virtual ~dockmenuhookclass() = default;
    // Landing opens mode 0.
    virtual void openmenu(int mode) = 0;
    // Once a world step while the menu has the keys (inputmode 1).
    virtual void update(unsigned dt) = 0;
};

class nodockmenuclass final : public dockmenuhookclass {
  public:
    void openmenu(int) override {}
    void update(unsigned) override {}
};

// The stages of a world step, in order: the ships' steps (the player's and the others'), the
// shots' step, the hit pass, and everything after it.
enum class stepstage { ships, shots, hits, rest };

// Told as each stage of a world step ends.
class stagewatchclass {
  public:
    virtual ~stagewatchclass() = default;
    virtual void stagedone(stepstage stage) = 0;
};
