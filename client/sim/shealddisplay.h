// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ship's shield hit display: up to ten ripples at once, each started by a hit on the shield and
// living for a duration that shrinks as the shield pressure grows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/sim/blockstore.h"

// Ripples are kept together in memory, in the order they start.
struct shealdrippleclass : blockstoredclass<shealdrippleclass> {
    double fade = 0;        // opacity scale: shield psi / 35 at the hit
    int duration = 0;       // ms; 200 - psi, so 0 or less for psi of 200 and more
    int age = 0;            // ms
    double radius = 0;      // the ship model's hit radius
    double impactangle = 0; // bearing of the hit from the ship, degrees
    uint16_t model = 0;     // the ship's hull model
    double ox = 0, oy = 0;  // scaled offsets of the hit; not drawn
};

class shealddisplayclass {
  public:
    static constexpr int slotcount = 10;

    shealddisplayclass(double radius, uint16_t model);

    // Starts a ripple in the first free slot; with all ten busy the hit shows nothing.
    void addripple(double fade, int duration, double impactangle, double ox, double oy);
    // Ages the ripples by dt ms and frees those whose age passed their duration.
    void update(unsigned dt);

    std::array<std::unique_ptr<shealdrippleclass>, slotcount> slots; // null when free
    double radius;
    uint16_t model;
};
