// The parameter knob and view: what the knob shows of a value and its source, and what turning, picking,
// double-clicking and the knob menu do to the programmer.
#include "CParameterView.h"
#include "DemoShow.h"
#include "ProgrammingRig.h"
#include "ThemeColours.h"

#include <gtest/gtest.h>

#include <optional>

using ProgrammingRig::t0;

namespace
{
class ParameterView : public ProgrammingRig::ProgrammingTest
{
protected:
    // A view built as a control page builds it: on the selected fixtures that have the type.
    std::unique_ptr<CParameterView> viewFor (const juce::String& type)
    {
        juce::Array<juce::WeakReference<CFixture>> fixtures;
        for (auto& fixture : programmer().getSelectedFixtures())
            if (fixture != nullptr && fixture->getParameterValue (type) != nullptr)
                fixtures.add (fixture);
        auto view = std::make_unique<CParameterView> (fixtures, type, 2);
        view->setBounds (view->getLocalBounds());
        return view;
    }

    void addCueValue (int fixtureID, const juce::String& type, float level)
    {
        auto* change = new CParameterValueChange (level);
        change->setSourceType (CParameterValueChange::sourceCue);
        change->setPriority (50);
        engine->getFixture (fixtureID)->getParameterValue (type)->addChange (change, false);
    }

    // A fixture of the demo show's spot profile, whose colour wheel has more slots than the list shows.
    void addSpot (int fixtureID)
    {
        constexpr int spot = 30;
        if (engine->getProfile (spot) == nullptr)
            engine->addProfile (new CProfile (DemoShow::profileFile ("moving-head-spot.json"), spot));
        ProgrammingRig::addFixture (*engine, fixtureID, spot);
    }

    // Whether the whole row is in the list's view.
    static bool inView (juce::ListBox& list, int row)
    {
        auto* viewport = list.getViewport();
        const int top = viewport->getViewPositionY();
        const int rowTop = row * list.getRowHeight();
        return rowTop >= top && rowTop + list.getRowHeight() <= top + viewport->getMaximumVisibleHeight();
    }

    // The menu's item ids and texts, "4 Effect...".
    static juce::StringArray menuItems (const CParameterKnob& knob)
    {
        juce::StringArray items;
        const auto menu = knob.createMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
        return items;
    }
};

// Eight heads, all selected: 1 to 4 at their default 0, 5 to 8 at full from a cue. The views show the first.
class MixedSelection : public ParameterView
{
protected:
    void SetUp() override
    {
        ParameterView::SetUp();
        addRig (8, 0);
        select ({ 1, 2, 3, 4, 5, 6, 7, 8 });
        for (int id = 5; id <= 8; ++id)
        {
            addCueValue (id, "dimmer.dimmer", 1.0f);
            addCueValue (id, "gobo.gobo1", 210.0f / 255.0f);
        }
    }

    // Each fixture's target, in selection order.
    juce::Array<float> targets (const juce::String& type)
    {
        juce::Array<float> levels;
        for (int id = 1; id <= 8; ++id)
            levels.add (target (id, type));
        return levels;
    }

    static juce::Array<float> all (float level)
    {
        juce::Array<float> levels;
        levels.insertMultiple (0, level, 8);
        return levels;
    }

    static juce::Array<float> asBefore (float cueLevel)
    {
        auto levels = all (0.0f);
        for (int i = 4; i < 8; ++i)
            levels.set (i, cueLevel);
        return levels;
    }

    // The operator's typing into the knob's text box: it opens, takes the text and closes by the key (or, with
    // no key, by losing the focus).
    static void typeInto (CParameterKnob& knob, const juce::String& text, std::optional<juce::KeyPress> key)
    {
        auto* box = ViewTestKit::findChildOfType<juce::Label> (knob);
        ASSERT_NE (box, nullptr);
        box->showEditor();
        auto* editor = box->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        if (key)
            editor->keyPressed (*key);
        else
            editor->focusLost (juce::Component::focusChangedDirectly);
        deliver();
    }
};

// Records what a knob asks of its delegate.
struct DelegateCalls : CParameterKnobDelegate
{
    juce::StringArray calls;
    void knobDoubleClicked (CParameterKnob*) override { calls.add ("double"); }
    void releaseChange (CParameterKnob*) override { calls.add ("release"); }
    void setAsDefaultValue (CParameterKnob*) override { calls.add ("default"); }
    void editTiming (CParameterKnob*) override { calls.add ("timing"); }
    void editEffect (CParameterKnob*) override { calls.add ("effect"); }
};
} // namespace

