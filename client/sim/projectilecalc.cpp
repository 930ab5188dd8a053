// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/projectilecalc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>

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
    double c = std::floor((v + halfworld) / cellsize);
    if (c < 0)
        return 0;
    if (c > cellsacross - 1)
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

// The hit pass through a grid. The ships to test are taken first, in pass order, each with its
// pose and reach; ships in the same cell with the same reach form one group, which gathers once
// the shots in the cells it can reach, in list order, with their positions side by side. Each
// ship then tests only its group's shots, and its hits come out in list order. Only the cells
// some group reaches are looked at: a table from cell to slot marks them for the pass.
struct projectilecalcclass::gridclass {
    // A reach beyond this many cells searches every shot instead of marking cells.
    static constexpr int widestspan = 4;

    // What the hit pass needs of a hull: its oval, and how far and over how many cells it reaches.
    struct hullshape {
        double hitradius, narrowing; // narrowing: 1 - 1 / stretch
        double reach, reachsquared;
        int span; // cells each way, or -1: every shot
    };
    struct groupclass {
        int column, row, span;         // span < 0: every shot
        uint32_t first = 0, count = 0; // its shots in candidates
    };

    struct testedship {
        shipclass* ship;
        shippose pose;
        hullshape shape;
        uint32_t group;
    };
    std::vector<testedship> ships;
    std::vector<groupclass> groups;
    std::unordered_map<uint64_t, uint32_t> groupof; // cell and span to group
    std::vector<uint32_t> slotofcell =
        std::vector<uint32_t>(cellsacross * cellsacross, 0); // slot + 1, 0 unmarked
    std::vector<uint32_t> markedcells;
    std::vector<uint32_t> slotstart;                  // per slot, into slotshots
    std::vector<std::pair<uint32_t, uint32_t>> found; // slot and shot, in list order
    std::vector<uint32_t> slotshots;
    std::vector<uint32_t> finiteshots; // every shot at a finite position, in list order
    std::vector<double> shotx, shoty;  // by list index
    std::vector<uint32_t> candidates;  // by group: shot indices by y, then list order
    std::vector<double> candidatex, candidatey;
    std::vector<uint32_t> inorder; // by group: the same shots in list order
    std::vector<double> inorderx, inordery;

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
        testedship t{&ship, poseof(ship), lastshape, 0};
        const int span = lastshape.span;
        double sx = t.pose.x, sy = t.pose.y;
        if (!std::isfinite(sx) || !std::isfinite(sy)) {
            // Lies nowhere: no shot can hit it.
            t.group = UINT32_MAX;
            ships.push_back(t);
            return;
        }
        int column = span < 0 ? 0 : cellof(sx), row = span < 0 ? 0 : cellof(sy);
        uint64_t key = (static_cast<uint64_t>(row * cellsacross + column) << 8) | static_cast<uint8_t>(span);
        auto [at, isnew] = groupof.try_emplace(key, static_cast<uint32_t>(groups.size()));
        if (isnew)
            groups.push_back({column, row, span});
        t.group = at->second;
        ships.push_back(t);
    }

    template <class visit> void eachcell(const groupclass& g, visit&& f) {
        for (int r = std::max(g.row - g.span, 0); r <= std::min(g.row + g.span, cellsacross - 1); ++r)
            for (int c = std::max(g.column - g.span, 0); c <= std::min(g.column + g.span, cellsacross - 1);
                 ++c)
                f(static_cast<uint32_t>(r * cellsacross + c));
    }

    void gather(const std::vector<std::unique_ptr<projectileclass>>& list) {
        // Mark the cells some group reaches.
        uint32_t slots = 0;
        bool everyshot = false;
        for (const groupclass& g : groups) {
            if (g.span < 0) {
                everyshot = true;
                continue;
            }
            eachcell(g, [&](uint32_t cell) {
                if (slotofcell[cell] == 0) {
                    slotofcell[cell] = ++slots;
                    markedcells.push_back(cell);
                }
            });
        }
        // The shots in marked cells, counted by slot and then placed in list order.
        shotx.resize(list.size());
        shoty.resize(list.size());
        found.clear();
        finiteshots.clear();
        slotstart.assign(slots + 2, 0);
        for (uint32_t i = 0; i < list.size(); ++i) {
            if (i + prefetchahead < list.size())
                __builtin_prefetch(list[i + prefetchahead].get());
            double x = list[i]->movement->x;
            double y = list[i]->movement->y;
            shotx[i] = x;
            shoty[i] = y;
            // A shot at a position that is not finite lies nowhere: no test can accept it.
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            if (everyshot)
                finiteshots.push_back(i);
            uint32_t slot =
                slots ? slotofcell[static_cast<uint32_t>(cellof(y) * cellsacross + cellof(x))] : 0;
            if (slot != 0) {
                found.emplace_back(slot, i);
                ++slotstart[slot + 1];
            }
        }
        for (uint32_t k = 1; k < slotstart.size(); ++k)
            slotstart[k] += slotstart[k - 1];
        slotshots.resize(found.size());
        {
            std::vector<uint32_t>& next = scratchstart;
            next.assign(slotstart.begin(), slotstart.end());
            for (const auto& [slot, i] : found)
                slotshots[next[slot]++] = i;
        }
        // Each group's shots twice: in list order, and by row position, so that a ship can read
        // only the shots level with it.
        candidates.clear();
        for (groupclass& g : groups) {
            g.first = static_cast<uint32_t>(candidates.size());
            if (g.span < 0) {
                candidates.insert(candidates.end(), finiteshots.begin(), finiteshots.end());
            } else {
                eachcell(g, [&](uint32_t cell) {
                    uint32_t slot = slotofcell[cell];
                    candidates.insert(candidates.end(), slotshots.begin() + slotstart[slot],
                                      slotshots.begin() + slotstart[slot + 1]);
                });
                std::sort(candidates.begin() + g.first, candidates.end());
            }
            g.count = static_cast<uint32_t>(candidates.size()) - g.first;
        }
        inorder = candidates;
        for (const groupclass& g : groups)
            std::sort(candidates.begin() + g.first, candidates.begin() + g.first + g.count,
                      [&](uint32_t a, uint32_t b) {
                          return shoty[a] < shoty[b] || (shoty[a] == shoty[b] && a < b);
                      });
        auto positions = [&](const std::vector<uint32_t>& from, std::vector<double>& x,
                             std::vector<double>& y) {
            x.resize(from.size());
            y.resize(from.size());
            for (std::size_t k = 0; k < from.size(); ++k) {
                x[k] = shotx[from[k]];
                y[k] = shoty[from[k]];
            }
        };
        positions(candidates, candidatex, candidatey);
        positions(inorder, inorderx, inordery);
    }

    void clear() {
        for (uint32_t cell : markedcells)
            slotofcell[cell] = 0;
        markedcells.clear();
        ships.clear();
        groups.clear();
        groupof.clear();
    }

    std::vector<uint32_t> scratchstart;
    std::vector<std::pair<uint32_t, uint32_t>> inbox; // one ship's shots in its box: list index, candidate
    struct nearshot {
        uint32_t shot; // list index
        double x, y, bearing;
    };
    std::vector<nearshot> near; // one ship's shots within its reach, in list order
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
    g.beginpass();
    hitstaken = 0;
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
    g.gather(list);
    // A hit reads and writes the ship's shields, shield display and hull, last touched in the
    // ships' step: they are fetched a few ships ahead.
    const std::size_t tested = g.ships.size();
    for (std::size_t n = 0; n < tested; ++n) {
        if (n + 2 * prefetchahead < tested)
            __builtin_prefetch(&g.ships[n + 2 * prefetchahead].ship->systems);
        if (n + prefetchahead < tested) {
            shipclass& ahead = *g.ships[n + prefetchahead].ship;
            __builtin_prefetch(ahead.systems[shealdtype]);
            __builtin_prefetch(ahead.shielddisplay.get());
            __builtin_prefetch(&ahead.hullplates);
        }
        const gridclass::testedship& t = g.ships[n];
        if (t.group == UINT32_MAX)
            continue;
        const gridclass::groupclass& group = g.groups[t.group];
        const double sx = t.pose.x, sy = t.pose.y, reach = t.shape.reach, reachsquared = t.shape.reachsquared;
        const uint32_t* index = g.candidates.data() + group.first;
        const double* cx = g.candidatex.data() + group.first;
        const double* cy = g.candidatey.data() + group.first;
        // The shots inside the box around the ship's reach (outside when either offset exceeds
        // the reach, so a reach that is not a number keeps every shot). The group's shots are
        // ordered by y: only those in a band a little wider than the box need the test.
        const double* from = cy;
        const double* to = cy + group.count;
        const double band = reach * (1 + 1e-6) + std::fabs(sy) * 1e-12;
        if (!std::isnan(band)) {
            from = std::lower_bound(cy, to, sy - band);
            to = std::upper_bound(from, to, sy + band);
        }
        // The shots inside the reach are taken in list order, as the plain pass meets them: a
        // wide band is read in list order straight away, a narrow one by y and its few shots
        // sorted. Their bearings are then worked out in one run (none waits on another, so the
        // processor overlaps them), and the ovals and hits follow in the same order.
        g.near.clear();
        auto innear = [&](uint32_t shot, double px, double py) {
            const double dx = px - sx, dy = py - sy;
            if (std::fabs(dx) > reach || std::fabs(dy) > reach || dx * dx + dy * dy > reachsquared)
                return;
            g.near.push_back({shot, px, py, 0});
        };
        if (4 * (to - from) > group.count) {
            const uint32_t* shots = g.inorder.data() + group.first;
            const double* x = g.inorderx.data() + group.first;
            const double* y = g.inordery.data() + group.first;
            for (uint32_t k = 0; k < group.count; ++k)
                innear(shots[k], x[k], y[k]);
        } else {
            g.inbox.clear();
            for (const double* y = from; y != to; ++y) {
                const uint32_t k = static_cast<uint32_t>(y - cy);
                if (!(std::fabs(cx[k] - sx) > reach || std::fabs(cy[k] - sy) > reach))
                    g.inbox.emplace_back(index[k], k);
            }
            std::sort(g.inbox.begin(), g.inbox.end());
            for (const auto& [shot, k] : g.inbox)
                innear(shot, cx[k], cy[k]);
        }
        for (gridclass::nearshot& n : g.near)
            n.bearing = bearing(sx, sy, n.x, n.y);
        for (const gridclass::nearshot& n : g.near) {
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
    if (!g.ships.empty()) {
        if (g.lastmodel >= 0)
            shipcatalogue.selectmodel(static_cast<uint16_t>(g.lastmodel));
        shipcatalogue.selectmodel(g.ships.back().ship->model);
    }
    g.clear();
}
