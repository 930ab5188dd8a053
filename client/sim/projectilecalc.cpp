// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/projectilecalc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "client/sim/calc.h"
#include "client/sim/catalogue.h"
#include "client/sim/ship.h"

namespace {
constexpr double halfworld = 100;
// A little above the largest hit reach of the hulls ships fly (0.24); a bigger hull searches more
// cells around it.
constexpr double cellsize = 0.25;
constexpr int cellsacross = static_cast<int>(2 * halfworld / cellsize);
// The oval reaches hitradius × stretch at most; rounding can only blur that by a few ulps, so
// anything beyond this share more cannot hit.
constexpr double reachmargin = 1e-9;

// The hit pass only ever uses a ship's position and heading as 32-bit floats.
struct shippose {
    float x, y, heading;
};
shippose poseof(const shipclass& ship) {
    return {static_cast<float>(ship.movement->x), static_cast<float>(ship.movement->y),
            static_cast<float>(ship.movement->heading)};
}

// How many shots ahead a pass over the list fetches.
constexpr std::size_t prefetchahead = 8;

// Column or row of a coordinate. Positions stay inside the wrapping world, but anything outside it
// falls into the edge cells; the clamp never puts two positions more cells apart than before.
int cellof(double v) {
    // Truncation is the floor for what is left after the clamp, and costs less.
    const double c = (v + halfworld) / cellsize;
    if (!(c >= 0))
        return 0;
    if (c >= cellsacross)
        return cellsacross - 1;
    return static_cast<int>(c);
}

// Whether hitradius > the square root of squared. Squaring keeps a radius in this range to within
// a few units of the last place, so away from a hair's breadth of the edge the squares tell it the
// same way; at the edge, or for radii outside the range, the root itself decides.
bool within(double hitradius, double squared) {
    if (hitradius >= 1e-100 && hitradius <= 1e100) {
        const double edge = hitradius * hitradius;
        if (squared < edge * (1 - 1e-9))
            return true;
        if (squared > edge * (1 + 1e-9))
            return false;
    }
    return hitradius > std::sqrt(squared);
}

// The oval test after the bearing, given the bearing b of the shot from the ship.
hitgeometry ovalfrom(double b, double sx, double sy, double sh, double px, double py, double hitradius,
                     double narrowing) {
    // Headings and bearings lie in 0 to 360, so one turn corrects the difference; a heading
    // further out is brought back whole turns at a time.
    double r = b - sh;
    if (r < -360 || r >= 360)
        r = std::fmod(r, 360.0);
    if (r < 0)
        r += 360;
    // 1 on the ship's axis, 0 abeam.
    double q = r / 180;
    if (q > 1)
        q = 2 - q;
    if (q < 0.5)
        q = 1 - q;
    q = (q - 0.5) * 2;
    // 1 abeam, 1 / stretch on the axis.
    double k = std::fabs(1 - q * narrowing);
    double ox = std::fabs(sx - px) * k;
    double oy = std::fabs(sy - py) * k;
    return {within(hitradius, ox * ox + oy * oy), b, ox, oy};
}

// ovaltest with 1 - 1 / stretch worked out beforehand, once for each ship.
hitgeometry ovalfor(double sx, double sy, double sh, double px, double py, double hitradius,
                    double narrowing) {
    return ovalfrom(bearing(sx, sy, px, py), sx, sy, sh, px, py, hitradius, narrowing);
}
} // namespace

hitgeometry ovaltest(double sx, double sy, double sh, double px, double py, double hitradius,
                     double stretch) {
    return ovalfor(sx, sy, sh, px, py, hitradius, 1 - 1 / stretch);
}

// The hit pass through a grid of the shots. The shots at finite positions are sorted into the
// cells they lie in, in list order within each cell, and every cell within the widest reach of the
// hulls known so far of a cell holding shots is marked in a bit table. Then the ships are taken in
// pass order: one on an unmarked cell has no shot near it and costs one look-up; any other (or one
// whose hull reaches farther than the marks) reads the shots of the cells within its reach. The
// pass thus costs by the shots and the ships near them; a table from cell to slot and the bits are
// cleared cell by cell after it.
struct projectilecalcclass::gridclass {
    // A reach beyond this many cells searches every shot instead of reading cells.
    static constexpr int widestspan = 4;
    // A cell with more shots than this keeps them by row position.
    static constexpr uint32_t crowdedcell = 16;

    // What the hit pass needs of a hull: its oval, and how far and over how many cells it reaches.
    struct hullshape {
        double hitradius, narrowing; // narrowing: 1 - 1 / stretch
        double reach, reachsquared;
        int span; // cells each way, or -1: every shot
    };

