/*
 * Checks how the engine lays fixtures onto the channels of each universe. A fixture occupies its
 * profile's footprint from its address in its own universe. When fixtures overlap, the lower
 * fixture ID keeps the channels and the other is flagged as in conflict and occupies nothing.
 * After a move or a renumbering, updatePatch recomputes the layout. The Patch fixture builds a
 * fresh engine for each test and deletes the singleton afterwards.
 */
#include "EngineRig.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using EngineRig::addFixture;
using EngineRig::addProfile;
using EngineRig::patchedChannels;

namespace
{
// Inclusive on both ends; it gives an empty array when first is greater than last.
juce::Array<int> channelRange (int first, int last)
{
    juce::Array<int> channels;
    for (int c = first; c <= last; ++c)
        channels.add (c);
    return channels;
}

class Patch : public ::testing::Test
{
protected:
    void SetUp() override { engine = EngineRig::freshEngine(); }
    void TearDown() override { CEngine::deleteInstance(); }

    // Dereferences the lookup directly, so the fixture ID must exist.
    bool conflict (int fixtureID) { return engine->getFixture (fixtureID)->hasAddressConflict(); }

    CEngine* engine = nullptr;
};
} // namespace

TEST_F (Patch, FixtureOccupiesItsFootprintInItsOwnUniverseOnly)
{
    // Fixture 1 uses a profile with footprint 4 at channel 1 of universe 2, so only channels 1 to
    // 4 of that universe are taken.
    addFixture (1, addProfile (4), 2, 1);

    EXPECT_EQ (channelRange (1, 4), patchedChannels (2));
    for (int universe : { 1, 3, 4, 5, 6, 7, 8 })
        EXPECT_TRUE (patchedChannels (universe).isEmpty()) << "universe " << universe;
}

TEST_F (Patch, FootprintPastChannel512StaysInItsOwnUniverse)
{
    // 510 plus a footprint of 6 reaches 515: the channels past 512 are still listed under universe
    // 1 and do not carry over into universe 2.
    addFixture (1, addProfile (6), 1, 510);

    EXPECT_EQ (channelRange (510, 515), patchedChannels (1));
    EXPECT_TRUE (patchedChannels (2).isEmpty());
}

// Fixture 1 holds 10 to 14 and fixture 2 starts at 14, overlapping on one channel. Fixture 3 holds
// 15 to 19 and is not in conflict with fixture 2's 14 to 18, because a fixture in conflict
// occupies nothing; together they give 10 to 19.
TEST_F (Patch, LaterOverlappingFixtureIsInConflictAndOccupiesNothing)
{
    const int five = addProfile (5);
    addFixture (1, five, 1, 10);
    addFixture (2, five, 1, 14);
    addFixture (3, five, 1, 15); // right after fixture 1: no overlap

    EXPECT_FALSE (conflict (1));
    EXPECT_TRUE (conflict (2));
    EXPECT_FALSE (conflict (3));
    auto expected = channelRange (10, 14);
    expected.addArray (channelRange (15, 19));
    EXPECT_EQ (expected, patchedChannels (1));
}

TEST_F (Patch, LowerIdKeepsItsChannelsWhateverTheOrderOfAdding)
{
    const int four = addProfile (4);
    // Fixture 7 is added first at 100 to 103, yet fixture 2 at 102 to 105 wins because precedence
    // goes by ID, not by order of adding.
    addFixture (7, four, 3, 100);
    addFixture (2, four, 3, 102);

    EXPECT_FALSE (conflict (2));
    EXPECT_TRUE (conflict (7));
    EXPECT_EQ (channelRange (102, 105), patchedChannels (3));
}

TEST_F (Patch, RemovingTheEarlierFixtureClearsTheConflict)
{
    const int five = addProfile (5);
    addFixture (1, five, 1, 10);
    addFixture (2, five, 1, 14);
    ASSERT_TRUE (conflict (2));

    // No updatePatch call follows, so removing a fixture must itself recompute the layout; fixture
    // 2 then gets 14 to 18.
    engine->removeFixture (1);

    EXPECT_FALSE (conflict (2));
    EXPECT_EQ (channelRange (14, 18), patchedChannels (1));
}

TEST_F (Patch, MovedFixtureTakesItsChannelsAlong)
{
    const int three = addProfile (3);
    addFixture (1, three, 1, 1);
    addFixture (2, three, 1, 2);
    ASSERT_TRUE (conflict (2));

    // setPatch alone does not recompute the layout, so updatePatch is needed before the conflict
    // flag and channels change.
    engine->getFixture (2)->setPatch (4, 200);
    engine->updatePatch();

    EXPECT_FALSE (conflict (2));
    EXPECT_EQ (channelRange (1, 3), patchedChannels (1));
    EXPECT_EQ (channelRange (200, 202), patchedChannels (4));
}

TEST_F (Patch, RenumberingChangesWhoKeepsTheChannels)
{
    const int two = addProfile (2);
    addFixture (1, two, 1, 1);
    addFixture (2, two, 1, 2);
    ASSERT_TRUE (conflict (2));

    // With footprint 2, the old fixture 2 at 2 to 3 overlaps fixture 1 at 1 to 2. After
    // renumbering it is 5, lower than 9, so it keeps 2 to 3 and 9 is flagged.
    engine->moveObject ("fixture", 2, 5, false); // fixture 2 becomes 5: the order stays
    engine->moveObject ("fixture", 1, 9, false); // fixture 1 becomes 9: now the later one
    engine->updatePatch();

    EXPECT_FALSE (conflict (5));
    EXPECT_TRUE (conflict (9));
    EXPECT_EQ (channelRange (2, 3), patchedChannels (1));
}

TEST_F (Patch, FixtureWithoutProfileOccupiesNothingAndKeepsItsFlag)
{
    // Profile ID 0 means no profile, so the fixture has no footprint. updatePatch then leaves a
    // conflict flag set by hand as it was.
    addFixture (1, 0, 1, 1);
    engine->getFixture (1)->setAddressConflict (true);
    engine->updatePatch();

    EXPECT_TRUE (patchedChannels (1).isEmpty());
    EXPECT_TRUE (conflict (1));
}

TEST_F (Patch, ClearAllEmptiesEveryUniverse)
{
    const int one = addProfile (1);
    // One single-channel fixture on channel 512 of each universe, so every universe, including its
    // last channel, has something to clear.
    for (int universe = 1; universe <= numUniverses; ++universe)
        addFixture (universe, one, universe, 512);

    engine->clearAll();

    for (int universe = 1; universe <= numUniverses; ++universe)
        EXPECT_TRUE (patchedChannels (universe).isEmpty()) << "universe " << universe;
}

TEST_F (Patch, OutsideTheEightUniversesThereIsNothingToAsk)
{
    // These calls take universe indices 0 to 7: -1 and 8 fall outside and give empty bits and a
    // null output, while 7 is the last valid index.
    EXPECT_TRUE (engine->getPatchBits (-1).isZero());
    EXPECT_TRUE (engine->getPatchBits (8).isZero());
    EXPECT_EQ (nullptr, engine->getUniverseOutput (-1));
    EXPECT_EQ (nullptr, engine->getUniverseOutput (8));
    EXPECT_NE (nullptr, engine->getUniverseOutput (7));
}
