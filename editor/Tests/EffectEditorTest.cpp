// The effect editor on live units: every control writes at once, effects gain and lose units, and an edited
// effect plays its new waveform on the DMX bytes.
#include "CEffectEditor.h"
#include "NumberLists.h"
#include "ProgrammingRig.h"
#include "ThemeColours.h"

#include <gtest/gtest.h>

using ProgrammingRig::t0;

namespace
{
class EffectEditor : public ProgrammingRig::ProgrammingTest
{
protected:
    // Replaces the whole text as a user would, so the field's filter applies, then delivers
    // pending messages so the editor has handled the change before any check.
    static void type (juce::TextEditor& field, const juce::String& text)
    {
        // Typed over the whole text, through the field's input filter.
        field.selectAll();
        field.insertTextAtCaret (text);
        // A text editor tells its listeners through the message loop.
        deliver();
    }

    // An effect registered with the engine, with no units.
    CEffect* addEffect (int id)
    {
        auto* effect = new CEffect();
        effect->setID (id);
        engine->addEffect (effect);
        // Returned through the engine's lookup, so the pointer is the one the engine holds and
        // stays valid while the engine keeps the effect.
        return engine->getEffect (id).get();
    }
};
} // namespace

TEST_F (EffectEditor, UnitModeStartsANewDefaultUnitForTheParameterAndCancelLeavesNothing)
{
    addRig (2, 0);
    select ({ 1, 2 });
    // Cleared so the checks after the editor closes show that opening it and closing it left no
    // mark.
    engine->setChanged (false);
    {
        // No effect and no unit but a parameter name: unit mode, where the editor makes a fresh
        // unit for that parameter; the checks below read its defaults.
        CEffectEditor editor (nullptr, nullptr, "pos.pan");
        // Sized to its own bounds so the layout runs at the editor's own size.
        editor.setBounds (editor.getLocalBounds());
        auto unit = editor.getSelectedUnit();
        ASSERT_NE (unit, nullptr);
        EXPECT_FALSE (editor.isEffectMode());
        EXPECT_TRUE (editor.groupBox.isVisible());
        EXPECT_EQ (editor.targetButton.getButtonText(), juce::String ("pos.pan"));
        EXPECT_EQ (editor.highField.getText(), juce::String ("1.00"));
        EXPECT_EQ (editor.lowField.getText(), juce::String ("0.00"));
        EXPECT_EQ (editor.phaseField.getText(), juce::String ("0"));
        EXPECT_EQ (editor.fixturesField.getText(), juce::String());
        EXPECT_EQ (editor.speedSlider.getValue(), 30.0);
        EXPECT_EQ (editor.rateSlider.getValue(), 0.25);
        EXPECT_EQ (editor.curveEditor->getDragPoints().size(), 2u);
        EXPECT_EQ (editor.okButton.getButtonText(), juce::String ("Confirm"));
        // 550 high in unit mode, against 600 in effect mode.
        EXPECT_EQ (editor.getHeight(), 550);
    }
    // The editor was destroyed without a confirm, and neither the programmer nor the project
    // changed.
    EXPECT_FALSE (programmer().hasModifiedFixtures());
    EXPECT_FALSE (engine->isChanged());
}