    struct testedship {
        shipclass* ship;
        shippose pose;
        hullshape shape;
        int column, row;
    };
    std::vector<testedship> close; // the ships that may have shots near them, in pass order
    shipclass* lastship = nullptr; // the last ship tested, this pass
    int markedspan = 0;            // cells each way the bits were marked around each shot's cell

    std::vector<uint32_t> slotofcell =
        std::vector<uint32_t>(cellsacross * cellsacross, 0); // slot + 1 of a cell holding shots, or 0
    std::vector<uint32_t> markedcells;                       // the cells holding shots, by slot
    std::vector<uint64_t> nearbits = std::vector<uint64_t>((cellsacross * cellsacross + 63) / 64, 0);
    std::vector<uint32_t> slotstart; // per slot, into the shots by slot; one more at the end
    struct slotshot {
        double y, x;
        uint32_t shot; // list index
    };
    std::vector<slotshot> slotshots; // the shots by slot: in list order, by row in a crowded cell a ship read
    std::vector<uint32_t> finiteshots;    // every shot at a finite position, in list order
    std::vector<double> finitex, finitey; // their positions
    std::vector<uint32_t> finiteslot;     // the slot of each
    std::vector<uint32_t> fill;           // per slot, the next place while sorting
    std::vector<uint8_t> byrow;           // per slot, whether its shots are ordered by row yet

    static hullshape shapeof(double hitradius, double stretch) {
        hullshape h{hitradius, 1 - 1 / stretch, 0, 0, 0};
        // The oval is never narrower than 1 / stretch of the distance (or than the distance itself
        // for a stretch below 1). A reach that is not a number disables the box and circle tests
        // and searches every shot.
        h.reach = hitradius * std::max(stretch, 1.0) * (1 + reachmargin);
        h.reachsquared = h.reach * h.reach;
        double cells = std::ceil(h.reach * (1 + reachmargin) / cellsize);
        h.span = cells <= widestspan ? static_cast<int>(cells) : -1;
        return h;
    }
    // The catalogue's hull rows never change, so each is read once. A model past the rows keeps
    // whatever row the catalogue last loaded, as selecting it would.
    std::array<std::optional<hullshape>, shipdatabaseclass::modelcount> hulls;
    hullshape lastshape{};
    int lastmodel = -1; // the last ship's model that has a row, this pass

    void beginpass() {
        lastshape = shapeof(shipcatalogue.hitradius, shipcatalogue.stretch);
        lastmodel = -1;
        lastship = nullptr;
        // The reach of every hull read so far, and of the row the catalogue holds now, which a
        // model past the rows would take.
        markedspan = std::max(lastshape.span, 0);
        for (const std::optional<hullshape>& hull : hulls)
            if (hull)
                markedspan = std::max(markedspan, hull->span);
    }

    void addship(shipclass& ship) {
        if (ship.model < shipdatabaseclass::modelcount) {
            std::optional<hullshape>& hull = hulls[ship.model];
            if (!hull) {
                shipcatalogue.selectmodel(ship.model);
                hull = shapeof(shipcatalogue.hitradius, shipcatalogue.stretch);
            }
            lastshape = *hull;
            lastmodel = ship.model;
        }
        lastship = &ship;
        const shippose pose = poseof(ship);
        // Lying nowhere, it cannot be hit.
        if (!std::isfinite(pose.x) || !std::isfinite(pose.y))
            return;
        const int column = cellof(pose.x), row = cellof(pose.y), span = lastshape.span;
        if (span < 0 || span > markedspan || near(column, row))
            close.push_back({&ship, pose, lastshape, column, row});
    }

    // f(cell) for the cells within span of (column, row), row by row.
    template <class visit> static void eachcell(int column, int row, int span, visit&& f) {
        for (int r = std::max(row - span, 0); r <= std::min(row + span, cellsacross - 1); ++r)
            for (int c = std::max(column - span, 0); c <= std::min(column + span, cellsacross - 1); ++c)
                f(static_cast<uint32_t>(r * cellsacross + c));
    }
    void marknear(uint32_t cell, bool on) {
        const int column = static_cast<int>(cell % cellsacross), row = static_cast<int>(cell / cellsacross);
        eachcell(column, row, markedspan, [&](uint32_t near) {
            if (on)
                nearbits[near / 64] |= uint64_t(1) << (near % 64);
            else
                nearbits[near / 64] = 0;
        });
    }
    bool near(int column, int row) const {
        const uint32_t cell = static_cast<uint32_t>(row * cellsacross + column);
        return (nearbits[cell / 64] >> (cell % 64)) & 1;
    }

