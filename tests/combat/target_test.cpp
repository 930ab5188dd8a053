// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a target from the registry and following it.
#include <algorithm>
#include <vector>

#include "common/random.h"
#include "tests/support/worldfixture.h"

using Target = World;

namespace {
// Gives the computer ships' ids in ascending order, the order in which cycling upward visits them,
// so ids[0] is the first stop. The ids are copies, so the list stays usable after a ship is
// destroyed and removed.
std::vector<uint16_t> idsofothers(calcclass& world) {
    std::vector<uint16_t> ids;
    for (const auto& ship : world.others)
        ids.push_back(ship->shipid);
    std::sort(ids.begin(), ids.end());
    return ids;
}
} // namespace

TEST_F(Target, AloneThePlayerCannotBeTargeted) {
    for (bool upward : {true, false}) {
        world.target->cycletarget(world, upward);
        EXPECT_FALSE(world.target->hastarget);
    }
}

TEST_F(Target, OneShipIsSelectedClearedAndSelectedAgain) {
    uint16_t id = spawn().shipid;
    for (bool upward : {true, false}) {
        world.target->cycletarget(world, upward);
        EXPECT_TRUE(world.target->hastarget);
        EXPECT_EQ(world.target->targetid, id);
        world.target->cycletarget(world, upward);
        EXPECT_FALSE(world.target->hastarget);
        world.target->cycletarget(world, upward);
        EXPECT_TRUE(world.target->hastarget);
        EXPECT_EQ(world.target->targetid, id);
        // The fourth press clears the target again, so the downward round also starts from none.
        world.target->cycletarget(world, upward);
    }
}

TEST_F(Target, CyclingWalksTheIdsInOrderPastThePlayerAndOffTheEnd) {
    for (int i = 0; i < 5; ++i)
        spawn();
    std::vector<uint16_t> ids = idsofothers(world);
    for (bool upward : {true, false}) {
        std::vector<uint16_t> seen;
        // Five ships take five presses and the sixth clears the target, so seen gets five ids.
        // Ending without a target also lets the downward round start from the highest id.
        for (int press = 0; press < 6; ++press) {
            world.target->cycletarget(world, upward);
            if (world.target->hastarget)
                seen.push_back(world.target->targetid);
        }
        EXPECT_FALSE(world.target->hastarget) << "the sixth press runs off the end";
        std::vector<uint16_t> expected = ids;
        if (!upward)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(Target, ADestroyedTargetGivesWayToTheNextHigherId) {
    for (int i = 0; i < 3; ++i)
        spawn();
    std::vector<uint16_t> ids = idsofothers(world);
    world.target->cycletarget(world, true);
    ASSERT_EQ(world.target->targetid, ids[0]);
    // Destroyed in a hit pass: still registered until the next step removes it.
    world.registry.find(ids[0])->state = -1;
    world.target->update(world, 16);
    // One update reports the lost ship's state and already holds its successor: targetstate still
    // belongs to ids[0], while targetid is ids[1].
    EXPECT_EQ(world.target->targetstate, -1);
    EXPECT_TRUE(world.target->hastarget);
    EXPECT_EQ(world.target->targetid, ids[1]);

    // Moves from ids[1] to ids[2], the highest of the three. Losing that one must clear the
    // target, not wrap round to ids[1], which is still alive.
    world.target->cycletarget(world, true);
    ASSERT_EQ(world.target->targetid, ids[2]);
    world.registry.find(ids[2])->state = -1;
    world.target->update(world, 16);
    EXPECT_FALSE(world.target->hastarget) << "no higher id";
}

TEST_F(Target, ADestroyedTargetInTheWorldStepMovesOnAndIsNeverDockedTo) {
    for (int i = 0; i < 2; ++i)
        spawn();
    std::vector<uint16_t> ids = idsofothers(world);
    world.target->cycletarget(world, true);
    shipclass& doomed = *world.registry.find(ids[0]);
    doomed.systems[shealdtype]->psi = 0;
    doomed.hullplates = 0.0005;
    // Every ship still sits at the start, so the player's first shot in 1 ms steps strikes all.
    randomsource.reseed(1);
    // The loop ends in the very step that destroys the ship, before the next step removes it. The
    // reference is therefore still good for the state check below, but must not be used after the
    // further update.
    for (int attempt = 0; attempt < 50 && doomed.state == 0; ++attempt) {
        // Skips the reload, which would otherwise outlast many steps of 1 ms.
        player().refire = 0;
        player().fire(0);
        world.update(1);
    }
    ASSERT_EQ(doomed.state, -1);
    EXPECT_EQ(world.target->targetid, ids[1]);
    world.update(1);
    EXPECT_EQ(world.registry.find(ids[0]), nullptr);
    EXPECT_EQ(world.target->targetid, ids[1]);
}

TEST_F(Target, ReadoutsFollowTheTargetAndCloseTimeCountsOnlyWhileClosing) {
    shipclass& other = spawn();
    world.target->cycletarget(world, true);
    // Only the target is updated in this test, not the world, so ships stay where they are put.
    // With the player at the origin, offsets of 6 and 8 give a distance of 10.
    targetclass& t = *world.target;
    other.movement->x = 6;
    other.movement->y = 8;
    other.movement->heading = 33;
    other.systems[shealdtype]->psi = 50;
    other.hullplates = 40;
    t.update(world, 100);
    EXPECT_DOUBLE_EQ(t.targetdistance, 10);
    EXPECT_DOUBLE_EQ(t.targetx, 6);
    EXPECT_DOUBLE_EQ(t.targety, 8);
    EXPECT_DOUBLE_EQ(t.targetheading, 33);
    EXPECT_DOUBLE_EQ(t.targetshield, 50);
    EXPECT_DOUBLE_EQ(t.targethull, 40);
    EXPECT_EQ(t.targetmodel, other.model);
    EXPECT_EQ(t.closetime, 0) << "first sight: the distance grew from 0";

    other.movement->x = 5.4;
    other.movement->y = 7.2; // 9 away: 1 closer in 100 ms
    t.update(world, 100);
    // The distance fell from 10 to 9 in 100 ms, which is 10 units a second, so the remaining 9
    // take 0.9 seconds.
    EXPECT_NEAR(t.closetime, 0.9, 1e-9);
    t.update(world, 100);
    EXPECT_EQ(t.closetime, 0) << "standing off";
    other.movement->x = 6;
    other.movement->y = 8;
    t.update(world, 100);
    EXPECT_EQ(t.closetime, 0) << "drawing away";

    // With a single computer ship, one press runs off the end and clears the target.
    world.target->cycletarget(world, true);
    t.update(world, 100);
    EXPECT_EQ(t.closetime, 0) << "no target";
}
