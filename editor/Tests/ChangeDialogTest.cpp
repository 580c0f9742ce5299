// The change dialog: its field rule, and the programmer's changes it fans and times across a selection.
#include "CChangeDialog.h"
#include "ProgrammingRig.h"

#include <gtest/gtest.h>

using ProgrammingRig::t0;

TEST (ChangeDialogField, OneNumberForAllOrAListSpreadEvenly)
{
    struct Case { const char* text; int count; juce::Array<float> expected; };
    const Case cases[] {
        { "50", 4, { 50, 50, 50, 50 } },
        { "0-100", 4, { 0, 100.0f / 3.0f, 200.0f / 3.0f, 100 } },
        { "0=100", 4, { 0, 100.0f / 3.0f, 200.0f / 3.0f, 100 } },
        { "0-100-0", 5, { 0, 50, 100, 50, 0 } },
        { "0-100", 1, { 0 } },
        { "-5", 2, { 0, 5 } },   // no minus sign: the list 0, 5
        { "abc", 2, { 0, 0 } },
        { "1.5", 0, {} },
        // An empty field holds no numbers at all: the field is left as it was.
        { "", 3, {} },
        { "  ", 3, {} },
    };
    for (const auto& c : cases)
    {
        const auto values = parseValueField (c.text, c.count);
        ASSERT_EQ (values.size(), c.expected.size()) << c.text;
        for (int i = 0; i < values.size(); ++i)
            EXPECT_NEAR (values[i], c.expected[i], 1e-4f) << c.text << " at " << i;
    }
}

namespace
{
class ChangeDialog : public ProgrammingRig::ProgrammingTest
{
protected:
    // Four moving heads selected, their dimmers at 50 % in the programmer.
    void SetUp() override
    {
        ProgrammingTest::SetUp();
        addRig (4, 0);
        select ({ 1, 2, 3, 4 });
        programmer().setValue (0.5f, "dimmer.dimmer");
    }

    CParameterValueChange* change (int fixtureID)
    {
        return programmer().collectChanges().getChange (fixtureID, "dimmer.dimmer").get();
    }

    std::unique_ptr<CChangeDialog> open (const juce::String& type = "dimmer.dimmer")
    {
        auto dialog = std::make_unique<CChangeDialog> (&programmer().collectChanges(), type, programmer().getSelectedFixtures());
        dialog->setBounds (dialog->getLocalBounds());
        return dialog;
    }

    static juce::String text (const CChangeDialog& dialog, int field) { return dialog.getField (field)->getText(); }
};
} // namespace

TEST_F (ChangeDialog, FansTheTargetAndTimesTheChangesAcrossTheSelection)
{
    const int dimmer = 1;
    EXPECT_EQ (byteAt (2, dimmer, t0), 128);
    auto dialog = open();
    EXPECT_EQ (text (*dialog, CChangeDialog::targetField), juce::String ("50.00"));
    EXPECT_EQ (text (*dialog, CChangeDialog::fadeInField), juce::String ("0.00"));
    EXPECT_EQ (dialog->confirmButton->getButtonText(), juce::String ("Confirm"));

    engine->setChanged (false);
    dialog->getField (CChangeDialog::targetField)->setText ("0-100");
    dialog->getField (CChangeDialog::fadeInField)->setText ("1.5");
    dialog->getField (CChangeDialog::delayInField)->setText ("0-3");
    dialog->buttonClicked (dialog->confirmButton);

    const float targets[] { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f };
    for (int id = 1; id <= 4; ++id)
    {
        ASSERT_NE (change (id), nullptr);
        EXPECT_NEAR (change (id)->getEndValue(), targets[id - 1], 1e-5f);
        EXPECT_EQ (change (id)->getFadeInTime(), 1.5f);
        EXPECT_NEAR (change (id)->getDelayInTime(), (float) (id - 1), 1e-5f);
        EXPECT_EQ (change (id)->getFadeOutTime(), 0.0f);
    }
    EXPECT_TRUE (engine->isChanged());

    // The programmer's own changes were edited: the fan reaches the DMX bytes.
    const int expected[] { 0, 85, 170, 255 };
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ (byteAt (id, dimmer, t0 + 10000), expected[id - 1]) << "fixture " << id;
}

TEST_F (ChangeDialog, EmptyFieldsAndTheNoValueMarkerLeaveTheChangesAsTheyWere)
{
    change (1)->setEndValue (-1.0f);
    change (2)->setFadeOutTime (2.0f);
    auto dialog = open();
    // The "no value" marker shows as an empty field, not as -100.
    EXPECT_EQ (text (*dialog, CChangeDialog::targetField), juce::String());

    // Confirmed as it is, nothing moves: no fan from 0 to 100 out of "-100.00".
    engine->setChanged (false);
    dialog->getField (CChangeDialog::fadeOutField)->setText ({});
    dialog->buttonClicked (dialog->confirmButton);
    EXPECT_EQ (change (1)->getEndValue(), -1.0f);
    EXPECT_EQ (change (2)->getEndValue(), 0.5f);
    EXPECT_EQ (change (2)->getFadeOutTime(), 2.0f);
    EXPECT_EQ (change (3)->getFadeInTime(), 0.0f);
}

TEST_F (ChangeDialog, ReadsTheFirstLiveFixtureAndSkipsGoneOnesInTheirPlace)
{
    // The first fixture without a change of the type leaves every field empty.
    programmer().releaseFixtureParameter (1, "dimmer.dimmer");
    EXPECT_EQ (text (*open(), CChangeDialog::targetField), juce::String());

    // A fixture that has gone keeps its place in the fan.
    engine->removeFixture (1);
    auto dialog = open();
    EXPECT_EQ (text (*dialog, CChangeDialog::targetField), juce::String ("50.00"));
    dialog->getField (CChangeDialog::targetField)->setText ("0-30");
    dialog->buttonClicked (dialog->confirmButton);
    EXPECT_NEAR (change (2)->getEndValue(), 0.1f, 1e-5f);
    EXPECT_NEAR (change (4)->getEndValue(), 0.3f, 1e-5f);

    // Cancel writes nothing.
    auto cancelled = open();
    cancelled->getField (CChangeDialog::targetField)->setText ("90");
    cancelled->buttonClicked (cancelled->cancelButton);
    EXPECT_NEAR (change (2)->getEndValue(), 0.1f, 1e-5f);
}
