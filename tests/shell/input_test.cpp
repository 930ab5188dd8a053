// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "client/sim/calc.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/target.h"
#include "common/random.h"
#include "common/virtualkeys.h"

namespace {

// Drives inputclass over a small world with a scripted keyboard. In each step pollkeys turns the
// held keys into press events and repeat timers, then continuouscontrols applies held keys to
// thrust, turn, throttles and zoom. Key events reach the console in every input mode, the dock
// menu in mode 1, and the flight commands in mode 0. Tests read the outcome from the recorded keys
// and from the ship and world the input acts on.
struct recordingtarget final : keytargetclass {
    void presskey(int key) override { keys.push_back(key); }
    int count(int key) const {
        int n = 0;
        for (int k : keys)
            n += k == key;
        return n;
    }
    std::vector<int> keys;
};

// A world with the player's ship, its keyboard and its input, with every key event recorded as
// the console and the dock menu see it.
struct inputworld {
    inputworld() {
        // The random source is shared by the whole program, so it is restarted here to give each
        // world the same draws whatever ran before.
        randomsource.reseed(1);
        // The input keeps the addresses of this object's own members, so an inputworld has to stay
        // where it was built.
        input.console = &console;
        input.dockmenu = &dockmenu;
    }

    // One simulation step with exactly these keys held.
    void step(unsigned ms, const std::vector<int>& keys) {
        // Keys from the previous step are let go first, so a key named in two steps running counts
        // as held, not as pressed twice.
        keyboard.releaseall();
        for (int key : keys)
            keyboard.press(key);
        // The poll comes first: it updates keydown and raises the events, and the held-key
        // controls then run for the same span of time.
        input.pollkeys(ms);
        input.continuouscontrols(ms);
    }
    // A key pressed and released in two steps of 10 ms.
    void tap(int key) {
        step(10, {key});
        // Without this empty step a second tap would look like one long hold and raise no event
        // until the repeat time had passed.
        step(10, {});
    }
    shipclass& player() { return *world.playership(); }
    trustclass& controller() { return *player().controller; }

