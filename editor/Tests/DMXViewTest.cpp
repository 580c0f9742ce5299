#include "CDMXView.h"
#include "TestDeadline.h"
#include "ThemeColours.h"
#include "ViewShowRig.h"
#include "ViewTestKit.h"

#include <atomic>
#include <thread>

using namespace ViewShowRig;

namespace
{
class DMXViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        for (int id = 1; id <= numWashes; ++id)
            addWash (*engine, id, "Wash " + juce::String (id));
    }

    // The dimmer channel of every wash, as the monitor shows it.
    juce::Array<int> shownDimmers (CDMXView& view)
    {
        juce::Array<int> values;
        for (int id = 1; id <= numWashes; ++id)
            values.add (view.getChannelView ((id - 1) * washFootprint + 1)->value);
        return values;
    }

    static constexpr int numWashes = 40;
};
} // namespace

TEST (DMXViewTooltip, PercentIsRoundedHalfAwayFromZeroWithoutSpace)
{
    const struct { int value; const char* text; } cases[] = {
        { 0, "7: 0(0%)" }, { 1, "7: 1(0%)" }, { 2, "7: 2(1%)" }, { 127, "7: 127(50%)" }, { 128, "7: 128(50%)" }, { 255, "7: 255(100%)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (juce::String (c.text), CDMXView::tooltipFor (7, c.value)) << c.value;
}

TEST_F (DMXViewTest, NewPanelShowsUniverseOneAtOnceWithBarsAndTooltips)
{
    program (1, "dimmer.dimmer", 1.0f);
    program (2, "dimmer.dimmer", 0.5f);
    render (25);

    CDMXView view;
    EXPECT_EQ (juce::String ("dmx"), view.getType());
    EXPECT_EQ (juce::String ("DMX Output"), view.getName());
    ASSERT_EQ (8, view.getOptions().size());
    EXPECT_EQ (juce::String ("Universe 8"), view.getOptions()[7]);
    EXPECT_EQ (0, view.getOption());

    EXPECT_EQ (255, view.getChannelView (1)->value);
    EXPECT_EQ (128, view.getChannelView (7)->value);
    EXPECT_EQ (0, view.getChannelView (2)->value);
    EXPECT_EQ (juce::String ("1: 255(100%)"), view.getChannelView (1)->getTooltip());
    EXPECT_EQ (juce::String ("7: 128(50%)"), view.getChannelView (7)->getTooltip());

    // At 32 x 22 per cell the full cell is yellow, the empty one dark grey below its number.
    const auto image = ViewTestKit::paint (view, 32 * 16, 22 * 32);
    const auto full = view.getChannelView (1)->getBounds();
    const auto empty = view.getChannelView (2)->getBounds();
    EXPECT_EQ (juce::Colours::yellow, ViewTestKit::pixel (image, full.getX() + 2, full.getY() + 2));
    EXPECT_EQ (juce::Colours::yellow, ViewTestKit::pixel (image, full.getX() + 2, full.getBottom() - 2));
    EXPECT_EQ (juce::Colours::darkgrey, ViewTestKit::pixel (image, empty.getX() + 2, empty.getBottom() - 2));
    const auto half = view.getChannelView (7)->getBounds();
    EXPECT_EQ (juce::Colours::darkgrey, ViewTestKit::pixel (image, half.getX() + 2, half.getY() + 2));
    EXPECT_EQ (juce::Colours::yellow, ViewTestKit::pixel (image, half.getX() + 2, half.getBottom() - 2));
    EXPECT_GT (ViewTestKit::countPixels (image, empty, getSecondaryTextColour(), 40), 0);
}

TEST_F (DMXViewTest, CellsWrapInRowsAndAShortPanelShowsOnlyTheFirstChannels)
{
    CDMXView view;
    view.setBounds (0, 0, 320, 110);
    // 320 / 32 = 10 cells a row; 5 rows of 22 fit.
    EXPECT_EQ (juce::Rectangle<int> (1, 1, 30, 20), view.getChannelView (1)->getBounds());
    EXPECT_EQ (view.getChannelView (1)->getY(), view.getChannelView (10)->getY());
    EXPECT_GT (view.getChannelView (11)->getY(), view.getChannelView (10)->getY());
    EXPECT_LT (view.getChannelView (41)->getBottom(), 110);
    EXPECT_GE (view.getChannelView (51)->getY(), 110);
    EXPECT_GE (view.getChannelView (512)->getY(), 110);
}

TEST_F (DMXViewTest, OutputWordsWithinTheDelayGiveOneRefreshAfterIt)
{
    CDMXView view;
    program (3, "dimmer.dimmer", 1.0f);
    render (25);

    // A burst of words: nothing is read until the one-shot timer fires. (When it fires is the timer
    // thread's affair: JUCE's fires a timer started after a long idle spell early, and a busy machine late.)
    for (int i = 0; i < 10; ++i)
        view.changeMessage (engine, "dmxOutput");
    view.changeMessage (engine, "fixture");
    EXPECT_TRUE (view.isRefreshPending());
    EXPECT_EQ (0, view.getChannelView (13)->value);

    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! view.isRefreshPending(); }, TestDeadline::hangMs));
    EXPECT_EQ (255, view.getChannelView (13)->value);

    // Other words start nothing.
    view.changeMessage (engine, "selection");
    EXPECT_FALSE (view.isRefreshPending());
}

TEST_F (DMXViewTest, SwitchingTheUniverseShowsItAtOnceAndOtherIndexesChangeNothing)
{
    auto* fixture = new CFixture (100, dimmerProfile, 2, 5);
    engine->addFixture (fixture);
    program (100, "dimmer.dimmer", 1.0f);
    program (1, "dimmer.dimmer", 1.0f);
    render (25);

    CDMXView view;
    EXPECT_EQ (255, view.getChannelView (1)->value);
    EXPECT_EQ (0, view.getChannelView (5)->value);
    view.setOption (1);
    EXPECT_EQ (0, view.getChannelView (1)->value);
    EXPECT_EQ (255, view.getChannelView (5)->value);
    view.setOption (9);
    EXPECT_EQ (255, view.getChannelView (5)->value);
}

// The render thread fades every wash's dimmer in step, so every frame it sends has all dimmers equal.
// A frame read while the next was being copied in would show two levels.
TEST_F (DMXViewTest, ShowsOnlyWholeFramesWhileTheRenderThreadRuns)
{
    programmer().setProgrammerTime (1000.0f);
    for (int id = 1; id <= numWashes; ++id)
        programmer().select (id, false);
    programmer().setValue (1.0f, "dimmer.dimmer");

    CDMXView view;
    int lastLevel = -1, levelsSeen = 0;
    {
        // Ticks paced a little, so that the fade passes through many levels while the test watches.
        std::atomic<bool> stopping { false };
        std::thread renderThread ([&]
        {
            for (auto now = t0; ! stopping.load(); now += CEngine::renderPeriodMs)
            {
                engine->markDirty();
                engine->tick (now);
                std::this_thread::sleep_for (std::chrono::microseconds (50));
            }
        });
        for (int i = 0; i < 200000 && levelsSeen < 60 && lastLevel < 255; ++i)
        {
            view.refresh();
            const auto values = shownDimmers (view);
            for (int v : values)
                ASSERT_EQ (values[0], v) << "a torn frame at refresh " << i;
            ASSERT_GE (values[0], lastLevel);
            if (values[0] != lastLevel)
                ++levelsSeen;
            lastLevel = values[0];
            juce::Thread::yield();
        }
        stopping.store (true);
        renderThread.join();
    }
    EXPECT_GT (levelsSeen, 5);
}
