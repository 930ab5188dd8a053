// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the head-up display shows, read from the world every frame. The display keeps no state:
// these functions turn the player's ship, its systems and the target into the numbers of its
// panels, which the drawing then formats with the text drawing's number and time formats.
#include <array>
#include <string>

class baseclass;
class calcclass;
class movementclass;
class shipclass;
class targetclass;

// The flight panel at the top left, top row first.
struct flightreadoutclass {
    double speed = 0;       // "S:", 6 × the body's speed
    double accel = 0;       // "A:", 10000 × the body's smoothed acceleration
    double x = 0, y = 0;    // "X:", "Y:", world units
    double fulepercent = 0; // "F:", the store as a percentage of its maximum
    double fuletime = 0;    // "T:", seconds the store lasts at the present flow
};

// The navigation readout at the right: all three in degrees.
struct navreadoutclass {
    double course = 0;  // direction of the velocity, 0 to 360
    double error = 0;   // heading − course, -180 to 180
    double heading = 0; // 0 to 360
};

// The target readout at the lower right, as its texts.
struct targetreadoutclass {
    std::string bearing;  // from the player to the target, whole degrees
    double closetime = 0; // seconds to contact, shown as a time
    std::string distance; // world units, one decimal
    std::string hullname; // the target's hull model
};

// The systems panel's seven columns of one system, as percentages: set flow, flow, inflow,
// pressure, outflow, throttle, damage.
constexpr int systemcolumns = 7;
constexpr const char* systemcolumnlabels[systemcolumns] = {"S:", "T:", "I:", "P:", "O:", "A:", "D:"};
constexpr const char* systemletters[5] = {"F", "E", "P", "S", "W"};
std::array<double, systemcolumns> systemrow(const baseclass& system);

flightreadoutclass flightreadout(const shipclass& ship);
// Seconds of fuel at a flow (units a ms); 0 while the flow is at most 0.1, so an idle pump shows
// no time rather than an endless one.
double fuletime(double fule, double flow);

navreadoutclass navreadout(const movementclass& body);
// heading − course brought within -180 to 180 (both 0 to 360).
double courseerror(double heading, double course);

// False, and nothing filled in, while no target is selected. Reading the hull name selects the
// target's model in the hull catalogue.
bool targetreadout(const targetclass& target, targetreadoutclass& readout);

// The label over the space view while the player's ship is docked to another ship; null otherwise.
const char* dockedlabel(const calcclass& world);
