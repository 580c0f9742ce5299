// The road of a programming gesture on the demo show, headless: a typed selection, a knob turned, the value on
// the DMX bytes after a tick, the knob following the output back on "dmxOutput", a double-click releasing it.
#include "CCommandLineView.h"
#include "CControlView.h"
#include "DemoShow.h"
#include "ProgrammingRig.h"

#include <gtest/gtest.h>

using ProgrammingRig::t0;

namespace
{
class ProgrammingGesture : public ValueTestSupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE (DemoShow::load().isEmpty());
    }

    int byteAt (int universe, int address, juce::int64 nowMs)
    {
        engine->tick (nowMs);
        return engine->getDMXImage()[(universe - 1) * 512 + address - 1];
    }
};
} // namespace

TEST_F (ProgrammingGesture, FromATypedSelectionToTheDMXBytesAndBack)
{
    // The spot plays a cue of the demo show beneath the programmer.
    const int spotDimmer = DemoShow::headAddress (31) + 5, washDimmer = DemoShow::parAddress (21);
    const int spotFromCue = byteAt (2, spotDimmer, t0 - 25);

    CCommandLineView line;
    CControlView page (1);
    // In sight, as on its chosen tab: only then does it follow the output.
    page.setVisible (true);
    ViewTestKit::paint (page, 800, 150);
    ASSERT_EQ (page.getNumParameterViews(), 0);

    line.show (CCommandLineView::selectFixtures);
    line.getEditor().setText ("31+21");
    line.textEditorReturnKeyPressed (line.getEditor());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return page.getNumParameterViews() > 0; }));
    EXPECT_EQ (engine->getProgrammer().getSelectedFixtureIDs(), (juce::Array<int> { 31, 21 }));

    auto* view = page.getParameterView (0);
    ASSERT_EQ (view->getParameterType(), juce::String ("dimmer.dimmer"));
    auto* knob = view->getKnob();
    // Turned by a vertical drag, as the operator does.
    const auto centre = knob->getLocalBounds().getCentre().toFloat();
    ViewTestKit::drag (*knob, centre, centre - juce::Point<float> (0.0f, 60.0f), 6);
    const double turned = knob->getValue();
    ASSERT_GT (turned, 0.0);

    const int expected = juce::roundToInt (turned / 100.0 * 255.0);
    EXPECT_EQ (byteAt (2, spotDimmer, t0), expected);
    EXPECT_EQ (byteAt (1, washDimmer, t0), expected);

    // A value set elsewhere comes back to the knob with the output.
    engine->getProgrammer().setValue (0.2f, "dimmer.dimmer");
    engine->tick (t0 + 25);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return knob->getValue() == 20.0; }));
    EXPECT_EQ (byteAt (1, washDimmer, t0 + 50), 51);

    knob->mouseDoubleClick (ViewTestKit::mouseEvent (*knob, centre, {}, 2));
    EXPECT_FALSE (engine->getProgrammer().hasModifiedFixtures());
    EXPECT_EQ (byteAt (1, washDimmer, t0 + 75), 0);
    EXPECT_EQ (byteAt (2, spotDimmer, t0 + 75), spotFromCue);
}
