// The change editor: the programmer's and the current cue's changes as rows of cells, selection by click
// and lasso, and the Delete key releasing programmer values or removing stored cue changes, checked on
// the DMX bytes.
#include "CChangeEditor.h"
#include "CCue.h"
#include "CCueList.h"
#include "CExecuter.h"
#include "ThemeColours.h"
#include "ViewShowRig.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

namespace
{
class ChangeEditorTest : public ViewShowRig::ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ViewShowRig::addWash (*engine, 1, "Bravo");
        ViewShowRig::addWash (*engine, 2, "Alpha");
        ViewShowRig::addWash (*engine, 3, "Charlie");
    }

    // Dimmer and red on washes 1 and 2 (given in reverse parameter order: cells follow the profile).
    void programTwo()
    {
        for (int id : { 1, 2 })
        {
            program (id, "color.red", 0.4f);
            program (id, "dimmer.dimmer", 0.5f + 0.1f * (float) id);
        }
    }

    // Records the programmer as cue 1 of a new list on the main executer, empties the programmer and
    // runs the cue to its end.
    void recordAndRunCue()
    {
        auto main = engine->getMainExecuter();
        main->buttonDown (0);
        for (int id : programmer().getModifiedFixtureIDs())
            programmer().releaseFixture (id);
        main->buttonDown (0);
        // The cue's fade starts at the first render after the Go.
        render (1000);
        render (5000);
        ASSERT_NE (currentCue(), nullptr);
    }

    CCue* currentCue()
    {
        auto main = engine->getMainExecuter();
        auto list = main->getCueList();
        return list != nullptr ? list->getCurrentCue().get() : nullptr;
    }

    static juce::StringArray texts (CChangeEditor& editor)
    {
        juce::StringArray result;
        for (auto* row : editor.getRows())
        {
            juce::StringArray cells;
            for (auto* cell : *row)
                cells.add (cell->getText());
            result.add (cells.joinIntoString ("|"));
        }
        return result;
    }

    static CChangeCell* cell (CChangeEditor& editor, int row, int column) { return (*editor.getRows()[row])[column]; }

    static void clickCell (CChangeCell* c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        ViewTestKit::click (*c, { 10.0f, 10.0f }, mods);
        TestHelpers::deliverPendingMessages();
    }
};
} // namespace

TEST_F (ChangeEditorTest, ListsTheProgrammersChangesRowByRow)
{
    programTwo();
    CChangeEditor editor;
    EXPECT_EQ (editor.getType(), juce::String ("changeeditor"));
    EXPECT_EQ (editor.getName(), juce::String ("Change Editor"));
    EXPECT_EQ (editor.getOptions(), juce::StringArray ({ "Programmer", "Current Cue", "Preset" }));
    EXPECT_EQ (texts (editor), juce::StringArray ({ "Bravo:|Dimmer 60.0|Red 40.0", "Alpha:|Dimmer 70.0|Red 40.0" }));

    ViewTestKit::paint (editor, 400, 200);
    EXPECT_EQ (cell (editor, 1, 2)->getBounds(), juce::Rectangle<int> (200, 30, 95, 25));
    EXPECT_EQ (editor.getViewport().getViewedComponent()->getBounds(), juce::Rectangle<int> (0, 0, 295, 55));
    EXPECT_EQ (cell (editor, 0, 1)->getTextColour(), getAlertColour());
    EXPECT_EQ (cell (editor, 0, 0)->getTextColour(), getTextColour());

    // A cell: the control colour inside an accent frame, the highlight frame once selected.
    auto image = ViewTestKit::paint (*cell (editor, 0, 1), 95, 25);
    EXPECT_EQ (ViewTestKit::pixel (image, 0, 12), getAccentColour());
    EXPECT_EQ (ViewTestKit::pixel (image, 90, 3), getControlColour());
    cell (editor, 0, 1)->setSelected (true);
    image = ViewTestKit::paint (*cell (editor, 0, 1), 95, 25);
    EXPECT_EQ (ViewTestKit::pixel (image, 0, 12), getHighlightColour());

    // "Preset" lists nothing, and Delete does nothing there.
    editor.setOption (CChangeEditor::presetOption);
    EXPECT_TRUE (editor.getRows().isEmpty());
    EXPECT_FALSE (ViewTestKit::pressKey (editor, juce::KeyPress::deleteKey));
}

TEST_F (ChangeEditorTest, ModifiedRefreshesOnlyTheProgrammerOption)
{
    CChangeEditor editor;
    program (3, "color.blue", 1.0f);
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (texts (editor), juce::StringArray ({ "Charlie:|Blue 100.0" }));

    editor.setOption (CChangeEditor::currentCueOption);
    EXPECT_TRUE (editor.getRows().isEmpty());
    program (2, "color.blue", 1.0f);
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (editor.getRows().isEmpty());

    // The main executer's change (a new list and its cue going) refreshes the cue option.
    recordAndRunCue();
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (texts (editor), juce::StringArray ({ "Charlie:|Blue 100.0", "Alpha:|Blue 100.0" }));
    EXPECT_EQ (cell (editor, 0, 1)->getTextColour(), getCueColour());
}