TEST_F (EffectEditor, FieldsWriteIntoTheUnitAtEveryEditAndMarkTheProjectChanged)
{
    CEffectEditor editor (nullptr, nullptr, "dimmer.dimmer");
    auto unit = editor.getSelectedUnit();
    using Settings = CEffectUnit::Settings;
    // Each row types into one field and checks the setting it wrote; the loop also checks that
    // every edit marks the project changed.
    struct Case { juce::TextEditor* field; const char* typed; std::function<void (const Settings&)> check; };
    // Fixture text keeps the numbers it can read (in "1,,2 x 0 -4" the empty piece, the letter and
    // the 0 drop out while -4 stays), a high value of 2 is held at 1, and an empty low field
    // writes 0.
    const Case cases[] {
        { &editor.fixturesField, "1, 2, 3", [] (const Settings& s) { EXPECT_EQ (s.targetFixtures, (juce::Array<int> { 1, 2, 3 })); } },
        { &editor.fixturesField, "1,,2 x 0 -4", [] (const Settings& s) { EXPECT_EQ (s.targetFixtures, (juce::Array<int> { 1, 2, -4 })); } },
        { &editor.fixturesField, "1, 2,", [] (const Settings& s) { EXPECT_EQ (s.targetFixtures, (juce::Array<int> { 1, 2 })); } },
        { &editor.highField, "2", [] (const Settings& s) { EXPECT_EQ (s.sourceHighValue, 1.0f); } },
        { &editor.highField, "0.50", [] (const Settings& s) { EXPECT_EQ (s.sourceHighValue, 0.5f); } },
        // Letters cannot be typed into the value fields.
        { &editor.lowField, "a0.2b", [&editor] (const Settings& s) {
              EXPECT_FLOAT_EQ (s.sourceLowValue, 0.2f);
              EXPECT_EQ (editor.lowField.getText(), juce::String ("0.2"));
          } },
        { &editor.lowField, "", [] (const Settings& s) { EXPECT_EQ (s.sourceLowValue, 0.0f); } },
        { &editor.phaseField, "0-0.5", [] (const Settings& s) { EXPECT_EQ (s.phases, (juce::Array<float> { 0.0f, 0.5f })); } },
        { &editor.phaseField, "0 0.5", [] (const Settings& s) { EXPECT_EQ (s.phases, (juce::Array<float> { 0.0f, 0.5f })); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Reset before each row, so each edit must set the mark itself.
        engine->setChanged (false);
        type (*c.field, c.typed);
        c.check (unit->getSettings());
        EXPECT_TRUE (engine->isChanged());
    }

    // Sent synchronously, so the editor's listeners run at once and no message delivery is needed.
    editor.speedSlider.setValue (120.0, juce::sendNotificationSync);
    editor.blockSlider.setValue (3.0, juce::sendNotificationSync);
    editor.bounceToggle.setToggleState (true, juce::sendNotificationSync);
    editor.relativeToggle.setToggleState (true, juce::sendNotificationSync);
    editor.directionBox.setSelectedId (2, juce::sendNotificationSync);
    const auto s = unit->getSettings();
    EXPECT_EQ (s.speed, 120.0f);
    EXPECT_EQ (s.block, 3);
    EXPECT_TRUE (s.bounce);
    EXPECT_TRUE (s.relative);
    // The relative setting also shows on the unit itself, not only in its settings.
    EXPECT_TRUE (unit->isRelative());
    // Direction entry 2 stores direction 1: the box ids are one above the stored values.
    EXPECT_EQ (s.direction, 1);

    // Reopened on the unit, the editor shows what was written.
    CEffectEditor again (nullptr, unit, "dimmer.dimmer");
    // Phases show in the dashed float-array form, so 0.5 reads "0.50".
    EXPECT_EQ (again.phaseField.getText(), juce::String ("0-0.50"));
    EXPECT_EQ (again.highField.getText(), juce::String ("0.50"));
    EXPECT_EQ (again.directionBox.getSelectedId(), 2);
}

TEST_F (EffectEditor, ThePhaseFieldRefusesTextThatIsNoPhaseAndSaysWhy)
{
    CEffectEditor editor (nullptr, nullptr, "dimmer.dimmer");
    editor.setBounds (editor.getLocalBounds());
    auto unit = editor.getSelectedUnit();
    type (editor.fixturesField, "1, 2, 3");
    type (editor.phaseField, "0-0.5");
    type (editor.highField, "0.8");
    // Accepted values are set first, so each refused entry can be compared with a known state.
    type (editor.lowField, "0.2");
    const auto accepted = unit->getSettings();
    ASSERT_EQ (editor.reasonLabel.getText(), juce::String());

    struct Case { juce::TextEditor* field; const char* typed; const char* reason; };
    const Case cases[] {
        // Degrees are no phase: spread over eight fixtures they would scramble the order.
        { &editor.phaseField, "0-360", "Phase: 360 is too large; type numbers from 0 to 1 (cycles), e.g. 0-0.5." },
        { &editor.phaseField, "0 to 0.5", "Phase: \"to\" is not a number; type numbers from 0 to 1 (cycles), e.g. 0-0.5." },
        { &editor.phaseField, "0-0.5.5", "Phase: \"0.5.5\" is not a number; type numbers from 0 to 1 (cycles), e.g. 0-0.5." },
        { &editor.phaseField, "0-.", "Phase: \".\" is not a number; type numbers from 0 to 1 (cycles), e.g. 0-0.5." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // The field's accepted text, typed back at the end of the row.
        const auto accepting = c.field->getText();
        engine->setChanged (false);
        type (*c.field, c.typed);
        EXPECT_EQ (editor.reasonLabel.getText(), juce::String (c.reason));
        // The refused field is outlined in the alert colour.
        EXPECT_EQ (c.field->findColour (juce::TextEditor::outlineColourId), getAlertColour());
        // The unit plays on as it was.
        const auto s = unit->getSettings();
        EXPECT_EQ (s.phases, accepted.phases);
        EXPECT_EQ (s.targetFixtures, accepted.targetFixtures);
        EXPECT_EQ (s.sourceHighValue, accepted.sourceHighValue);
        EXPECT_EQ (s.sourceLowValue, accepted.sourceLowValue);
        // A refused entry leaves the project unmarked.
        EXPECT_FALSE (engine->isChanged());

        // Numbers again: accepted, and the mark and reason go.
        type (*c.field, accepting);
        EXPECT_EQ (editor.reasonLabel.getText(), juce::String());
        EXPECT_NE (c.field->findColour (juce::TextEditor::outlineColourId), getAlertColour());
    }

    // The reason is in sight, inside the editor's frame, below the last row of controls.
    EXPECT_TRUE (editor.reasonLabel.isVisible());
    // The label must lie within the group box, so it is not cut off by the editor's frame.
    EXPECT_TRUE (editor.groupBox.getLocalBounds().contains (editor.reasonLabel.getBounds()));
    EXPECT_GT (editor.reasonLabel.getY(), editor.directionBox.getBottom());
}

TEST_F (EffectEditor, SourcePresetsReplaceTheCurveAndACurveEditMakesItCustomized)
{
    CEffectEditor editor (nullptr, nullptr, "dimmer.dimmer");
    editor.setBounds (editor.getLocalBounds());
    auto unit = editor.getSelectedUnit();

    // Source 8 is the square preset (see the later test).
    editor.sourceBox.setSelectedId (8, juce::sendNotificationSync);
    const auto square = unit->getSettings();
    ASSERT_EQ (square.points.size(), 4);
    // The square jumps at x = 0.5: two points share that x, one high and one low, and the handles
    // below repeat that.
    EXPECT_EQ (square.points[1], juce::Point<float> (0.5f, 1.0f));
    EXPECT_EQ (square.points[2], juce::Point<float> (0.5f, 0.0f));
    const auto& handles = editor.curveEditor->getDragPoints();
    ASSERT_EQ (handles.size(), 4u);
    EXPECT_EQ (handles[1]->centre.x, handles[2]->centre.x);
    EXPECT_NE (handles[1]->centre.y, handles[2]->centre.y);

    // Every preset keeps one ratio per point, as the curve editor delivers them.
    for (int id = 2; id <= 10; ++id)
    {
        juce::Array<juce::Point<float>> points;
        juce::Array<float> ratios;
        // Each of the ids 2 to 10 gives a preset, with as many ratios as points and x running from
        // 0 to 1.
        ASSERT_TRUE (CEffectEditor::getSourcePreset (id, points, ratios));
        EXPECT_EQ (points.size(), ratios.size());
        EXPECT_EQ (points.getFirst().x, 0.0f);
        EXPECT_EQ (points.getLast().x, 1.0f);
    }

    const auto from = handles[3]->centre.toFloat();
    // The last handle dragged 50 pixels up.
    ProgrammingRig::dragChild (*handles[3], from, from + juce::Point<float> (0.0f, -50.0f));
    // Any drag of the curve switches the source box to entry 1, the customized curve.
    EXPECT_EQ (editor.sourceBox.getSelectedId(), 1);
    // Up on screen raises the value.
    EXPECT_GT (unit->getSettings().points[3].y, 0.3f);
}

TEST_F (EffectEditor, EffectModeAddsRemovesDuplicatesAndRetargetsUnits)
{
    addRig (3, 0);
    auto* effect = addEffect (7);
    // An effect with no unit opens effect mode: no unit is selected, so the unit controls stay
    // hidden.
    CEffectEditor editor (effect, nullptr, {});
    editor.setBounds (editor.getLocalBounds());
    EXPECT_TRUE (editor.isEffectMode());
    EXPECT_EQ (editor.getHeight(), 600);
    EXPECT_EQ (editor.okButton.getButtonText(), juce::String ("Done"));
    EXPECT_FALSE (editor.groupBox.isVisible());

    // A click goes through the message loop, hence the delivery before the checks.
    editor.addButton.triggerClick();
    TestHelpers::deliverPendingMessages();
    ASSERT_EQ (effect->getUnits().size(), 1);
    // A unit added in effect mode targets dimmer.dimmer and becomes the selected one.
    EXPECT_EQ (effect->getUnits()[0]->getTargetType(), juce::String ("dimmer.dimmer"));
    EXPECT_EQ (editor.getSelectedUnit(), effect->getUnits()[0]);
    EXPECT_TRUE (editor.groupBox.isVisible());

    select ({ 2, 3 });
    editor.takeSelectionButton.triggerClick();
    TestHelpers::deliverPendingMessages();
    // The selected fixtures are written into the field as "2, 3".
    EXPECT_EQ (editor.fixturesField.getText(), juce::String ("2, 3"));
    editor.sourceBox.setSelectedId (9, juce::sendNotificationSync);

    // Menu entry 1 duplicates the selected unit: the copy keeps its fixtures and curve, joins the
    // same effect under a new id, targets "generic", and is selected.
    editor.unitMenuChosen (1);
    ASSERT_EQ (effect->getUnits().size(), 2);
    auto copy = effect->getUnits()[1];
    EXPECT_EQ (copy->getTargetType(), juce::String ("generic"));
    EXPECT_EQ (copy->getTargetFixtures(), (juce::Array<int> { 2, 3 }));
    EXPECT_EQ (copy->getSettings().points, effect->getUnits()[0]->getSettings().points);
    EXPECT_EQ (copy->getEffect().get(), effect);
    EXPECT_NE (copy->getUnitID(), effect->getUnits()[0]->getUnitID());
    EXPECT_EQ (editor.getSelectedUnit(), copy);

    // Targets are chosen by the hash code of the parameter name; 0 matches none and leaves the
    // target as it was.
    editor.targetChosen (juce::String ("pos.tilt").hashCode());
    EXPECT_EQ (editor.targetButton.getButtonText(), juce::String ("pos.tilt"));
    EXPECT_EQ (copy->getTargetType(), juce::String ("pos.tilt"));
    editor.targetChosen (0);
    EXPECT_EQ (copy->getTargetType(), juce::String ("pos.tilt"));

    // Removing takes away the selected copy, leaves nothing selected and hides the unit controls.
    editor.removeButton.triggerClick();
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (effect->getUnits().size(), 1);
    EXPECT_EQ (editor.getSelectedUnit(), nullptr);
    EXPECT_FALSE (editor.groupBox.isVisible());
    // Without a selected unit the remove button removes nothing.
    editor.removeButton.triggerClick();
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (effect->getUnits().size(), 1);
}

TEST_F (EffectEditor, AnEffectMadeInTheEditorPlaysItsWaveformOnTheDMXBytes)
{
    addRig (2, 0);
    auto* effect = addEffect (1);
    {
        // The editor is destroyed before playback; what it wrote stays on the unit.
        CEffectEditor editor (effect, nullptr, {});
        editor.setBounds (editor.getLocalBounds());
        editor.addButton.triggerClick();
        TestHelpers::deliverPendingMessages();
        type (editor.fixturesField, "1, 2");
        editor.sourceBox.setSelectedId (8, juce::sendNotificationSync); // square: high, then low
        editor.speedSlider.setValue (60.0, juce::sendNotificationSync);
        editor.rateSlider.setValue (1.0, juce::sendNotificationSync); // one cycle a second
        type (editor.phaseField, "0-0.5");
    }

    // Applied with nothing selected, the unit runs on its own targets.
    effect->activate();
    const int dimmer = 1;
    // Square with phases 0 and 0.5: fixture 1 starts in the high half, fixture 2 half a cycle on
    // in the low half; at 750 ms fixture 1 is at 0.75, low, and fixture 2 at 0.25, high.
    EXPECT_EQ (byteAt (1, dimmer, t0), 255);
    EXPECT_EQ (byteAt (2, dimmer, t0), 0);
    EXPECT_EQ (byteAt (1, dimmer, t0 + 750), 0);
    EXPECT_EQ (byteAt (2, dimmer, t0 + 750), 255);

    // An edit of the running unit reaches the next tick.
    CEffectEditor editor (effect, nullptr, {});
    type (editor.highField, "0.5");
    // At 1250 ms fixture 1 is a quarter into its cycle, in the high half, so it shows the new high
    // of 0.5 as 128.
    EXPECT_EQ (byteAt (1, dimmer, t0 + 1250), 128);
}
