#pragma once

#include "CChangeData.h"
#include "CFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Numbers for count fixtures from one field of the change dialog: one number for all, or a list separated by
// "-" or "=" spread evenly from the first fixture to the last. An empty text gives an empty array: the
// field is left as it is.
juce::Array<float> parseValueField (const juce::String& text, int count);

// The "Change Editor" dialog: the target value and the four times of one parameter type's changes across a
// list of fixtures, each field one number or a fan ("0-100"). The changes are edited in place on Confirm.
class CChangeDialog : public juce::Component,
                      public juce::Button::Listener
{
public:
    using FixtureList = juce::Array<juce::WeakReference<CFixture>>;

    // Opens the dialog modally without blocking; onOK runs after Confirm wrote the values, onCancel (may be
    // empty) when it is closed any other way. The caller keeps changeData alive meanwhile.
    static void show (CChangeData* changeData, const juce::String& parameterType, const FixtureList& fixtureList,
                      std::function<void()> onOK, std::function<void()> onCancel);

    CChangeDialog (CChangeData* changeData, const juce::String& parameterType, const FixtureList& fixtureList);
    ~CChangeDialog() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    void loadValues();
    void applyValues();

    enum Field { targetField, fadeInField, fadeOutField, delayInField, delayOutField, numFields };
    juce::TextEditor* getField (int index) const { return editors[index]; }
    juce::TextButton* confirmButton = nullptr;
    juce::TextButton* cancelButton = nullptr;

private:
    CChangeData* changeData;
    juce::String parameterType;
    FixtureList fixtureList;
    juce::TextEditor* editors[numFields] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CChangeDialog)
};