TEST_F (ChangeEditorTest, ClicksSelectByModifiersAndAClickOnASelectedCellDeselectsIt)
{
    programTwo();
    CChangeEditor editor;
    ViewTestKit::paint (editor, 400, 200);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);

    clickCell (cell (editor, 0, 1));
    clickCell (cell (editor, 1, 2), shift);
    EXPECT_TRUE (cell (editor, 0, 1)->isSelected() && cell (editor, 1, 2)->isSelected());
    clickCell (cell (editor, 1, 0));
    EXPECT_FALSE (cell (editor, 0, 1)->isSelected());
    EXPECT_TRUE (cell (editor, 1, 0)->isSelected());
    clickCell (cell (editor, 0, 0), ctrl);
    clickCell (cell (editor, 0, 0), shift);
    EXPECT_FALSE (cell (editor, 0, 0)->isSelected());
    EXPECT_TRUE (cell (editor, 1, 0)->isSelected());

    // A click on the panel outside the cells deselects all.
    ViewTestKit::click (editor, { 390.0f, 190.0f });
    TestHelpers::deliverPendingMessages();
    EXPECT_FALSE (cell (editor, 1, 0)->isSelected());
}

TEST_F (ChangeEditorTest, LassoSelectsTheCellsUnderItWhileScrolled)
{
    for (int id : { 4, 5, 6 })
        ViewShowRig::addWash (*engine, id, "Wash " + juce::String (id));
    for (int id : { 1, 2, 3, 4, 5, 6 })
        for (const auto* type : { "dimmer.dimmer", "dimmer.backgrounddimmer", "color.red", "color.green", "color.blue" })
            program (id, type, 0.3f);
    CChangeEditor editor;
    ViewTestKit::paint (editor, 250, 120);
    editor.getViewport().setViewPosition (200, 30);
    ASSERT_EQ (editor.getViewport().getViewPosition(), juce::Point<int> (200, 30));

    // On screen the panel's top left shows row 1 from column 2 on.
    ViewTestKit::drag (editor, { 2.0f, 2.0f }, { 120.0f, 20.0f });
    TestHelpers::deliverPendingMessages();
    std::vector<std::pair<int, int>> selected;
    for (int r = 0; r < editor.getRows().size(); ++r)
        for (int c = 0; c < editor.getRows()[r]->size(); ++c)
            if (cell (editor, r, c)->isSelected())
                selected.push_back ({ r, c });
    EXPECT_EQ (selected, (std::vector<std::pair<int, int>> { { 1, 2 }, { 1, 3 } }));
}

TEST_F (ChangeEditorTest, DeleteReleasesSelectedProgrammerValues)
{
    programTwo();
    render (0);
    ASSERT_EQ (ViewShowRig::washByte (*engine, 1, 1), 153);
    engine->setChanged (false);

    CChangeEditor editor;
    clickCell (cell (editor, 0, 0));
    clickCell (cell (editor, 1, 2), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (ViewTestKit::pressKey (editor, juce::KeyPress::deleteKey));
    EXPECT_FALSE (ViewTestKit::pressKey (editor, juce::KeyPress::backspaceKey));
    EXPECT_TRUE (engine->isChanged());
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (texts (editor), juce::StringArray ({ "Alpha:|Dimmer 70.0" }));

    render (25);
    EXPECT_EQ (ViewShowRig::washByte (*engine, 1, 1), 0);
    EXPECT_EQ (ViewShowRig::washByte (*engine, 1, 3), 0);
    EXPECT_EQ (ViewShowRig::washByte (*engine, 2, 1), 179);
    EXPECT_EQ (ViewShowRig::washByte (*engine, 2, 3), 0);
}

TEST_F (ChangeEditorTest, DeleteRemovesStoredChangesFromTheCurrentCueOnly)
{
    programTwo();
    recordAndRunCue();
    ASSERT_EQ (ViewShowRig::washByte (*engine, 1, 1), 153);

    CChangeEditor editor;
    editor.setOption (CChangeEditor::currentCueOption);
    // The cue's last progress report refreshes the panel (and ends any selection) before the clicks, not
    // between them, however late the report timer fires on a slow machine.
    auto main = engine->getMainExecuter();
    main->getCueList()->deliverRenderReports();
    main->getCueList()->dispatchPendingMessages();
    main->dispatchPendingMessages();
    TestHelpers::deliverPendingMessages();
    ASSERT_EQ (texts (editor), juce::StringArray ({ "Bravo:|Dimmer 60.0|Red 40.0", "Alpha:|Dimmer 70.0|Red 40.0" }));
    EXPECT_EQ (cell (editor, 0, 1)->getTextColour(), getCueColour());

    clickCell (cell (editor, 0, 0));
    clickCell (cell (editor, 1, 2), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (ViewTestKit::pressKey (editor, juce::KeyPress::deleteKey));
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (texts (editor), juce::StringArray ({ "Alpha:|Dimmer 70.0" }));
    EXPECT_EQ (currentCue()->getData().getFixtureIDs(), juce::Array<int> ({ 2 }));
    EXPECT_FALSE (programmer().hasModifiedFixtures());

    // The removed changes leave the output at once, and stay away when the cue runs again.
    render (6000);
    const auto expectOnlyAlphasDimmer = [this]
    {
        EXPECT_EQ (ViewShowRig::washByte (*engine, 1, 1), 0);
        EXPECT_EQ (ViewShowRig::washByte (*engine, 1, 3), 0);
        EXPECT_EQ (ViewShowRig::washByte (*engine, 2, 1), 179);
        EXPECT_EQ (ViewShowRig::washByte (*engine, 2, 3), 0);
    };
    expectOnlyAlphasDimmer();
    auto list = engine->getMainExecuter()->getCueList();
    list->off (true, false);
    render (10000);
    render (12000);
    EXPECT_EQ (ViewShowRig::washByte (*engine, 2, 1), 0);
    list->goToCueIndex (0, 0.0f);
    render (20000);
    render (30000);
    expectOnlyAlphasDimmer();
}
