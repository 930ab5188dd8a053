// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/input.h"

#include "client/sim/calc.h"
#include "client/sim/target.h"
#include "common/random.h"
#include "common/virtualkeys.h"

namespace {

nokeytargetclass nokeys;
nomusickeysclass nomusic;
novoicekeysclass novoice;

// The throttle key of each system, in system order: pumps, engines, generators, shields, weapons.
constexpr int trottlekeys[5] = {vkpagedown, vkend, vkdelete, vkpageup, vkhome};

} // namespace

int cyclepreset(int& counter) {
    constexpr int settings[4] = {-1, 0, 100, 150};
    int setting = settings[counter];
    if (counter == 3)
        counter = 0;
    counter += 1;
    return setting;
}

inputclass::inputclass(keyboardsourceclass& keyboard_, calcclass& world_)
    : dockmenu(&nokeys), console(&nokeys), display(&nokeys), music(&nomusic), voice(&novoice),
      keyboard(keyboard_), world(world_) {}

void inputclass::pollkeys(unsigned ms) {
    unsigned char down[256] = {};
    keyboard.poll(ms, down);
    for (int k = 0; k < 255; ++k) {
        // The key's state at this moment.
        keydown[k] = down[k] != 0 ? 1 : 0;
        if (keydown[k]) {
            // A new key raises an event at once, a held one again once over 250 ms.
            if (keytimer[k] == 0)
                keypressed(k);
            keytimer[k] += ms;
            if (keytimer[k] > 250) {
                keypressed(k);
                keytimer[k] = 1;
            }
        } else {
            // A key that is up rests at 0.
            keytimer[k] = 0;
        }
    }
}

void inputclass::continuouscontrols(unsigned ms) {
    // The modifiers, as this step's poll saw them.
    shiftdown = keydown[vkshift] != 0;
    ctrldown = keydown[vkcontrol] != 0;
    altdown = keydown[vkalt] != 0;

    shipclass& player = *world.playership();

    // Thrust and turning: Up wins over Down, Left over Right.
    int8_t trustdirection = 0;
    if (keydown[vkdown])
        trustdirection = 1;
    if (keydown[vkup])
        trustdirection = -1;
    int8_t turndirection = 0;
    if (keydown[vkright])
        turndirection = 1;
    if (keydown[vkleft])
        turndirection = -1;
    float divisor = keydown[vkcontrol] ? 10.0f : 1.0f;
    player.controller->changetrust(trustdirection, ms, divisor);
    player.controller->changeturn(turndirection, ms, divisor);
    if (keydown[vkreturn] || world.viewmode == dockedview)
        player.controller->stoptrust();

    // System throttles; a second held moves a setting by its full maximum, a tenth with Ctrl.
    for (int system = 0; system < 5; ++system) {
        if (!keydown[trottlekeys[system]])
            continue;
        double step = ctrldown ? 0.01 : 0.1;
        double amount = ms * step;
        if (shiftdown)
            amount = -amount;
        player.systems[system]->addtrottle(static_cast<float>(amount));
    }

    // Zoom, closer with Shift, kept within -24 to -5 at every step.
    if (keydown[int{'Z'}]) {
        if (keydown[vkshift])
            world.cameraz += ms * 0.01;
        else
            world.cameraz -= ms * 0.01;
    }
    if (world.cameraz > -5)
        world.cameraz = -5;
    if (world.cameraz < -24)
        world.cameraz = -24;
}

void inputclass::keypressed(int key) {
    if (world.inputmode == flyingmode)
        flightkeys(key);
    commandkeys(key);
}

void inputclass::flightkeys(int key) {
    shipclass& player = *world.playership();
    if (key == vkbackslash) {
        int setting = cyclepreset(allsystemspreset);
        if (setting >= 0)
            for (auto& system : player.systems)
                system->settrottle(static_cast<float>(setting));
    } else if (key == 'P') {
        int setting = cyclepreset(powerpreset);
        if (setting >= 0)
            player.systems[powertype]->settrottle(static_cast<float>(setting));
    }
}

void inputclass::commandkeys(int key) {
    // The mode is the one the event arrived in: a key that opens the dock menu does not also go
    // to it.
    int mode = world.inputmode;
    if (mode == flyingmode) {
        shipclass& player = *world.playership();
        switch (key) {
        // Shift as this poll sees it: shiftdown is only refreshed after the poll, and Shift pressed
        // together with the key must already count.
        case vkgrave:
            if (keydown[vkshift])
                music->previoussong();
            else
                music->nextsong();
            break;
        case '1':
            music->changevolume(keydown[vkshift] ? -10 : 10);
            break;
        case 'W':
            if (player.systems[weapiontype]->psi > 0.2)
                player.fire(0);
            break;
        case 'E':
            world.spawnship();
            break;
        case 'R':
            world.target->cycletarget(world, true);
            break;
        case 'T':
            world.target->cycletarget(world, false);
            break;
        case 'O': {
            // Drawn here rather than by the voice, so the game's draws are the same with or
            // without a voice.
            int number = random(1000);
            voice->speaknumber(number);
            break;
        }
        case 'L':
            world.land();
            break;
        case 'D':
            world.dock();
            break;
        default:
            break;
        }
        display->presskey(key);
    } else if (mode == dockmenumode) {
        dockmenu->presskey(key);
    }
    console->presskey(key);
}
