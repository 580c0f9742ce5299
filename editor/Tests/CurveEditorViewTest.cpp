// The curve editor: the evaluation it shares with effect units, and its handles and knobs under the mouse.
#include "ProgrammingRig.h"
#include "CurveEvaluator.h"
#include "ThemeColours.h"
#include "VCurveEditorView.h"

#include <cmath>

#include <gtest/gtest.h>

using ProgrammingRig::dragChild;
using Points = std::vector<juce::Point<float>>;
using Ratios = std::vector<float>;

// The evaluation itself is the engine's (see the curve evaluator's tests); the editor's two functions only
// forward to it, and its segment function is what it paints with.
TEST (CurveEditorEvaluation, IsTheEnginesEvaluationAndItsSegmentsEndOnTheirPoints)
{
    const Points peak { { 0, 0 }, { 0.5f, 1 }, { 1, 0.5f } };
    const Ratios ratios { 2, 0.5f, 1 };
    for (float x : { -0.1f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.2f })
        EXPECT_EQ (VCurveEditorView::evaluate (x, peak, ratios),
                   evaluateCurve (x, peak.data(), (int) peak.size(), ratios.data(), (int) ratios.size()));

    EXPECT_FLOAT_EQ (VCurveEditorView::segmentValue (0.5f, 2.0f, 0.0f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ (VCurveEditorView::segmentValue (0.5f, 0.5f, 1.0f, 0.0f), 0.25f);
    for (float ratio : { 0.0f, 0.01f, 0.5f, 1.0f, 7.0f, 60.0f })
    {
        EXPECT_FLOAT_EQ (VCurveEditorView::segmentValue (0.0f, ratio, 0.2f, 0.9f), 0.2f);
        EXPECT_NEAR (VCurveEditorView::segmentValue (1.0f, ratio, 0.2f, 0.9f), 0.9f, 1e-6f);
    }
    // Past its end a segment stays at its end; before its start or without a position, at its start.
    EXPECT_NEAR (VCurveEditorView::segmentValue (1.5f, 1.0f, 0.2f, 0.9f), 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ (VCurveEditorView::segmentValue (std::nanf (""), 2.0f, 0.3f, 1.0f), 0.3f);
}

namespace
{
// The owner of a curve, as the effect editor is.
struct CurveOwner : VCurveEditorView::VCurveEditorListener
{
    Points points { { 0, 0 }, { 1, 1 } };
    Ratios ratios { 1, 1 };
    int changes = 0;

    void curveChanged (VCurveEditorView*, Points p, Ratios r) override
    {
        points = std::move (p);
        ratios = std::move (r);
        ++changes;
    }
    Points getCurvePoints (VCurveEditorView*) override { return points; }
    Ratios getCurveRatios (VCurveEditorView*) override { return ratios; }
};

class CurveEditorView : public ::testing::Test
{
protected:
    std::unique_ptr<VCurveEditorView> makeEditor (bool loop = false, int maxPoints = 10)
    {
        return std::make_unique<VCurveEditorView> (&owner, 300, 100, 2, maxPoints, loop, true, true, false, false);
    }

    static juce::Point<int> centreOf (const VCurveEditorView& view, int i) { return view.getDragPoints()[(size_t) i]->centre; }

    // Drags handle i by the offset, with real mouse events on the handle.
    static void dragHandle (VCurveEditorView& view, int i, juce::Point<float> offset)
    {
        auto* handle = view.getDragPoints()[(size_t) i];
        const auto from = handle->centre.toFloat();
        dragChild (*handle, from, from + offset);
    }

    CurveOwner owner;
};
} // namespace

TEST_F (CurveEditorView, PlacesHandlesAndKnobsFromTheOwnersCurve)
{
    owner.points = { { 0, 0 }, { 0.5f, 1 }, { 1, 0.5f } };
    owner.ratios = { 2, 0.5f, 1 };
    auto view = makeEditor();
    ASSERT_EQ (view->getDragPoints().size(), 3u);
    EXPECT_EQ (centreOf (*view, 0), juce::Point<int> (0, 100));
    EXPECT_EQ (centreOf (*view, 1), juce::Point<int> (150, 0));
    EXPECT_EQ (centreOf (*view, 2), juce::Point<int> (300, 50));
    EXPECT_EQ (view->getDragPoints()[0]->knob->getValue(), 2.0);
    EXPECT_TRUE (view->getDragPoints()[0]->knob->isVisible());
    EXPECT_FALSE (view->getDragPoints()[2]->knob->isVisible());
    // The first knob sits on its bent segment's middle: ratio 2 rises fast, so well above the straight middle.
    EXPECT_EQ (view->getDragPoints()[0]->knob->centre, juce::Point<int> (75, (int) (100.0f * (1.0f - 0.75f))));
    EXPECT_EQ (owner.changes, 0);

    // Painted: the curve in the accent colour over the panel colour.
    auto image = ViewTestKit::paint (*view, 300, 100);
    EXPECT_GT (ViewTestKit::countPixels (image, image.getBounds(), getAccentColour(), 10), 200);
    EXPECT_EQ (ViewTestKit::pixel (image, 290, 95), getPanelColour());
}

TEST_F (CurveEditorView, ClicksAddPointsUpToTheLimitAndDoubleClicksRemoveMiddleOnes)
{
    auto view = makeEditor (false, 4);
    ViewTestKit::click (*view, { 100.0f, 20.0f });
    ASSERT_EQ (view->getDragPoints().size(), 3u);
    EXPECT_EQ (centreOf (*view, 1), juce::Point<int> (100, 20));
    ASSERT_EQ (owner.points.size(), 3u);
    EXPECT_NEAR (owner.points[1].x, 100.0f / 300.0f, 1e-6f);
    EXPECT_NEAR (owner.points[1].y, 1.0f - 20.0f / 99.0f, 1e-6f);
    EXPECT_EQ (owner.ratios, (Ratios { 1, 1, 1 }));

    // Ctrl and the right button add nothing; the fourth point is the last one allowed.
    ViewTestKit::click (*view, { 200.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    ViewTestKit::click (*view, { 200.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (view->getDragPoints().size(), 3u);
    ViewTestKit::click (*view, { 200.0f, 60.0f });
    ViewTestKit::click (*view, { 250.0f, 60.0f });
    EXPECT_EQ (view->getDragPoints().size(), 4u);

    // A double-click on an end handle changes nothing; on a middle one it goes.
    auto doubleClick = [&] (int i) {
        auto* handle = view->getDragPoints()[(size_t) i];
        view->mouseDoubleClick (ViewTestKit::mouseEvent (*handle, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    };
    doubleClick (0);
    doubleClick (3);
    EXPECT_EQ (view->getDragPoints().size(), 4u);
    doubleClick (1);
    ASSERT_EQ (view->getDragPoints().size(), 3u);
    EXPECT_EQ (owner.points.size(), 3u);
    EXPECT_EQ (centreOf (*view, 1), juce::Point<int> (200, 60));
}

TEST_F (CurveEditorView, DraggedHandlesKeepTheirPinsAndNeighboursAndTheNewCurveEvaluates)
{
    owner.points = { { 0, 0 }, { 0.5f, 0.5f }, { 1, 1 } };
    owner.ratios = { 1, 1, 1 };
    auto view = makeEditor();

    // Near an edge the handle runs a few pixels ahead of the pointer: pressed at y 100 and moved to y 40,
    // it lands at 100 + trunc (40 - 100 x 89 / 100) - 5 = 46.
    dragHandle (*view, 0, { 40.0f, -60.0f });
    EXPECT_EQ (centreOf (*view, 0), juce::Point<int> (0, 46));

    dragHandle (*view, 2, { -40.0f, 30.0f });
    EXPECT_EQ (centreOf (*view, 2), juce::Point<int> (300, 25));

    dragHandle (*view, 1, { 400.0f, 0.0f });
    EXPECT_EQ (centreOf (*view, 1).x, 299);
    dragHandle (*view, 1, { -400.0f, -200.0f });
    EXPECT_EQ (centreOf (*view, 1), juce::Point<int> (1, 0));

    // The owner holds the dragged curve, and the same evaluation gives its values.
    ASSERT_EQ (owner.points.size(), 3u);
    EXPECT_FLOAT_EQ (owner.points[1].y, 1.0f);
    EXPECT_FLOAT_EQ (owner.points[2].x, 1.0f);
    EXPECT_NEAR (owner.points[2].y, 1.0f - 25.0f / 99.0f, 1e-6f);
    EXPECT_NEAR (VCurveEditorView::evaluate (0.5f, owner.points, owner.ratios), owner.points[2].y + (1.0f - owner.points[2].y) * (1.0f - (0.5f - owner.points[1].x) / (1.0f - owner.points[1].x)), 1e-4f);
    // Knobs hide while handles move.
    EXPECT_FALSE (view->getDragPoints()[0]->knob->shown);
}

TEST_F (CurveEditorView, KnobSetsTheRatioAndAStoredHalfBecomesOnePixelLower)
{
    owner.points = { { 0, 0.5f }, { 1, 0.5f } };
    auto view = makeEditor();
    view->getDragPoints()[0]->knob->setValue (2.0, juce::sendNotificationSync);
    ASSERT_EQ (owner.ratios.size(), 2u);
    EXPECT_FLOAT_EQ (owner.ratios[0], 2.0f);
    EXPECT_NEAR (owner.points[0].y, 1.0f - 50.0f / 99.0f, 1e-6f);
}

TEST_F (CurveEditorView, ALoopKeepsBothEndsLevel)
{
    auto view = makeEditor (true);
    dragHandle (*view, 0, { 0.0f, -40.0f });
    EXPECT_EQ (centreOf (*view, 1).y, centreOf (*view, 0).y);
    dragHandle (*view, 1, { 0.0f, 20.0f });
    EXPECT_EQ (centreOf (*view, 0).y, centreOf (*view, 1).y);
    EXPECT_FLOAT_EQ (owner.points.front().y, owner.points.back().y);
}