TEST_F (ParameterView, SizeResolutionAndOptionsFollowTheParameter)
{
    addRig (2, 1);
    select ({ 3, 1, 2 });
    struct Case { const char* type; int width; bool list; double interval; const char* name; };
    const Case cases[] {
        { "dimmer.dimmer", 100, false, 0.1, "Dimmer" },
        { "pos.pan", 100, false, 0.01, "Pan" },
        { "gobo.gobo1", 250, true, 0.1, "Gobo" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        auto view = viewFor (c.type);
        EXPECT_EQ (view->getWidth(), c.width);
        EXPECT_EQ (view->getHeight(), 150);
        EXPECT_EQ (view->getOptionList().isVisible(), c.list);
        EXPECT_EQ (view->getKnob()->getInterval(), c.interval);
        EXPECT_EQ (view->getKnob()->getBounds(), juce::Rectangle<int> (0, 25, 100, 115));
        auto* name = dynamic_cast<juce::Label*> (ViewTestKit::findChild (*view, "Name"));
        ASSERT_NE (name, nullptr);
        EXPECT_EQ (name->getText(), juce::String (c.name));
        auto* index = dynamic_cast<juce::Label*> (ViewTestKit::findChild (*view, "Index"));
        EXPECT_EQ (index->getText(), juce::String ("2"));
    }

    // A 16-bit knob shows two decimals, an 8-bit one one decimal.
    programmer().setValue (0.5f, "pos.pan");
    programmer().setValue (0.5f, "dimmer.dimmer");
    EXPECT_EQ (viewFor ("pos.pan")->getKnob()->getTextFromValue (50.0), juce::String ("50.00"));
    EXPECT_EQ (viewFor ("dimmer.dimmer")->getKnob()->getTextFromValue (50.0), juce::String ("50.0"));
}

TEST_F (ParameterView, TurningTheKnobReachesTheDMXAndTheKnobFollowsTheOutputBack)
{
    addRig (2, 1);
    select ({ 1, 3 });
    auto view = viewFor ("dimmer.dimmer");

    view->getKnob()->setValue (40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (target (1, "dimmer.dimmer"), 0.4f);
    EXPECT_FLOAT_EQ (target (3, "dimmer.dimmer"), 0.4f);
    EXPECT_EQ (byteAt (1, 1, t0), 102);
    EXPECT_EQ (byteAt (3, 5, t0), 102);

    // The knob shows the programmer's colour; a change from elsewhere shows after an output refresh.
    view->update();
    EXPECT_EQ (view->getKnob()->findColour (juce::Slider::textBoxTextColourId), getAlertColour());
    EXPECT_EQ (view->getKnob()->getTooltip(), juce::String ("Double click to release changes"));
    programmer().setValue (0.75f, "dimmer.dimmer");
    EXPECT_EQ (view->getKnob()->getValue(), 40.0);
    view->update();
    EXPECT_EQ (view->getKnob()->getValue(), 75.0);
    EXPECT_FLOAT_EQ (target (1, "dimmer.dimmer"), 0.75f);
}

TEST_F (ParameterView, DisplayTextSourcesAndTheMenuOfEachSource)
{
    addRig (1, 0);
    select ({ 1 });
    auto gobo = viewFor ("gobo.gobo1");
    // An option name shows instead of the number, the number moves to the tooltip.
    programmer().setValue (150.0f / 255.0f, "gobo.gobo1");
    gobo->update();
    auto* knob = gobo->getKnob();
    EXPECT_EQ (knob->getTextFromValue (knob->getValue()), juce::String ("Dots"));
    EXPECT_EQ (knob->getTooltip(), juce::String ("58.80")); // the knob's value, to its 0.1 steps
    EXPECT_EQ (menuItems (*knob), (juce::StringArray { "4 Effect...", "1 Set as default value", "2 Release change", "3 Timing..." }));

    auto zoom = viewFor ("focus.zoom");
    addCueValue (1, "focus.zoom", 0.6f);
    zoom->update();
    EXPECT_EQ (zoom->getKnob()->findColour (juce::Slider::textBoxOutlineColourId), getCueColour());
    EXPECT_EQ (menuItems (*zoom->getKnob()), (juce::StringArray { "4 Effect..." }));

    auto tilt = viewFor ("pos.tilt");
    EXPECT_EQ (tilt->getKnob()->findColour (juce::Slider::textBoxTextColourId), getDefaultValueColour());

    // Menu items go to the delegate; without one nothing happens.
    DelegateCalls calls;
    CParameterKnob own (&calls);
    own.setValueSource ("programmer", {});
    for (int id : { 4, 1, 2, 3, 0 })
        own.menuItemChosen (id);
    EXPECT_EQ (calls.calls, (juce::StringArray { "effect", "default", "release", "timing" }));
    own.mouseDoubleClick (ViewTestKit::mouseEvent (own, { 5.0f, 5.0f }));
    EXPECT_EQ (calls.calls[4], juce::String ("double"));
    CParameterKnob orphan (nullptr);
    orphan.menuItemChosen (2);
    orphan.mouseDoubleClick (ViewTestKit::mouseEvent (orphan, { 5.0f, 5.0f }));
}

TEST_F (ParameterView, PickingAnOptionSetsItsStartAndTheListStopsFollowingOnceTouched)
{
    addRig (1, 0);
    select ({ 1 });
    auto view = viewFor ("gobo.gobo1");
    auto& list = view->getOptionList();
    EXPECT_EQ (view->getNumRows(), 3);
    EXPECT_EQ (list.getSelectedRow(), 0);

    EXPECT_TRUE (inView (list, 0));

    list.selectRow (1);
    EXPECT_FLOAT_EQ (target (1, "gobo.gobo1"), 128.0f / 255.0f);
    view->update();
    EXPECT_EQ (list.getSelectedRow(), 1);
    EXPECT_TRUE (inView (list, 1));

    // The list's own re-selection on a refresh writes nothing back.
    programmer().setValue (210.0f / 255.0f, "gobo.gobo1");
    view->update();
    EXPECT_EQ (list.getSelectedRow(), 2);
    EXPECT_TRUE (inView (list, 2));
    EXPECT_FLOAT_EQ (target (1, "gobo.gobo1"), 210.0f / 255.0f);

    // On a wheel longer than the list, once the operator has scrolled, the list stays where they put it.
    addSpot (2);
    programmer().clearSelection();
    select ({ 2 });
    programmer().setValue (100.0f / 255.0f, "color.color1");
    auto wheel = viewFor ("color.color1");
    auto& slots = wheel->getOptionList();
    ASSERT_TRUE (inView (slots, 8));
    slots.getViewport()->setViewPosition (0, 0);
    programmer().setValue (200.0f / 255.0f, "color.color1");
    wheel->update();
    EXPECT_EQ (slots.getSelectedRow(), 9);
    EXPECT_EQ (0, slots.getViewport()->getViewPositionY());

    EXPECT_EQ (view->getTooltipForRow (2), juce::String ("Twenty-one characters"));
    EXPECT_EQ (view->getTooltipForRow (1), juce::String());
}

TEST_F (ParameterView, TheOptionListKeepsTheCurrentSlotInViewUntilTheOperatorScrolls)
{
    addSpot (1);
    select ({ 1 });
    // The demo spot's colour wheel: ten slots, five in view at once. 65 lies in slot 7.
    struct Case { const char* name; int byte; int row; };
    const Case cases[] = {
        { "slot 7", 65, 6 },
        { "the last slot", 200, 9 },
        { "the first slot", 5, 0 },
        { "slot 8", 75, 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        programmer().setValue ((float) c.byte / 255.0f, "color.color1");
        // A page built afresh opens at the slot, and a view already shown follows to it.
        auto fresh = viewFor ("color.color1");
        EXPECT_EQ (fresh->getOptionList().getSelectedRow(), c.row);
        EXPECT_TRUE (inView (fresh->getOptionList(), c.row));
    }

    auto view = viewFor ("color.color1");
    auto& list = view->getOptionList();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        programmer().setValue ((float) c.byte / 255.0f, "color.color1");
        view->update();
        EXPECT_EQ (list.getSelectedRow(), c.row);
        EXPECT_TRUE (inView (list, c.row));
    }
}

TEST_F (ParameterView, DoubleClickReleasesOrOpensFullAndDefaultsAreStoredPerFixture)
{
    addRig (3, 0);
    select ({ 1, 2 });
    auto view = viewFor ("dimmer.dimmer");
    auto doubleClick = [&] { view->getKnob()->mouseDoubleClick (ViewTestKit::mouseEvent (*view->getKnob(), { 50.0f, 50.0f }, {}, 2)); };

    // At 0 without a programmer value: full.
    doubleClick();
    EXPECT_FLOAT_EQ (target (1, "dimmer.dimmer"), 1.0f);
    EXPECT_FLOAT_EQ (target (2, "dimmer.dimmer"), 1.0f);
    // With one: released on every selected fixture.
    doubleClick();
    EXPECT_FALSE (programmer().hasModifiedFixtures());
    EXPECT_EQ (byteAt (2, 1, t0), 0);
    // At 0.4 from a cue: nothing.
    auto* cue = new CParameterValueChange (0.4f);
    cue->setSourceType (CParameterValueChange::sourceCue);
    engine->getFixture (1)->getParameterValue ("dimmer.dimmer")->addChange (cue, false);
    doubleClick();
    EXPECT_FALSE (programmer().hasModifiedFixtures());

    // "Set as default value" with the knob at 30 keeps the programmer value and stores 0.3 on each selected one.
    view->getKnob()->setValue (30.0, juce::sendNotificationSync);
    engine->setChanged (false);
    view->setAsDefaultValue (view->getKnob());
    for (int id : { 1, 2 })
        EXPECT_FLOAT_EQ (engine->getFixture (id)->getParameterValue ("dimmer.dimmer")->getDefaultOverride(), 0.3f);
    EXPECT_NE (engine->getFixture (3)->getParameterValue ("dimmer.dimmer")->getDefaultOverride(), 0.3f);
    EXPECT_TRUE (programmer().hasModifiedFixtures());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (ParameterView, AFannedParameterLeavesTheKnobWhereTheOperatorPutIt)
{
    addRig (3, 0);
    select ({ 1, 2, 3 });
    auto view = viewFor ("dimmer.dimmer");
    programmer().setFanMode (3);
    view->getKnob()->setValue (60.0, juce::sendNotificationSync);
    ASSERT_EQ (programmer().getFanParameter(), juce::String ("dimmer.dimmer"));
    view->update();
    EXPECT_EQ (view->getKnob()->getValue(), 60.0);
    EXPECT_EQ (view->getKnob()->findColour (juce::Slider::textBoxTextColourId), getAlertColour());
}

TEST_F (MixedSelection, AnEntryOnTheKnobIsWrittenToEverySelectedFixtureEvenWhenTheKnobShowsIt)
{
    const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey);
    using Gesture = std::function<void (CParameterKnob&)>;
    const auto drag = [] (float fromY, float toY)
    {
        return [fromY, toY] (CParameterKnob& knob)
        {
            knob.mouseDown (ViewTestKit::mouseEvent (knob, { 50.0f, fromY }));
            for (float y : { (fromY + toY) / 2.0f, toY })
                knob.mouseDrag (ProgrammingRig::dragEvent (knob, { 50.0f, y }, { 50.0f, fromY }, fromY != toY));
            knob.mouseUp (ProgrammingRig::dragEvent (knob, { 50.0f, toY }, { 50.0f, fromY }, fromY != toY));
        };
    };
    struct Case { const char* name; Gesture gesture; juce::Array<float> expected; const char* shown; };
    const Case cases[] {
        { "0 typed while 0.0 shows", [&] (auto& knob) { typeInto (knob, "0", returnKey); }, all (0.0f), "0.0" },
        { "the shown text typed again", [&] (auto& knob) { typeInto (knob, "0.0", returnKey); }, all (0.0f), "0.0" },
        { "a number below the range", [&] (auto& knob) { typeInto (knob, "-5", returnKey); }, all (0.0f), "0.0" },
        { "a new value", [&] (auto& knob) { typeInto (knob, "40", returnKey); }, all (0.4f), "40.0" },
        { "the shown text, left by the focus", [&] (auto& knob) { typeInto (knob, "0.0", std::nullopt); }, all (0.0f), "0.0" },
        { "an entry given up with escape", [&] (auto& knob) { typeInto (knob, "0", escapeKey); }, asBefore (1.0f), "0.0" },
        { "turned down against its end", drag (60.0f, 110.0f), all (0.0f), "0.0" },
        { "clicked without turning", drag (60.0f, 60.0f), asBefore (1.0f), "0.0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        programmer().releaseParameter ("dimmer.dimmer");
        ASSERT_EQ (targets ("dimmer.dimmer"), asBefore (1.0f));
        auto view = viewFor ("dimmer.dimmer");
        auto& knob = *view->getKnob();
        ASSERT_EQ (knob.getValue(), 0.0);

        c.gesture (knob);
        EXPECT_EQ (targets ("dimmer.dimmer"), c.expected);
        view->update();
        auto* box = ViewTestKit::findChildOfType<juce::Label> (knob);
        EXPECT_FALSE (box->isBeingEdited());
        EXPECT_EQ (box->getText(), juce::String (c.shown));
    }
}

TEST_F (MixedSelection, AClickOnTheOptionShownSetsItOnEverySelectedFixture)
{
    auto view = viewFor ("gobo.gobo1");
    auto& list = view->getOptionList();
    ASSERT_EQ (list.getSelectedRow(), 0);
    const auto clickRow = [&list] (int row)
    {
        auto* rowComponent = list.getComponentAt (juce::Point<int> (10, row * list.getRowHeight() + 5));
        ASSERT_NE (rowComponent, nullptr);
        ASSERT_NE (rowComponent, &list);
        ViewTestKit::click (*rowComponent, { 10.0f, 5.0f });
    };

    // The first fixture's option, clicked: every fixture gets it.
    clickRow (0);
    EXPECT_EQ (targets ("gobo.gobo1"), all (0.0f));

    // Another option, chosen by the same click.
    clickRow (1);
    EXPECT_EQ (targets ("gobo.gobo1"), all (128.0f / 255.0f));
}