    silentsoundeventsclass sound;
    nomessagesclass messages;
    nodockmenuclass menuhook;
    // The world takes the three members above and the input takes the keyboard and the world, so
    // this order of declaration is also the order they must be built in.
    calcclass world{sound, messages, menuhook};
    scriptedkeyboardclass keyboard;
    inputclass input{keyboard, world};
    recordingtarget console;
    recordingtarget dockmenu;
};

// The world is a plain struct apart from the fixture, so a test that needs a fresh one for each
// row can also build it as a local.
struct Input : ::testing::Test, inputworld {};

TEST_F(Input, HeldKeyRepeatsAfter250msAndThenAlmostEvery250ms) {
    struct row {
        unsigned ms;
        int events; // events raised so far
        uint32_t timer;
    };
    // First seen in a 200 ms step: an event at once, timer 200; 400 is over 250: a second event and
    // the timer restarts at 1; 201 raises nothing.
    const std::vector<row> rows = {{200, 1, 200}, {200, 2, 1}, {200, 2, 201},
                                   {200, 3, 1},   {49, 3, 50}, {1, 3, 51}};
    // The rows follow on from each other. After 201 the next 200 ms make 401, which is over 250: a
    // third event, and the timer is back at 1. Steps of 49 and 1 ms then bring it to 50 and 51.
    for (const row& r : rows) {
        step(r.ms, {'X'});
        EXPECT_EQ(console.count('X'), r.events) << "after the step of " << r.ms;
        EXPECT_EQ(input.keytimer[int{'X'}], r.timer);
        EXPECT_EQ(input.keydown[int{'X'}], 1);
    }
    // Letting go sets the timer to 0, which is what makes the next press count as new.
    step(10, {});
    EXPECT_EQ(input.keytimer[int{'X'}], 0u);
    EXPECT_EQ(input.keydown[int{'X'}], 0);
    step(10, {'X'});
    EXPECT_EQ(console.count('X'), 4) << "a new press raises an event at once";
}

TEST_F(Input, KeysRaiseEventsInIncreasingOrderAndEveryKeyReachesTheConsole) {
    // Given out of order on purpose: the events must come by key code, 1, 16, 65, 254. The first
    // and last lie near the ends of the 0 to 255 range.
    step(10, {vkshift, 'A', 1, 0xFE});
    EXPECT_EQ(console.keys, (std::vector<int>{1, vkshift, 'A', 0xFE}));
}

TEST_F(Input, ArrowsThrustAndTurnWithUpOverDownLeftOverRightAndCtrlFiner) {
    struct row {
        std::vector<int> keys;
        double startturn;
        double trust;
        double turn;
    };
    // 100 ms steps: a full second of thrust is trustmax (100), a tenth of a second of turn is the
    // whole turnmax (200); Ctrl makes both ten times slower.
    const std::vector<row> rows = {
        {{vkdown}, 0, 10, 0},
        {{vkup}, 0, -10, 0},
        {{vkup, vkdown}, 0, -10, 0},
        {{vkdown, vkcontrol}, 0, 1, 0},
        {{vkright}, 0, 0, 200},
        {{vkleft}, 0, 0, -200},
        {{vkleft, vkright}, 0, 0, -200},
        {{vkright, vkcontrol}, 0, 0, 20},
        {{vkdown, vkreturn}, 0, 0, 0}, // Return stops the thrust
        {{}, 50, 0, 0},                // no turn key clears the turn at once
    };
    for (const row& r : rows) {
        // Thrust builds up from step to step, so it starts at zero in each row. Turn starts from
        // the row's own value, because the last row checks that 50 is cleared.
        controller().trust = 0;
        controller().turn = r.startturn;
        step(100, r.keys);
        // The reference points into the vector, so this subtraction gives the row's index for the
        // failure message.
        EXPECT_DOUBLE_EQ(controller().trust, r.trust) << "row " << (&r - rows.data());
        EXPECT_DOUBLE_EQ(controller().turn, r.turn) << "row " << (&r - rows.data());
    }
}

TEST_F(Input, ThrottleKeysMoveTheirSystemsByAFullMaximumASecond) {
    // In the order of the ship's systems: keys[k] moves systems[k] and no other.
    const int keys[5] = {vkpagedown, vkend, vkdelete, vkpageup, vkhome};
    struct row {
        std::vector<int> modifiers;
        double percentpersecond;
    };
    // Shift reverses the direction and Ctrl cuts the speed to a tenth; together they do both.
    const std::vector<row> rows = {
        {{}, 100}, {{vkcontrol}, 10}, {{vkshift}, -100}, {{vkshift, vkcontrol}, -10}};
    for (int system = 0; system < 5; ++system) {
        // All five systems go back to 100 percent for each row, so every change is measured from
        // the maximum.
        for (const row& r : rows) {
            for (auto& each : player().systems)
                each->settrottle(100);
            baseclass& s = *player().systems[system];
            keyboard.releaseall();
            keyboard.press(keys[system]);
            for (int key : r.modifiers)
                keyboard.press(key);
            input.pollkeys(100);
            input.continuouscontrols(100);
            // 100 ms at 100 percent a second add a tenth, giving 1.1 times the maximum, so these
            // keys may push a throttle past its maximum. With Shift the factor is 0.9, with Ctrl
            // 1.01 and with both 0.99.
            EXPECT_NEAR(s.trottle, s.trottlemax * (1 + r.percentpersecond * 0.1 / 100), 1e-9)
                << "system " << system << " step " << r.percentpersecond;
            for (int other = 0; other < 5; ++other) {
                if (other != system) {
                    EXPECT_DOUBLE_EQ(player().systems[other]->trottle, player().systems[other]->trottlemax);
                }
            }
        }
    }
}

TEST_F(Input, ZoomStaysWithinItsRangeEveryStep) {
    struct row {
        std::vector<int> keys;
        int steps;
        float expected;
    };
    // One step of 100 ms moves the camera by 1 from -7. Twenty steps would reach -27 or 13, so the
    // last two rows stop at the limits -24 and -5.
    const std::vector<row> rows = {
        {{'Z'}, 1, -8},          // farther by 0.01 a millisecond
        {{'Z', vkshift}, 1, -6}, // closer with Shift
        {{'Z'}, 20, -24},
        {{'Z', vkshift}, 20, -5},
    };
    for (const row& r : rows) {
        world.cameraz = -7;
        for (int k = 0; k < r.steps; ++k)
            step(100, r.keys);
        EXPECT_NEAR(world.cameraz, r.expected, 1e-5);
    }
    // Set outside the range by hand, which no key could do, to see the limit applied in a step
    // with no key held.
    world.cameraz = -30;
    step(10, {});
    EXPECT_EQ(world.cameraz, -24) << "the clamp runs without the zoom key too";
}

TEST_F(Input, PresetsCycleFromTheSecondPress) {
    // The first press sets nothing; then 0, 100, 150 percent, and round again.
    const double cycle[] = {100, 0, 100, 150, 0, 100, 150};
    for (double expected : cycle) {
        // Fuel is put back to 100 before each press, so the value after it must come from the
        // position in the cycle, not from the current throttle. The first press shows as the 100
        // set here, the second as 0.
        player().systems[fuletype]->settrottle(100);
        tap(vkbackslash);
        for (const auto& system : player().systems)
            EXPECT_DOUBLE_EQ(system->trottle, system->trottlemax * expected / 100);
    }
    // The backslash cycle ended at 150 percent, so the systems are made full again before P is
    // tried.
    for (auto& system : player().systems)
        system->settrottle(100);
    for (double expected : cycle) {
        tap('P');
        // P keeps a position of its own: its first press again sets nothing, although backslash
        // has been through the cycle. It moves the power system and leaves the weapons at their
        // maximum.
        EXPECT_DOUBLE_EQ(player().systems[powertype]->trottle,
                         player().systems[powertype]->trottlemax * expected / 100);
        EXPECT_DOUBLE_EQ(player().systems[weapiontype]->trottle, player().systems[weapiontype]->trottlemax);
    }
}

TEST_F(Input, FlightCommandsActOnlyWhileFlyingWhileHeldKeysKeepWorking) {
    struct row {
        int inputmode;
        int viewmode;
        bool acts;    // fire, spawn and target act
        double trust; // after 100 ms of Down
    };
    const std::vector<row> rows = {
        {0, 0, true, 10},
        {2, 0, false, 10}, // console typing: the held-key controls still work
        {1, 1, false, 0},  // dock menu: thrust held at zero
    };
    for (const row& r : rows) {
        // A fresh world for each row, so ships, shots and preset positions left by one mode cannot
        // count in the next.
        inputworld f;
        f.world.inputmode = r.inputmode;
        f.world.viewmode = r.viewmode;
        // Between them these three keys add a ship, fire a shot and take a target, which the
        // checks below count.
        f.tap('E');
        f.tap('W');
        f.tap('R');
        f.tap(vkbackslash);
        // Pressed twice because the first press sets nothing; the second sets 0 percent, so a fuel
        // throttle of 0 shows that the command acted.
        f.tap(vkbackslash);
        EXPECT_EQ(f.world.others.size(), r.acts ? 1u : 0u) << "inputmode " << r.inputmode;
        EXPECT_EQ(f.world.projectiles->list.size(), r.acts ? 1u : 0u) << "inputmode " << r.inputmode;
        EXPECT_EQ(f.world.target->hastarget, r.acts) << "inputmode " << r.inputmode;
        EXPECT_DOUBLE_EQ(f.player().systems[fuletype]->trottle,
                         r.acts ? 0 : f.player().systems[fuletype]->trottlemax);
        EXPECT_EQ(f.console.count('W'), 1) << "the console sees every key";
        // The menu gets keys in mode 1, while the console gets them in all three modes.
        EXPECT_EQ(f.dockmenu.count('W'), r.inputmode == 1 ? 1 : 0);
        f.step(100, {vkdown, vkend});
        EXPECT_DOUBLE_EQ(f.controller().trust, r.trust) << "inputmode " << r.inputmode;
        // The preset left the plasma throttle at 0 where commands act and at the full maximum
        // elsewhere. End held for 100 ms then adds a tenth of the maximum in every mode, giving
        // 0.1 or 1.1 times it.
        double preset = r.acts ? 0 : 1;
        EXPECT_NEAR(f.player().systems[plasmatype]->trottle,
                    f.player().systems[plasmatype]->trottlemax * (preset + 0.1), 1e-9);
    }
}

TEST_F(Input, FireKeyNeedsWeaponPressureAbove02) {
    struct row {
        double psi;
        std::size_t shots;
    };
    // The limit itself is not enough: 0.2 fires nothing, 0.21 fires one shot.
    for (const row& r : std::vector<row>{{0.2, 0}, {0.21, 1}}) {
        inputworld f;
        f.player().systems[weapiontype]->psi = r.psi;
        f.tap('W');
        EXPECT_EQ(f.world.projectiles->list.size(), r.shots) << "psi " << r.psi;
    }
}

TEST_F(Input, MusicAndVoiceKeysReachTheirReceiversWithShiftPressedInTheSameStep) {
    struct recordingmusic final : musickeysclass {
        void nextsong() override { calls += "next "; }
        void previoussong() override { calls += "previous "; }
        void changevolume(int step) override { calls += std::to_string(step) + " "; }
        std::string calls;
    } music;
    struct recordingvoice final : voicekeysclass {
        void speaknumber(int number) override { numbers.push_back(number); }
        std::vector<int> numbers;
    } voice;
    input.music = &music;
    input.voice = &voice;
    step(10, {vkgrave});
    step(10, {});
    // Shift goes down in the same step as the key, so its new state must already count when the
    // key's event is handled.
    step(10, {vkgrave, vkshift});
    step(10, {});
    step(10, {'1'});
    step(10, {});
    step(10, {'1', vkshift});
    // Holding just O lets go of 1 and Shift, so no empty step is needed before it.
    step(10, {'O'});
    // One entry for each press: the grave key alone and with Shift, then 1 alone and with Shift,
    // which changes the volume by 10 and by -10.
    EXPECT_EQ(music.calls, "next previous 10 -10 ");
    ASSERT_EQ(voice.numbers.size(), 1u);
    // The test fixes no particular number, so it checks the range 0 to 999.
    EXPECT_GE(voice.numbers[0], 0);
    EXPECT_LE(voice.numbers[0], 999);
}

TEST_F(Input, OpeningTheDockMenuDoesNotPassTheSameKeyToIt) {
    // Inside the planet's radius 'L' opens the menu (the hook sets the modes in the game); the key
    // that opened it is the flight key's, not the menu's.
    struct openinghook final : dockmenuhookclass {
        void openmenu(int) override {
            world->inputmode = 1;
            world->viewmode = 1;
        }
        void update(unsigned) override {}
        calcclass* world = nullptr;
    } hook;
    silentsoundeventsclass s;
    nomessagesclass m;
    calcclass w(s, m, hook);
    // The world needs the hook when it is built and the hook needs the world, so the pointer is
    // filled in afterwards, before any key is polled.
    hook.world = &w;
    scriptedkeyboardclass k;
    inputclass in(k, w);
    recordingtarget menu;
    in.dockmenu = &menu;
    // Puts the ship within the planet's radius, where L opens the menu.
    w.playership()->movement->x = 4;
    k.press('L');
    in.pollkeys(10);
    // The mode is already 1 when the poll returns, yet the menu has received nothing: a key goes
    // by the mode in force when its event began.
    EXPECT_EQ(w.inputmode, 1);
    EXPECT_TRUE(menu.keys.empty());
}

} // namespace
