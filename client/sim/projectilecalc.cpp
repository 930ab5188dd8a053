#include "client/sim/projectilecalc.h"

#include <algorithm>
#include <array>
#include <cmath>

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
} // namespace

hitgeometry ovaltest(double sx, double sy, double sh, double px, double py, double hitradius,
                     double stretch) {
    // 2. Headings and bearings lie in 0 to 360, so one turn corrects the difference; a heading
    // further out is brought back whole turns at a time.
    double b = bearing(sx, sy, px, py);
    double r = b - sh;
    if (r < -360 || r >= 360)
        r = std::fmod(r, 360.0);
    if (r < 0)
        r += 360;
    // 3. 1 on the ship's axis, 0 abeam.
    double q = r / 180;
    if (q > 1)
        q = 2 - q;
    if (q < 0.5)
        q = 1 - q;
    q = (q - 0.5) * 2;
    // 4. 1 abeam, 1 / stretch on the axis.
    double k = std::fabs(1 - q * (1 - 1 / stretch));
    // 5.
    double ox = std::fabs(sx - px) * k;
    double oy = std::fabs(sy - py) * k;
    double d = std::sqrt(ox * ox + oy * oy);
    // 6.
    return {hitradius > d, b, ox, oy};
}

// The shots sorted by cell (row by row, then by column), in list order within a cell, with their
// positions beside them so a ship's search reads one run of memory per row.
struct projectilecalcclass::gridclass {
    struct entry {
        uint32_t cell;
        uint32_t index;
        double x, y;
    };
    std::vector<entry> entries;
    std::vector<entry> scratch;
    std::vector<std::pair<uint32_t, hitgeometry>> hits;

    void build(const std::vector<std::unique_ptr<projectileclass>>& list) {
        scratch.clear();
        for (uint32_t i = 0; i < list.size(); ++i) {
            double x = list[i]->movement->x;
            double y = list[i]->movement->y;
            // A shot at a position that is not finite lies nowhere: no test can accept it.
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            uint32_t cell = static_cast<uint32_t>(cellof(y) * cellsacross + cellof(x));
            scratch.push_back({cell, i, x, y});
        }
        // Two stable counting passes of 10 bits each keep list order within a cell.
        static_assert(cellsacross * cellsacross <= (1 << 20));
        entries.resize(scratch.size());
        for (int shift = 0; shift < 20; shift += 10) {
            std::array<uint32_t, 1025> start{};
            for (const entry& e : scratch)
                ++start[((e.cell >> shift) & 1023) + 1];
            for (int i = 0; i < 1024; ++i)
                start[i + 1] += start[i];
            for (const entry& e : scratch)
                entries[start[(e.cell >> shift) & 1023]++] = e;
            std::swap(entries, scratch);
        }
        std::swap(entries, scratch);
    }

    // The shots that hit a ship of this reach at pose, in list order.
    void collect(const shippose& pose, double hitradius, double stretch) {
        hits.clear();
        double sx = pose.x, sy = pose.y;
        if (!std::isfinite(sx) || !std::isfinite(sy))
            return;
        // The oval is never narrower than 1 / stretch of the distance (or than the distance itself
        // for a stretch below 1). A reach that is not a number disables the box test and searches
        // every cell.
        double reach = hitradius * std::max(stretch, 1.0) * (1 + reachmargin);
        double cells = std::ceil(reach * (1 + reachmargin) / cellsize);
        int span = cells < cellsacross ? static_cast<int>(cells) : cellsacross;
        int column = cellof(sx), row = cellof(sy);
        int left = std::max(column - span, 0), right = std::min(column + span, cellsacross - 1);
        for (int r = std::max(row - span, 0); r <= std::min(row + span, cellsacross - 1); ++r) {
            uint32_t first = static_cast<uint32_t>(r * cellsacross + left);
            uint32_t last = static_cast<uint32_t>(r * cellsacross + right);
            auto from = std::lower_bound(entries.begin(), entries.end(), first,
                                         [](const entry& e, uint32_t cell) { return e.cell < cell; });
            for (auto e = from; e != entries.end() && e->cell <= last; ++e) {
                if (std::fabs(e->x - sx) > reach || std::fabs(e->y - sy) > reach)
                    continue;
                hitgeometry g = ovaltest(sx, sy, pose.heading, e->x, e->y, hitradius, stretch);
                if (g.hit)
                    hits.emplace_back(e->index, g);
            }
        }
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
};

projectilecalcclass::projectilecalcclass() : grid(std::make_unique<gridclass>()) {}
projectilecalcclass::~projectilecalcclass() = default;

void projectilecalcclass::add(std::unique_ptr<projectileclass> projectile) {
    list.push_back(std::move(projectile));
}

void projectilecalcclass::update(unsigned dt) {
    for (auto& projectile : list)
        projectile->update(dt);
    // Freed in list order, so their flight sounds stop in the order they started.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->expired())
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
        // 1.
        double px = projectile->movement->x;
        double py = projectile->movement->y;
        shipcatalogue.selectmodel(ship.model);
        // 2 to 5.
        hitgeometry g = ovaltest(sx, sy, sh, px, py, shipcatalogue.hitradius, shipcatalogue.stretch);
        // 6.
        if (g.hit) {
            projectile->hit = true;
            ship.takehit(g.bearing, g.ox, g.oy, 10, 3);
        }
    }
}

void projectilecalcclass::hitpassgrid(calcclass& world) {
    // Nothing in the pass moves a shot or a ship, and whether a shot hits a ship depends on nothing
    // the hits change, so one grid serves the whole pass, and each ship's hits can be found first
    // and then taken in list order.
    grid->build(list);
    auto test = [&](shipclass& ship) {
        shipcatalogue.selectmodel(ship.model);
        grid->collect(poseof(ship), shipcatalogue.hitradius, shipcatalogue.stretch);
        for (const auto& [index, g] : grid->hits) {
            list[index]->hit = true;
            ship.takehit(g.bearing, g.ox, g.oy, 10, 3);
        }
    };
    for (const auto& ship : world.others)
        if (ship->state == 0)
            test(*ship);
    shipclass& player = *world.playership();
    if (player.state == 0)
        test(player);
}
