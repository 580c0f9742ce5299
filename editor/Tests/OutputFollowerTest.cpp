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

// A window peer whose minimised state the test sets. JUCE's own peer on a bare X server never reads as
// minimised: it reads the window manager's state, and there is none. Like X with a window manager, it tells
// nobody when the window is restored.
class MinimisablePeer : public juce::ComponentPeer
{
public:
    MinimisablePeer (juce::Component& window, int styleFlags) : juce::ComponentPeer (window, styleFlags) {}

    void setMinimised (bool shouldBe) override { minimised = shouldBe; }
    bool isMinimised() const override { return minimised; }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
    bool minimised = false;
};

struct MinimisableWindow : juce::Component
{
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new MinimisablePeer (*this, styleFlags); }
};

// The window's displays come from the virtual X server.
class OutputFollowerWindow : public OutputFollower
{
protected:
    void TearDown() override
    {
        window.removeFromDesktop();
        OutputFollower::TearDown();
    }

    void openWindow()
    {
        window.setBounds (50, 50, 300, 200);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void setMinimised (bool minimised)
    {
        ASSERT_NE (window.getPeer(), nullptr);
        window.getPeer()->setMinimised (minimised);
        ASSERT_EQ (minimised, ! window.isShowing());
    }

    MinimisableWindow window;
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

TEST_F (OutputFollowerWindow, APageShownWhileTheWindowIsMinimisedFollowsTheOutputOnceRestored)
{
    juce::Component shownPage, hiddenPage;
    OutputView onShownPage, onHiddenPage;
    window.addAndMakeVisible (shownPage);
    window.addChildComponent (hiddenPage);
    shownPage.addAndMakeVisible (onShownPage);
    hiddenPage.addAndMakeVisible (onHiddenPage);
    openWindow();
    ASSERT_TRUE (onShownPage.follower.isFollowing());
    ASSERT_FALSE (onHiddenPage.follower.isFollowing());

    // Minimised, the other page is chosen (by a key, a script or a controller); then the window comes back.
    setMinimised (true);
    shownPage.setVisible (false);
    hiddenPage.setVisible (true);
    setMinimised (false);

    const int told = onHiddenPage.toldBackInSight;
    renderAndDeliver (t0);
    EXPECT_EQ (1, onHiddenPage.received);
    EXPECT_EQ (0, onShownPage.received);
    EXPECT_GE (told, 1);
}
