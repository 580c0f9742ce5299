/*
 * Tests the programmer's selection: its order and notifications, highlight rendering on selected
 * fixtures, stepping through a subselection, fan modes that spread a value across the selection,
 * and sorting by selection. Each test builds fixtures with the shared programmer rig and reads
 * selection(), targets, rendered bytes or the recorder's messages. Fan tests check how bases are
 * captured per mode and how changes of selection or parameter switch the fan off.
 */
#include "CFixtureSorter.h"
#include "ProgrammerRig.h"

#include <gtest/gtest.h>

using juce::String;
using juce::StringArray;
using ProgrammerRig::t0;

namespace
{
// Uses the rig unchanged; it only gives these tests their name.
class ProgrammerSelectionTest : public ProgrammerRig::ProgrammerTest
{
};

using Ids = std::vector<int>;
} // namespace

// Each effective select sends one "selection". Unknown or already selected ids, and deselecting an
// unselected id, send nothing and keep the order.
TEST_F (ProgrammerSelectionTest, SelectKeepsOrderAndIgnoresUnknownOrRepeatedIDs)
{
    addFixtures ({ 1, 2, 3 });
    selectAll ({ 3, 1, 2 });
    EXPECT_EQ ((Ids { 3, 1, 2 }), selection());
    EXPECT_EQ (StringArray ({ "selection", "selection", "selection" }), takeMessages());

    programmer().select (99, true, nullptr);
    programmer().select (1, true, nullptr);
    programmer().deselect (42, true, nullptr);
    EXPECT_EQ ((Ids { 3, 1, 2 }), selection());
    EXPECT_TRUE (takeMessages().isEmpty());

    programmer().deselect (1, true, nullptr);
    EXPECT_EQ ((Ids { 3, 2 }), selection());
    EXPECT_FALSE (programmer().isSelected (1));
    EXPECT_TRUE (programmer().isSelected (3));
    EXPECT_EQ (StringArray ({ "selection" }), takeMessages());

    // Selection is not show data.
    engine->setChanged (false);
    // Selecting does not set the engine's changed flag.
    programmer().select (1, true, nullptr);
    EXPECT_FALSE (engine->isChanged());
}

// select with notify false sends nothing. Passing &view as the listener to skip keeps view from
// hearing that call while the recorder still does. The recorder gets four messages and view gets
// one, from the final clearSelection.
TEST_F (ProgrammerSelectionTest, NotifyFlagAndExceptListener)
{
    addFixtures ({ 1, 2 });
    MessageRecorder view;
    programmer().addListener (&view);

    programmer().select (1, false, nullptr);
    programmer().select (2, true, &view);
    programmer().deselect (2, true, &view);
    programmer().clearSelection (&view);
    programmer().clearSelection (nullptr); // already empty: still announced

    EXPECT_EQ (StringArray ({ "selection", "selection", "selection", "selection" }), takeMessages());
    EXPECT_EQ (1, view.count());
    programmer().removeListener (&view);
    EXPECT_FALSE (programmer().hasSelection());
}

// A removed fixture keeps its place in the selection and yields a null entry, so the list keeps
// the size and order of the ids.
TEST_F (ProgrammerSelectionTest, SelectedFixturesHaveNullForFixturesThatAreGone)
{
    addFixtures ({ 1, 2, 3 });
    selectAll ({ 2, 3, 1 });
    engine->removeFixture (3);

    const auto fixtures = programmer().getSelectedFixtures();
    ASSERT_EQ (3, fixtures.size());
    EXPECT_EQ (2, fixtures[0]->getID());
    EXPECT_EQ (nullptr, fixtures[1].get());
    EXPECT_EQ (1, fixtures[2]->getID());
}

