// The kit that every view test stands on: headless painting and events, and a real window under the
// virtual X server.
#include "ViewTestKit.h"

#include "CFancyButton.h"

#include <gtest/gtest.h>

namespace
{
// Paints one fixed colour over its whole area, so any pixel of the snapshot shows whether paint
// ran, and keeps each mouseDown position as whole points for comparison with where the click was
// sent.
struct ClickRecorder : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (10, 20, 30)); }
    void mouseDown (const juce::MouseEvent& e) override { downs.add (e.position.toInt()); }
    juce::Array<juce::Point<int>> downs;
};
} // namespace

TEST (ViewTestKit, PaintsHeadlessAndDeliversMouseEvents)
{
    ClickRecorder view;
    auto image = ViewTestKit::paint (view, 40, 30);
    ASSERT_EQ (image.getWidth(), 40);
    // (39, 29) is the last pixel of a 40 by 30 image, so a match there shows the snapshot covers
    // the full size that paint laid out.
    EXPECT_EQ (ViewTestKit::pixel (image, 39, 29), juce::Colour (10, 20, 30));

    ViewTestKit::click (view, { 12.0f, 7.0f });
    ASSERT_EQ (view.downs.size(), 1);
    EXPECT_EQ (view.downs[0], juce::Point<int> (12, 7));
}

TEST (ViewTestKitWindow, ARealWindowGetsAPeerOnTheVirtualDisplay)
{
    CFancyButton button ("Go");
    button.setSize (120, 40);
    button.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    button.setVisible (true);
    // A peer exists only once addToDesktop has made a native window, which needs the virtual
    // display; showing may take a few pumped messages.
    ASSERT_NE (button.getPeer(), nullptr);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return button.isShowing(); }));
    // Removed before the button goes out of scope, so its window is gone first.
    button.removeFromDesktop();
}
