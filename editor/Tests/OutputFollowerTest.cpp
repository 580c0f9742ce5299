#include "COutputFollower.h"
#include "EngineRig.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

// "dmxOutput" goes only to the views that show output and are in sight; a view back in sight is told.

namespace
{
constexpr juce::int64 t0 = 1700000000000;

class OutputView : public juce::Component,
                   public CChangeListener
{
public:
    OutputView() { setVisible (true); }
    void changeMessage (CChangeBroadcaster*, const juce::String message) override
    {
        if (message == "dmxOutput")
            ++received;
    }

    int received = 0;
    int toldBackInSight = 0;
    COutputFollower follower { *this, *this, [this] { ++toldBackInSight; } };
};

class OutputFollower : public ::testing::Test
{
protected:
    void SetUp() override { engine = EngineRig::freshEngine(); }
    void TearDown() override { CEngine::deleteInstance(); }

    // One render, its "dmxOutput" delivered and the notifier asleep again.
    void renderAndDeliver (juce::int64 nowMs)
    {
        engine->markDirty();
        engine->tick (nowMs);
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return ! engine->isOutputNotifierRunning(); }));
    }

    CEngine* engine = nullptr;
};
} // namespace

TEST_F (OutputFollower, OnlyViewsInSightGetTheOutput)
{
    // Pages of a top level that is in no window, as in the headless console.
    juce::Component topLevel, shownPage, hiddenPage, otherHiddenPage;
    topLevel.addAndMakeVisible (shownPage);
    topLevel.addChildComponent (hiddenPage);
    topLevel.addChildComponent (otherHiddenPage);
    OutputView shown, hidden, detached;
    shownPage.addAndMakeVisible (shown);
    hiddenPage.addAndMakeVisible (hidden);
    // A page whose tab is not chosen: taken out of the tabs and made invisible.
    detached.setVisible (false);
    // Each view was told once already, when its constructor made it visible.
    shown.toldBackInSight = hidden.toldBackInSight = detached.toldBackInSight = 0;

    EXPECT_TRUE (shown.follower.isFollowing());
    EXPECT_FALSE (hidden.follower.isFollowing());
    EXPECT_FALSE (detached.follower.isFollowing());

    renderAndDeliver (t0);
    EXPECT_EQ (1, shown.received);
    EXPECT_EQ (0, hidden.received);
    EXPECT_EQ (0, detached.received);

    // Back in sight: told at once, then following the output.
    hiddenPage.setVisible (true);
    detached.setVisible (true);
    EXPECT_EQ (1, hidden.toldBackInSight);
    EXPECT_EQ (1, detached.toldBackInSight);
    renderAndDeliver (t0 + 25);
    EXPECT_EQ (1, hidden.received);
    EXPECT_EQ (1, detached.received);

    // Hidden again, by its own page or moved into a hidden one: no more output.
    shownPage.setVisible (false);
    hiddenPage.removeChildComponent (&hidden);
    otherHiddenPage.addAndMakeVisible (hidden);
    renderAndDeliver (t0 + 50);
    EXPECT_EQ (2, shown.received);
    EXPECT_EQ (1, hidden.received);
    EXPECT_EQ (2, detached.received);
    EXPECT_EQ (0, shown.toldBackInSight);
}