TEST_F (ProgrammerSelectionTest, HighlightShowsOnTheSelectedFixturesOnly)
{
    addFixtures ({ 1, 2, 3 });

    programmer().toggleHighlight(); // nothing selected: only the flag
    EXPECT_TRUE (programmer().isHighlight());
    EXPECT_EQ (StringArray ({ "highlight" }), takeMessages());

    selectAll ({ 1, 2 });
    engine->tick (t0);
    // The dimmer's highlight is full; the zoom highlights at 0.8 from its default 0.2.
    EXPECT_EQ (255, byteAt (1, 1));
    EXPECT_EQ (255, byteAt (2, 1));
    EXPECT_EQ (204, byteAt (1, 7));
    EXPECT_EQ (0, byteAt (3, 1));
    EXPECT_EQ (51, byteAt (3, 7));

    // A programmer level does not hide the highlight.
    programmer().setValue (0.2f, "dimmer.dimmer");
    EXPECT_EQ (255, renderedByte (1, 1));

    // Leaving the selection ends the highlight; the programmer level shows again.
    programmer().deselect (1, true, nullptr);
    // Fixture 1's programmer level 0.2 is 51.
    EXPECT_EQ (51, renderedByte (1, 1));
    EXPECT_EQ (255, byteAt (2, 1));

    programmer().toggleHighlight();
    // With the highlight off, fixture 2 falls back to its programmer dimmer 0.2 and its default
    // zoom 0.2, both 51.
    EXPECT_EQ (51, renderedByte (2, 1));
    EXPECT_EQ (51, byteAt (2, 7));

    // Switched on again with a selection: it shows at once.
    programmer().toggleHighlight();
    EXPECT_EQ (255, renderedByte (2, 1));
    programmer().clearSelection();
    EXPECT_EQ (51, renderedByte (2, 1));
}

TEST_F (ProgrammerSelectionTest, SubselectionStepsThroughTheSavedSelection)
{
    // Each step narrows the selection to the next saved fixture and wraps after the last. The size
    // stays the saved three, and the index is back at 0 after four steps.
    addFixtures ({ 5, 6, 7 });
    selectAll ({ 5, 6, 7 });
    takeMessages();

    const Ids expected[] = { { 5 }, { 6 }, { 7 }, { 5 } };
    for (const auto& ids : expected)
    {
        programmer().nextSubselection();
        EXPECT_EQ (ids, selection());
        EXPECT_EQ (3, programmer().getSubselectionSize());
    }
    EXPECT_EQ (0, programmer().getSubselectionIndex());
    int steps = 0;
    for (const auto& word : takeMessages())
        steps += word == "subselection" ? 1 : 0;
    EXPECT_EQ (4, steps);

    // Stepping back from fixture 5 at index 0 wraps to fixture 7.
    programmer().previousSubselection();
    EXPECT_EQ ((Ids { 7 }), selection());
}

TEST_F (ProgrammerSelectionTest, SubselectionMessagesPerStep)
{
    addFixtures ({ 5, 6 });
    selectAll ({ 5, 6 });
    takeMessages();

    programmer().nextSubselection();
    // The first step sends "selection" twice, then one "subselection".
    EXPECT_EQ (StringArray ({ "selection", "selection", "subselection" }), takeMessages());
}

TEST_F (ProgrammerSelectionTest, FirstPreviousGoesToTheLastFixture)
{
    addFixtures ({ 5, 6, 7 });
    selectAll ({ 5, 6, 7 });
    // Without a running subselection, the first step back starts at the last fixture.
    programmer().previousSubselection();
    EXPECT_EQ ((Ids { 7 }), selection());
    programmer().previousSubselection();
    EXPECT_EQ ((Ids { 6 }), selection());
}

// One selected fixture starts nothing: all three calls leave it alone, the size stays 0 and no
// message is sent.
TEST_F (ProgrammerSelectionTest, OneSelectedFixtureStartsNoSubselection)
{
    addFixtures ({ 5 });
    selectAll ({ 5 });
    takeMessages();
    programmer().nextSubselection();
    programmer().previousSubselection();
    programmer().exitSubselection();
    EXPECT_EQ ((Ids { 5 }), selection());
    EXPECT_EQ (0, programmer().getSubselectionSize());
    EXPECT_TRUE (takeMessages().isEmpty());
}

// After two steps fixture 6 is current. Exit restores the saved selection with 6 moved to the
// front. The index kept at 1 makes the next step pick 7 from the order 6, 5, 7.
TEST_F (ProgrammerSelectionTest, ExitPutsTheSteppedFixtureFirstAndTheNextEntryContinues)
{
    addFixtures ({ 5, 6, 7 });
    selectAll ({ 5, 6, 7 });
    programmer().nextSubselection();
    programmer().nextSubselection();
    takeMessages();

    programmer().exitSubselection();
    EXPECT_EQ ((Ids { 6, 5, 7 }), selection());
    EXPECT_EQ (0, programmer().getSubselectionSize());
    EXPECT_EQ (StringArray ({ "selection", "selection", "subselection" }), takeMessages());

    programmer().nextSubselection();
    EXPECT_EQ ((Ids { 7 }), selection());
}

