// The selection command line: what a typed line selects, and what it says about numbers that name nothing.
#include "CCommandLineView.h"
#include "MessageRecorder.h"
#include "ProgrammingRig.h"

#include <gtest/gtest.h>

namespace
{
// A fixture whose rig the cases rely on: fixtures 1 to 8 exist and 9 onward do not, and group 2,
// "Pair", holds fixtures 4 and 6.
class CommandLine : public ProgrammingRig::ProgrammingTest
{
protected:
    void SetUp() override
    {
        ProgrammingTest::SetUp();
        addRig (8, 0);
        auto* group = new CGroup (2);
        group->fromJSON (ValueTestSupport::parse (R"({"name": "Pair", "fixtureIDs": "4 6"})"));
        engine->addGroup (group);
        // The recorder hears the programmer's messages; TearDown removes it before the base
        // fixture's TearDown runs.
        programmer().addListener (&recorder);
    }

    void TearDown() override
    {
        programmer().removeListener (&recorder);
        ProgrammingTest::TearDown();
    }

    // Compared as an ordered array, so the order of selection counts: "8-5" must give 8, 7, 6, 5.
    juce::Array<int> selection() const { return engine->getProgrammer().getSelectedFixtureIDs(); }

    MessageRecorder recorder;
};
} // namespace

TEST_F (CommandLine, SelectsFixturesByNumbersAndRangesAndNamesWhatItCouldNotFind)
{
    struct Case { const char* line; juce::Array<int> selected; const char* message; };
    // Worked cases: "6-12" selects 6 to 8 and names the four missing IDs; "9-20" misses twelve and
    // lists only the first five, then "..."; "1,2" and "5--8" select only 5 or 1, the first number
    // before the odd text.
    const Case cases[] {
        { "1 2 5-8", { 1, 2, 5, 6, 7, 8 }, "" },
        { "8-5", { 8, 7, 6, 5 }, "" },
        { "3=4+10", { 3, 4 }, "No fixture 10" },
        { " 7 ", { 7 }, "" },
        { "12abc", {}, "No fixture 12" },
        { "1,2", { 1 }, "" },
        { "4-4", { 4 }, "" },
        { "5--8", { 5 }, "" },
        { "6-12", { 6, 7, 8 }, "No fixtures 9, 10, 11, 12 (4 IDs)" },
        { "9-20", {}, "No fixtures 9, 10, 11, 12, 13, ... (12 IDs)" },
        // Nothing positive: nothing is selected, fixture 0 least of all.
        { "5-", {}, "No fixture ID in \"5-\"" },
        { "0-5", {}, "No fixture ID in \"0-5\"" },
        { "-3", {}, "No fixture ID in \"-3\"" },
        { "0", {}, "No fixture ID in \"0\"" },
        { "", {}, "" },
    };
    CCommandLineView line;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        // Clearing also sends a "selection" message; delivering it and clearing the recorder first
        // makes the check after Return see only this line's message.
        programmer().clearSelection();
        deliver();
        recorder.clear();
        line.show (CCommandLineView::selectFixtures);
        line.getEditor().setText (c.line);
        line.textEditorReturnKeyPressed (line.getEditor());
        EXPECT_EQ (selection(), c.selected);
        EXPECT_EQ (line.getLastMessage(), juce::String (c.message));
        // Return hides the line whether or not every number named something.
        EXPECT_FALSE (line.isVisible());
        deliver();
        EXPECT_TRUE (recorder.messages().contains ("selection"));
    }
}

TEST_F (CommandLine, SelectionAddsToWhatIsSelectedAndEscapeSelectsNothing)
{
    CCommandLineView line;
    // Fixture 2 is selected beforehand: Escape must leave it alone, and "3 2" later adds 3 without
    // listing 2 twice.
    programmer().select (2);
    line.show (CCommandLineView::selectFixtures);
    EXPECT_TRUE (line.isVisible());
    EXPECT_EQ (line.getEditor().getTextToShowWhenEmpty(), juce::String ("Select fixtures"));
    line.getEditor().setText ("1-10");
    line.textEditorEscapeKeyPressed (line.getEditor());
    EXPECT_FALSE (line.isVisible());
    EXPECT_EQ (selection(), (juce::Array<int> { 2 }));

    line.show (CCommandLineView::selectFixtures);
    // Showing the line again starts from an empty field, not the text left when Escape was
    // pressed.
    EXPECT_EQ (line.getEditor().getText(), juce::String());
    line.getEditor().setText ("3 2");
    line.textEditorReturnKeyPressed (line.getEditor());
    EXPECT_EQ (selection(), (juce::Array<int> { 2, 3 }));
}

TEST_F (CommandLine, GroupModeActivatesGroupsAndNamesMissingOnes)
{
    CCommandLineView line;
    line.show (CCommandLineView::selectGroups);
    EXPECT_EQ (line.getEditor().getTextToShowWhenEmpty(), juce::String ("Select groups"));
    line.getEditor().setText ("2 9");
    line.textEditorReturnKeyPressed (line.getEditor());
    // Group 2 selects its fixtures 4 and 6; group 9 does not exist and is named in the message.
    EXPECT_EQ (selection(), (juce::Array<int> { 4, 6 }));
    EXPECT_EQ (line.getLastMessage(), juce::String ("No group 9"));
    EXPECT_EQ (line.getMode(), 1);
}