    void gather(const std::vector<std::unique_ptr<projectileclass>>& list) {
        finiteshots.clear();
        finitex.clear();
        finitey.clear();
        finiteslot.clear();
        slotstart.assign(1, 0);
        // A shot and its body lie apart in memory: both are fetched ahead.
        for (uint32_t i = 0; i < list.size(); ++i) {
            if (i + 2 * prefetchahead < list.size())
                __builtin_prefetch(list[i + 2 * prefetchahead].get());
            if (i + prefetchahead < list.size())
                __builtin_prefetch(list[i + prefetchahead]->movement);
            const double x = list[i]->movement->x;
            const double y = list[i]->movement->y;
            // A shot at a position that is not finite lies nowhere: no test can accept it.
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            const uint32_t cell = static_cast<uint32_t>(cellof(y) * cellsacross + cellof(x));
            uint32_t& slot = slotofcell[cell];
            if (slot == 0) {
                markedcells.push_back(cell);
                slotstart.push_back(0);
                slot = static_cast<uint32_t>(markedcells.size());
            }
            ++slotstart[slot];
            finiteshots.push_back(i);
            finitex.push_back(x);
            finitey.push_back(y);
            finiteslot.push_back(slot - 1);
        }
        // Counts to starts: slot k's shots run from slotstart[k] to slotstart[k + 1].
        for (std::size_t k = 1; k < slotstart.size(); ++k)
            slotstart[k] += slotstart[k - 1];
        fill.assign(slotstart.begin(), slotstart.end() - 1);
        slotshots.resize(finiteshots.size());
        for (std::size_t n = 0; n < finiteshots.size(); ++n)
            slotshots[fill[finiteslot[n]]++] = {finitey[n], finitex[n], finiteshots[n]};
        byrow.assign(markedcells.size(), 0);
        for (uint32_t cell : markedcells)
            marknear(cell, true);
    }

    void clear() {
        for (uint32_t cell : markedcells) {
            marknear(cell, false);
            slotofcell[cell] = 0;
        }
        markedcells.clear();
        close.clear();
    }

    struct nearshot {
        uint32_t shot; // list index
        double x, y, bearing;
    };
    std::vector<nearshot> nearby; // one ship's shots within its reach, in list order
};
projectilecalcclass::projectilecalcclass() : grid(std::make_unique<gridclass>()) {}
projectilecalcclass::~projectilecalcclass() = default;

void projectilecalcclass::add(std::unique_ptr<projectileclass> projectile) {
    list.push_back(std::move(projectile));
}

void projectilecalcclass::update(unsigned dt) {
    // The shots lie apart in memory: each is fetched a few shots ahead of its turn, and whether it
    // expired is noted while it is at hand (nothing between the two passes changes it).
    expired.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + prefetchahead < list.size())
            __builtin_prefetch(list[i + prefetchahead].get());
        list[i]->update(dt);
        expired[i] = list[i]->expired();
    }
    // Freed in list order, so their flight sounds stop in the order they started.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (expired[i])
            list[i].reset();
        else
            list[kept++] = std::move(list[i]);
    }
    list.resize(kept);
}

void projectilecalcclass::hitpass(calcclass& world) {
    if (allpairs)
        hitpassallpairs(world);
    else
        hitpassgrid(world);
}

void projectilecalcclass::hitpassallpairs(calcclass& world) {
    hitstaken = 0;
    for (const auto& ship : world.others)
        if (ship->state == 0) {
            shippose pose = poseof(*ship);
            hittest(pose.x, pose.y, pose.heading, *ship);
        }
    shipclass& player = *world.playership();
    if (player.state == 0) {
        shippose pose = poseof(player);
        hittest(pose.x, pose.y, pose.heading, player);
    }
}

void projectilecalcclass::hittest(float sx, float sy, float sh, shipclass& ship) {
    for (auto& projectile : list) {
        double px = projectile->movement->x;
        double py = projectile->movement->y;
        shipcatalogue.selectmodel(ship.model);
        hitgeometry g = ovaltest(sx, sy, sh, px, py, shipcatalogue.hitradius, shipcatalogue.stretch);
        if (g.hit) {
            projectile->hit = true;
            ++hitstaken;
            ship.takehit(g.bearing, g.ox, g.oy, 10, 3);
        }
    }
}