TEST_F (ProgrammerSelectionTest, IndexNeverPointsPastTheSelection)
{
    addFixtures ({ 1, 2, 3, 4 });
    selectAll ({ 1, 2, 3, 4 });
    programmer().previousSubselection(); // index 3, fixture 4
    programmer().exitSubselection();
    EXPECT_EQ ((Ids { 4, 1, 2, 3 }), selection());

    // Deselecting two of the four leaves two, and the index is kept below that size.
    programmer().deselect (2, true, nullptr);
    programmer().deselect (3, true, nullptr);
    EXPECT_LT (programmer().getSubselectionIndex(), 2);

    programmer().previousSubselection();
    ASSERT_EQ (1u, selection().size());
    // Either fixture is accepted; only the index staying in range is checked.
    EXPECT_TRUE (selection()[0] == 4 || selection()[0] == 1);
    EXPECT_LT (programmer().getSubselectionIndex(), 2);
    EXPECT_GE (programmer().getSubselectionIndex(), 0);
}

TEST_F (ProgrammerSelectionTest, ExitSkipsFixturesDeletedDuringTheSubselection)
{
    // Fixtures 1 and 2 are removed while fixture 3 is stepped. Exit therefore keeps only 3, which
    // is too few for a new subselection.
    addFixtures ({ 1, 2, 3 });
    selectAll ({ 1, 2, 3 });
    programmer().previousSubselection(); // fixture 3, index 2
    engine->removeFixture (1);
    engine->removeFixture (2);

    programmer().exitSubselection();
    EXPECT_EQ ((Ids { 3 }), selection());
    EXPECT_LE (programmer().getSubselectionIndex(), 0);

    programmer().nextSubselection(); // one fixture: nothing
    EXPECT_EQ ((Ids { 3 }), selection());
    EXPECT_EQ (0, programmer().getSubselectionSize());
}

TEST_F (ProgrammerSelectionTest, HighlightFollowsTheSubselection)
{
    // The highlight follows the narrowed selection: after two steps only fixture 2 is lit.
    addFixtures ({ 1, 2, 3 });
    selectAll ({ 1, 2, 3 });
    programmer().toggleHighlight();
    programmer().nextSubselection();
    programmer().nextSubselection();

    engine->markDirty();
    engine->tick (t0);
    EXPECT_EQ (0, byteAt (1, 1));
    EXPECT_EQ (255, byteAt (2, 1));
    EXPECT_EQ (0, byteAt (3, 1));
}

TEST_F (ProgrammerSelectionTest, ValuesActOnTheSteppedFixtureOnly)
{
    // setValue during a subselection reaches only the stepped fixture 1.
    addFixtures ({ 1, 2 });
    selectAll ({ 1, 2 });
    programmer().nextSubselection();
    programmer().setValue (1.0f, "dimmer.dimmer");
    EXPECT_EQ (255, renderedByte (1, 1));
    EXPECT_EQ (0, byteAt (2, 1));
}

// ---------------------------------------------------------------------------------------------------------
// Fan

