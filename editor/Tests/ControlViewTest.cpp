// Control pages on the demo show: which parameter views each page builds for a selection, the colour picker
// on the colour page, and the pages following "selection" and "dmxOutput".
#include "CControlView.h"
#include "DemoShow.h"
#include "ProgrammingRig.h"
#include "ThemeColours.h"

#include <gtest/gtest.h>

using ProgrammingRig::t0;

namespace
{
class ControlView : public ValueTestSupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE (DemoShow::load().isEmpty());
    }

    CProgrammer& programmer() { return engine->getProgrammer(); }

    static juce::StringArray typesOn (const CControlView& page)
    {
        juce::StringArray types;
        for (int i = 0; i < page.getNumParameterViews(); ++i)
            types.add (page.getParameterView (i)->getParameterType());
        return types;
    }

    // The DMX byte at a universe and address after a render.
    int byteAt (int universe, int address, juce::int64 nowMs = t0)
    {
        engine->markDirty();
        engine->tick (nowMs);
        return engine->getDMXImage()[(universe - 1) * 512 + address - 1];
    }

    static constexpr int spot = DemoShow::firstHead;
    static constexpr int wash = DemoShow::firstPar;
};
} // namespace

TEST_F (ControlView, EachCategoryPageShowsTheTypesTheSelectedSpotAndWashHave)
{
    programmer().select (spot);
    programmer().select (wash);
    struct Case { int category; juce::StringArray types; };
    const Case cases[] {
        { 1, { "dimmer.dimmer", "dimmer.shutter", "dimmer.strobe" } },
        { 2, { "pos.pan", "pos.tilt", "pos.speed" } },
        { 3, { "color.color1", "color.red", "color.green", "color.blue", "color.white" } },
        { 4, { "focus.zoom", "focus.focus" } },
        { 5, { "gobo.gobo1", "gobo.gobo1rotation" } },
        { 6, { "beam.frost", "beam.prism1" } },
        { 7, {} },
        { 8, { "control.reset" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        CControlView page (c.category);
        ViewTestKit::paint (page, 1200, 160);
        EXPECT_EQ (typesOn (page), c.types);
        // The views are numbered from 1 in page order and sit side by side from the left.
        int x = 0;
        for (int i = 0; i < page.getNumParameterViews(); ++i)
        {
            auto* view = page.getParameterView (i);
            auto* index = dynamic_cast<juce::Label*> (ViewTestKit::findChild (*view, "Index"));
            EXPECT_EQ (index->getText(), juce::String (i + 1));
            EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (x, 0, view->getWidth(), 150));
            x += view->getWidth();
        }
        // Only the colour page has the picker, after all the views.
        EXPECT_EQ (page.getColourPicker() != nullptr, c.category == 3);
        if (auto* picker = page.getColourPicker())
        {
            EXPECT_EQ (picker->getBounds(), juce::Rectangle<int> (x, 0, 300, 150));
        }
        EXPECT_EQ (page.getParameterView (-1), nullptr);
        EXPECT_EQ (page.getParameterView (page.getNumParameterViews()), nullptr);
    }
}

TEST_F (ControlView, TheControlsPageFollowsTheSelectionAndWorksOnFixturesWithTheType)
{
    CControlView page (juce::StringArray { "dimmer.dimmer", "pos.pan", "pos.tilt", "focus.zoom", "focus.focus",
                                           "beam.frost", "color.color1" });
    ViewTestKit::paint (page, 600, 160);
    EXPECT_EQ (page.getNumParameterViews(), 0);

    programmer().select (wash);
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (typesOn (page), juce::StringArray { "dimmer.dimmer" });
    EXPECT_EQ (page.getColourPicker(), nullptr);

    programmer().select (spot);
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (typesOn (page).size(), 7);

    // Pan reaches only the spot; the wash's channels stay where they were.
    page.getParameterView (1)->setValue (1.0f);
    const int panCoarse = DemoShow::headAddress (spot);
    EXPECT_EQ (byteAt (2, panCoarse), 255);
    EXPECT_FALSE (engine->getFixture (wash)->getParameterValue ("pos.pan") != nullptr);

    // A page wider than its window scrolls sideways, never up and down.
    page.setBounds (0, 0, 300, 170);
    EXPECT_TRUE (page.getViewport().isHorizontalScrollBarShown());
    EXPECT_FALSE (page.getViewport().isVerticalScrollBarShown());
    EXPECT_EQ (page.getViewport().getViewedComponent()->getWidth(), 6 * 100 + 250); // the colour wheel lists its options

    programmer().clearSelection();
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (page.getNumParameterViews(), 0);
}

TEST_F (ControlView, TheColourPickerSetsTheWashesColourMixToTheExactBytes)
{
    for (int id = wash; id < wash + 2; ++id)
        programmer().select (id);
    CControlView page (3);
    ViewTestKit::paint (page, 1000, 150);
    auto* picker = page.getColourPicker();
    ASSERT_NE (picker, nullptr);

    // The top left corner of the field: hue 0, full saturation, pure red.
    ViewTestKit::click (*picker, { 10.0f, 10.0f });
    const int address = DemoShow::parAddress (wash);
    const int red = address + 1, green = address + 2, blue = address + 3, white = address + 4;
    EXPECT_EQ (byteAt (1, red), 255);
    EXPECT_EQ (byteAt (1, green), 0);
    EXPECT_EQ (byteAt (1, blue), 0);
    EXPECT_EQ (byteAt (1, white), 0);

    // The middle: hue 0.5 (cyan) at half saturation, the other half in the white.
    ViewTestKit::click (*picker, { 150.0f, 75.0f });
    for (int id : { wash, wash + 1 })
    {
        const int a = DemoShow::parAddress (id);
        EXPECT_EQ (byteAt (1, a + 1), 0);
        EXPECT_EQ (byteAt (1, a + 2), 255);
        EXPECT_EQ (byteAt (1, a + 3), 255);
        EXPECT_EQ (byteAt (1, a + 4), 128);
    }
    EXPECT_EQ (picker->getMarker(), juce::Point<int> (150, 75));

    // Outside the field nothing is picked; a drag out of it keeps the last point inside.
    ViewTestKit::click (*picker, { 9.0f, 10.0f });
    ViewTestKit::click (*picker, { 290.0f, 10.0f });
    EXPECT_EQ (picker->getMarker(), juce::Point<int> (150, 75));
    ViewTestKit::drag (*picker, { 100.0f, 40.0f }, { 100.0f, 149.0f }, 10);
    EXPECT_EQ (picker->getMarker().x, 100);
    EXPECT_LT (picker->getMarker().y, 140);

    // Painted: the field's top left is red and its bottom row white.
    auto image = ViewTestKit::paint (*picker);
    EXPECT_EQ (ViewTestKit::pixel (image, 10, 10), juce::Colour (255, 0, 0));
    EXPECT_GT (ViewTestKit::countPixels (image, { 10, 138, 280, 2 }, juce::Colours::white, 8), 500);
}

TEST_F (ControlView, KnobsFollowTheOutputOnEveryRefresh)
{
    programmer().select (spot);
    CControlView page (1);
    ViewTestKit::paint (page, 600, 150);
    auto* dimmer = page.getParameterView (0);
    ASSERT_NE (dimmer, nullptr);
    ASSERT_EQ (dimmer->getParameterType(), juce::String ("dimmer.dimmer"));

    programmer().setValue (0.3f, "dimmer.dimmer");
    EXPECT_NE (dimmer->getKnob()->getValue(), 30.0);
    page.changeMessage (engine, "dmxOutput");
    EXPECT_EQ (dimmer->getKnob()->getValue(), 30.0);

    // Other words leave the page alone.
    page.changeMessage (engine, "fixture");
    EXPECT_EQ (page.getParameterView (0), dimmer);
}