void projectilecalcclass::hitpassgrid(calcclass& world) {
    // Nothing in the pass moves a shot or a ship, and whether a shot hits a ship depends on nothing
    // the hits change (a ship's state changes only by its own hits), so the ships to test and the
    // shots near each can be found first, and the hits then taken in pass order.
    gridclass& g = *grid;
    hitstaken = 0;
    // Without shots the plain pass selects no hull either.
    if (list.empty())
        return;
    g.beginpass();
    g.gather(list);
    // The ships' records and bodies lie apart in memory: each is fetched a few ahead.
    const std::size_t count = world.others.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * prefetchahead < count)
            __builtin_prefetch(&world.others[i + 2 * prefetchahead]);
        if (i + prefetchahead < count)
            __builtin_prefetch(world.others[i + prefetchahead].movement.get());
        shipclass& ship = world.others[i];
        if (ship.state == 0)
            g.addship(ship);
    }
    shipclass& player = *world.playership();
    if (player.state == 0)
        g.addship(player);
    // A hit reads and writes the ship's shields, shield display and hull, last touched in the
    // ships' step: they are fetched a few ships ahead.
    const std::size_t tested = g.close.size();
    for (std::size_t n = 0; n < tested; ++n) {
        if (n + 2 * prefetchahead < tested)
            __builtin_prefetch(&g.close[n + 2 * prefetchahead].ship->systems);
        if (n + prefetchahead < tested) {
            shipclass& ahead = *g.close[n + prefetchahead].ship;
            __builtin_prefetch(ahead.systems[shealdtype]);
            __builtin_prefetch(ahead.shielddisplay.get());
            __builtin_prefetch(&ahead.hullplates);
        }
        const gridclass::testedship& t = g.close[n];
        const double sx = t.pose.x, sy = t.pose.y, reach = t.shape.reach, reachsquared = t.shape.reachsquared;
        // The shots inside the reach (outside when either offset exceeds it, so a reach that is
        // not a number keeps every shot), taken in list order as the plain pass meets them. Their
        // bearings are then worked out in one run (none waits on another, so the processor
        // overlaps them), and the ovals and hits follow in the same order.
        g.nearby.clear();
        auto take = [&](uint32_t shot, double x, double y) {
            const double dx = x - sx, dy = y - sy;
            if (std::fabs(dx) > reach || std::fabs(dy) > reach || dx * dx + dy * dy > reachsquared)
                return;
            g.nearby.push_back({shot, x, y, 0});
        };
        if (t.shape.span < 0) {
            for (std::size_t k = 0; k < g.finiteshots.size(); ++k)
                take(g.finiteshots[k], g.finitex[k], g.finitey[k]);
        } else {
            // A little wider than the reach, so that no rounding of the difference can leave out
            // a shot the box takes.
            const double band = reach * (1 + 1e-6) + std::fabs(sy) * 1e-12;
            gridclass::eachcell(t.column, t.row, t.shape.span, [&](uint32_t cell) {
                const uint32_t slot = g.slotofcell[cell];
                if (slot == 0)
                    return;
                const gridclass::slotshot* from = g.slotshots.data() + g.slotstart[slot - 1];
                const gridclass::slotshot* to = g.slotshots.data() + g.slotstart[slot];
                if (to - from > gridclass::crowdedcell) {
                    // A crowded cell is ordered by row the first time a ship reads it, and then
                    // read only in the band of rows level with each ship.
                    if (!g.byrow[slot - 1]) {
                        std::sort(g.slotshots.begin() + g.slotstart[slot - 1],
                                  g.slotshots.begin() + g.slotstart[slot],
                                  [](const gridclass::slotshot& a, const gridclass::slotshot& b) {
                                      return a.y < b.y;
                                  });
                        g.byrow[slot - 1] = 1;
                    }
                    from = std::lower_bound(from, to, sy - band,
                                            [](const gridclass::slotshot& a, double y) { return a.y < y; });
                    for (; from != to && from->y <= sy + band; ++from)
                        take(from->shot, from->x, from->y);
                } else {
                    for (; from != to; ++from)
                        take(from->shot, from->x, from->y);
                }
            });
            // The shots of a cell are in list order or by row; all are put back into list order.
            auto bylist = [](const gridclass::nearshot& a, const gridclass::nearshot& b) {
                return a.shot < b.shot;
            };
            if (!std::is_sorted(g.nearby.begin(), g.nearby.end(), bylist))
                std::sort(g.nearby.begin(), g.nearby.end(), bylist);
        }
        for (gridclass::nearshot& n : g.nearby)
            n.bearing = bearing(sx, sy, n.x, n.y);
        for (const gridclass::nearshot& n : g.nearby) {
            hitgeometry h =
                ovalfrom(n.bearing, sx, sy, t.pose.heading, n.x, n.y, t.shape.hitradius, t.shape.narrowing);
            if (h.hit) {
                list[n.shot]->hit = true;
                ++hitstaken;
                t.ship->takehit(h.bearing, h.ox, h.oy, 10, 3);
            }
        }
    }
    // The catalogue is left as the plain pass leaves it: on the last ship tested, with the row of
    // the last that has one.
    if (g.lastship) {
        if (g.lastmodel >= 0)
            shipcatalogue.selectmodel(static_cast<uint16_t>(g.lastmodel));
        shipcatalogue.selectmodel(g.lastship->model);
    }
    g.clear();
}