TEST_F (ProgrammerSelectionTest, FanValuesForSelectionSizes)
{
    // Each case gives the mode, the fixture count, every dimmer's base, the value set and the
    // expected targets. Mode 2 ramps from the base at the first fixture to x at the last, and mode
    // 3 runs the other way. Mode 1 spreads from the mirror image 2 × base − x up to x: base 0.5
    // and x 0.8 over three fixtures give 0.2, 0.5, 0.8. Mode 4 peaks in the middle, so 0.9 over
    // four fixtures gives 0.6 at the inner two.
    struct Case { int mode; int n; float base; float x; std::vector<float> expected; };
    const Case cases[] = {
        { 2, 4, 0.0f, 1.0f, { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f } },
        { 3, 4, 0.0f, 1.0f, { 1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f } },
        { 1, 3, 0.5f, 0.8f, { 0.2f, 0.5f, 0.8f } },
        { 1, 3, 0.5f, 0.2f, { 0.8f, 0.5f, 0.2f } },
        { 1, 4, 0.5f, 0.8f, { 0.2f, 0.4f, 0.6f, 0.8f } },
        { 1, 2, 0.0f, 1.0f, { 0.0f, 1.0f } },           // the mirror image -1 is limited to 0
        { 4, 2, 0.3f, 1.0f, { 0.3f, 0.3f } },           // both ends keep their bases
        { 4, 5, 0.0f, 1.0f, { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f } },
        { 4, 4, 0.0f, 0.9f, { 0.0f, 0.6f, 0.6f, 0.0f } },
        { 2, 2, 0.25f, 0.75f, { 0.25f, 0.75f } },
        { 3, 3, 0.0f, 0.6f, { 0.6f, 0.3f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + ", " + std::to_string (c.n) + " fixtures");
        // Each case rebuilds the engine instance so that fixtures, selection and fan state start
        // fresh.
        CEngine::deleteInstance();
        engine = CEngine::getInstance();
        engine->stopTimer();
        ProgrammerRig::addProfiles (*engine);

        for (int id = 1; id <= c.n; ++id)
        {
            ProgrammerRig::addFixture (*engine, id);
            // The default override sets the base from which this fixture's fan starts.
            engine->getFixture (id)->getParameterValue ("dimmer.dimmer")->setDefaultOverride (c.base);
            programmer().select (id, false, nullptr);
        }

        programmer().setFanMode (c.mode);
        programmer().setValue (c.x, "dimmer.dimmer");

        for (int i = 0; i < c.n; ++i)
        {
            // Targets must match within 1e-6, and the rendered byte within half a step of the
            // value times 255.
            EXPECT_NEAR (c.expected[(size_t) i], target (i + 1, "dimmer.dimmer"), 1.0e-6f) << "fixture " << i + 1;
            EXPECT_NEAR (c.expected[(size_t) i] * 255.0f, renderedByte (i + 1, 1), 0.5f) << "fixture " << i + 1;
        }
    }
    // The listener of SetUp belonged to the first engine.
    recorder.clear();
    engine->getProgrammer().addListener (&recorder);
}

TEST_F (ProgrammerSelectionTest, AnyFanOverOneFixtureSetsTheValueItself)
{
    // With one fixture, computeFanValues returns nothing in every mode, and setValue sets the
    // value itself.
    addFixtures ({ 1 });
    selectAll ({ 1 });
    for (int mode = 1; mode <= 4; ++mode)
    {
        programmer().setFanMode (mode);
        EXPECT_TRUE (programmer().computeFanValues (0.7f, "dimmer.dimmer").isEmpty());
        programmer().setValue (0.1f * (float) mode, "dimmer.dimmer");
        EXPECT_FLOAT_EQ (0.1f * (float) mode, target (1, "dimmer.dimmer"));
    }
}

// Bases are captured when the mode is set, not on each value, so the second setValue of 0.6 fans
// from the same zero bases: 0, 0.3, 0.6.
TEST_F (ProgrammerSelectionTest, FanSpreadsEveryTurnFromTheSameBases)
{
    addFixtures ({ 1, 2, 3 });
    selectAll ({ 1, 2, 3 });
    programmer().setFanMode (2);
    programmer().setValue (1.0f, "dimmer.dimmer");
    programmer().setValue (0.6f, "dimmer.dimmer");
    EXPECT_FLOAT_EQ (0.0f, target (1, "dimmer.dimmer"));
    EXPECT_FLOAT_EQ (0.3f, target (2, "dimmer.dimmer"));
    EXPECT_FLOAT_EQ (0.6f, target (3, "dimmer.dimmer"));

    // A new mode captures the bases again: now from the fanned values.
    programmer().setFanMode (3);
    programmer().setValue (1.0f, "dimmer.dimmer");
    EXPECT_FLOAT_EQ (1.0f, target (1, "dimmer.dimmer"));
    EXPECT_FLOAT_EQ (0.65f, target (2, "dimmer.dimmer"));
    EXPECT_FLOAT_EQ (0.6f, target (3, "dimmer.dimmer"));
}

// cycleFanMode steps through 1 to 4, then 0, then wraps, sending one message per call.
TEST_F (ProgrammerSelectionTest, FanModeCyclesAndAnnounces)
{
    std::vector<int> modes;
    for (int i = 0; i < 6; ++i)
    {
        programmer().cycleFanMode();
        modes.push_back (programmer().getFanMode());
    }
    EXPECT_EQ ((std::vector<int> { 1, 2, 3, 4, 0, 1 }), modes);
    EXPECT_EQ (6, takeMessages().size());

    programmer().setFanMode (1); // unchanged
    programmer().setFanMode (7); // no such mode
    programmer().setFanMode (-1);
    // Setting the current mode, or one outside 0 to 4, changes nothing and sends nothing.
    EXPECT_EQ (1, programmer().getFanMode());
    EXPECT_TRUE (takeMessages().isEmpty());
}

// Any change of selection turns the fan off and clears its parameter, with "fan" sent before
// "selection".
TEST_F (ProgrammerSelectionTest, SelectionChangeSwitchesTheFanOff)
{
    addFixtures ({ 1, 2, 3 });
    selectAll ({ 1, 2 });
    programmer().setFanMode (2);
    programmer().setValue (1.0f, "dimmer.dimmer");
    EXPECT_EQ (String ("dimmer.dimmer"), programmer().getFanParameter());
    takeMessages();

    programmer().select (3, true, nullptr);
    EXPECT_EQ (0, programmer().getFanMode());
    EXPECT_EQ (String(), programmer().getFanParameter());
    EXPECT_EQ (StringArray ({ "fan", "selection" }), takeMessages());

    programmer().setFanMode (2);
    programmer().deselect (3, true, nullptr);
    EXPECT_EQ (0, programmer().getFanMode());
    programmer().setFanMode (2);
    programmer().clearSelection();
    EXPECT_EQ (0, programmer().getFanMode());
}

// A value for a parameter other than the latched one turns the fan off first. Zoom is therefore
// set to 0.4 on every fixture rather than fanned, and "fan" comes before "modified".
TEST_F (ProgrammerSelectionTest, AnotherParameterSwitchesTheFanOffBeforeItsValueIsSet)
{
    addFixtures ({ 1, 2, 3 });
    selectAll ({ 1, 2, 3 });
    programmer().setFanMode (2);
    programmer().setValue (1.0f, "dimmer.dimmer");
    takeMessages();

    programmer().setValue (0.4f, "focus.zoom");
    EXPECT_EQ (0, programmer().getFanMode());
    for (int id = 1; id <= 3; ++id)
        EXPECT_FLOAT_EQ (0.4f, target (id, "focus.zoom"));
    EXPECT_EQ (StringArray ({ "fan", "modified" }), takeMessages());
}

// Cycling to 0 keeps the latched parameter. A later mode still compares the next parameter against
// the dimmer and turns off for the zoom.
TEST_F (ProgrammerSelectionTest, LatchedParameterSurvivesCyclingToOff)
{
    addFixtures ({ 1, 2 });
    selectAll ({ 1, 2 });
    programmer().setFanMode (4);
    programmer().setValue (1.0f, "dimmer.dimmer");
    programmer().cycleFanMode(); // 4 -> 0
    EXPECT_EQ (String ("dimmer.dimmer"), programmer().getFanParameter());

    programmer().setFanMode (2);
    takeMessages();
    programmer().setValue (0.5f, "focus.zoom");
    EXPECT_EQ (0, programmer().getFanMode());
    EXPECT_EQ (StringArray ({ "fan", "modified" }), takeMessages());
    EXPECT_FLOAT_EQ (0.5f, target (1, "focus.zoom"));
    EXPECT_FLOAT_EQ (0.5f, target (2, "focus.zoom"));
}

// Fixture 1's dimmer has no override and fixture 2 has no dimmer, so both bases are 0. Mode 2
// weights them 0, 0.5, 1, giving 0, 0 + 1 × 0.5 and 0.5 + 0.5 × 1.
TEST_F (ProgrammerSelectionTest, FanBasesOfMissingFixturesAndParametersAreZero)
{
    addFixtures ({ 1, 3 });
    addFixtures ({ 2 }, ProgrammerRig::cmy); // no dimmer
    selectAll ({ 1, 2, 3 });
    engine->getFixture (3)->getParameterValue ("dimmer.dimmer")->setDefaultOverride (0.5f);
    programmer().setFanMode (2);

    // Returns one value per selected fixture, in selection order.
    const auto values = programmer().computeFanValues (1.0f, "dimmer.dimmer");
    ASSERT_EQ (3, values.size());
    EXPECT_FLOAT_EQ (0.0f, values[0]);
    EXPECT_FLOAT_EQ (0.5f, values[1]);
    EXPECT_FLOAT_EQ (1.0f, values[2]);
}

// ---------------------------------------------------------------------------------------------------------

TEST_F (ProgrammerSelectionTest, SorterOrdersBySelection)
{
    // In the Select column, an unselected fixture sorts before a selected one when ascending and
    // after it when descending; a fixture compares equal to itself.
    addFixtures ({ 1, 2 });
    selectAll ({ 2 });
    auto* a = engine->getFixture (1).get();
    auto* b = engine->getFixture (2).get();
    const int column = CFixtureSorter::getColumnID ("Select");

    EXPECT_LT (CFixtureSorter (column, true).compareElements (a, b), 0);
    EXPECT_GT (CFixtureSorter (column, false).compareElements (a, b), 0);
    EXPECT_EQ (0, CFixtureSorter (column, true).compareElements (b, b));
}
